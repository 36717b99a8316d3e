"""The progress page's flip-book: 30 pictures shown one every 30 ms, looping. An arc runs
once round a faint ring per cycle while it breathes longer and shorter, and the download
arrow in the middle dips gently. Every motion is periodic in the cycle, so picture 29
leads smoothly into picture 0.

The pictures are white in sixteen steps of opacity: on a moving picture the eye cannot
tell them from the full 256 (compared at 4x on the progress page), and sixteen fit a
4-bit palette, which halves the flip-book's share of the download (90 pictures over the
three sets, most of the skin's bytes)."""
import math

import palette
from canvas import arc, in_opacity_levels, new_picture, ring
from marks import download_arrow

FRAME_COUNT = 30
SIZE = 120
OPACITY_LEVELS = 16


def frame(index):
    phase = index / FRAME_COUNT
    wave = math.sin(2 * math.pi * phase)
    picture = new_picture(SIZE, SIZE)
    centre = (SIZE / 2, SIZE / 2)
    ring(picture, centre, 46, 5, palette.alpha(palette.WHITE, 0.22))
    sweep = 110 + 50 * wave
    head = -90 + 360 * phase + 40 * wave
    arc(picture, centre, 46, 5, head - sweep, sweep, palette.WHITE)
    download_arrow(picture, 31, 29, 58, 4.5, palette.WHITE, drop=2.5 * (1 - math.cos(2 * math.pi * phase)))
    return in_opacity_levels(picture, OPACITY_LEVELS)


def frames():
    return {"%03d.png" % i: frame(i) for i in range(FRAME_COUNT)}
