"""The main window's four page backgrounds (600 x 400): a brand header with a gently
curved lower edge over a white page. The header is tall on the welcome, progress and
finished pages and short on the custom settings page, where the form needs the room."""
import math

import palette
from canvas import Gradient, ellipse, new_picture, polygon, ring, rounded_outline
from marks import check, vantorel_mark

WIDTH, HEIGHT = 600, 400
TALL_HEADER, SHORT_HEADER = 250, 118


def _header(picture, height, sag):
    """Brand gradient above a lower edge that sags by sag pixels in the middle."""
    steps = 60
    edge = [(WIDTH * i / steps, height - sag / 2 + sag * math.sin(math.pi * i / steps)) for i in range(steps + 1)]
    header = new_picture(WIDTH, HEIGHT)
    polygon(header, [(0, 0), (WIDTH, 0)] + edge[::-1], Gradient((0, 0), (WIDTH, height), palette.BRAND,
                                                                  palette.BRAND_DEEP))
    # Quiet depth: large, barely visible circles, cut off by the header's edge.
    shape = header.getchannel("A")
    for centre, radius, opacity in (((548, 36), 150, 0.07), ((40, height - 10), 120, 0.06),
                                    ((430, height + 40), 90, 0.05)):
        ellipse(header, centre, radius, palette.alpha(palette.WHITE, opacity))
    header.putalpha(shape)
    picture.alpha_composite(header)


def _frame(picture):
    # A faint edge so the white page stands apart from a white desktop; the window
    # region rounds the corners by 4 pixels, the edge follows it.
    rounded_outline(picture, (0, 0, WIDTH, HEIGHT), 4, 1, (17, 24, 39, 30))


def _welcome(picture):
    ellipse(picture, (300, 106), 54, palette.alpha(palette.WHITE, 0.12))
    vantorel_mark(picture, 264, 70, 72, palette.WHITE, palette.BRAND, palette.BRAND_SOFT)


def _custom_settings(picture):
    ellipse(picture, (538, 70), 34, palette.alpha(palette.WHITE, 0.12))
    vantorel_mark(picture, 518, 50, 40, palette.WHITE, palette.BRAND, palette.BRAND_SOFT)


def _progress(picture):
    # The animation (120 x 120) turns inside this halo.
    ellipse(picture, (300, 140), 66, palette.alpha(palette.WHITE, 0.08))


def _finished(picture):
    ring(picture, (300, 104), 54, 2, palette.alpha(palette.WHITE, 0.25))
    ellipse(picture, (300, 104), 46, palette.alpha(palette.WHITE, 0.14))
    ellipse(picture, (300, 104), 38, palette.WHITE)
    check(picture, 262, 66, 76, 7.5, palette.SUCCESS)


# File name: header height, the sag of its lower edge, what the page adds.
_PAGES = {
    "bg1.png": (TALL_HEADER, 22, _welcome),
    "bg2.png": (SHORT_HEADER, 12, _custom_settings),
    "bg3.png": (TALL_HEADER, 22, _progress),
    "bg4.png": (TALL_HEADER, 22, _finished),
}


def page(name):
    header_height, sag, decorate = _PAGES[name]
    picture = new_picture(WIDTH, HEIGHT, palette.PAGE)
    _header(picture, header_height, sag)
    decorate(picture)
    _frame(picture)
    return picture


NAMES = list(_PAGES)
