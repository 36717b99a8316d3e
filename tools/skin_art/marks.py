"""Small symbols shared by several pictures: the Vantorel mark, the check, the download
arrow and the prompt's exclamation sign. Each draws into a square given by its top-left
corner and side."""
from canvas import ellipse, rounded_rect, stroke


def vantorel_mark(picture, x, y, side, tile, near_stroke, far_stroke, radius_share=0.26):
    """A rounded tile carrying a two-stroke V: the far stroke lighter, the near one over it."""
    if tile is not None:
        rounded_rect(picture, (x, y, x + side, y + side), side * radius_share, tile)
    width = side * 0.14
    bottom = (x + side * 0.50, y + side * 0.72)
    stroke(picture, [(x + side * 0.29, y + side * 0.31), bottom], width, far_stroke)
    stroke(picture, [bottom, (x + side * 0.72, y + side * 0.27)], width, near_stroke)


def check(picture, x, y, side, width, colour):
    stroke(picture, [(x + side * 0.22, y + side * 0.52), (x + side * 0.42, y + side * 0.71),
                     (x + side * 0.78, y + side * 0.32)], width, colour)


def download_arrow(picture, x, y, side, width, colour, drop=0.0):
    """A downward arrow over a tray; drop moves the arrow down by that many pixels."""
    cx = x + side / 2
    top, tip = y + side * 0.16 + drop, y + side * 0.62 + drop
    stroke(picture, [(cx, top), (cx, tip)], width, colour)
    stroke(picture, [(cx - side * 0.2, tip - side * 0.2), (cx, tip), (cx + side * 0.2, tip - side * 0.2)],
           width, colour)
    tray = y + side * 0.84
    stroke(picture, [(x + side * 0.18, y + side * 0.7), (x + side * 0.18, tray), (x + side * 0.82, tray),
                     (x + side * 0.82, y + side * 0.7)], width, colour)


def exclamation(picture, x, y, side, colour):
    bar = side * 0.12
    rounded_rect(picture, (x + side / 2 - bar / 2, y + side * 0.24, x + side / 2 + bar / 2, y + side * 0.58),
                 bar / 2, colour)
    ellipse(picture, (x + side / 2, y + side * 0.72), bar * 0.62, colour)
