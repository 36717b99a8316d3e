"""State pictures of the controls. A state set is numbered as the layouts use it:
1 normal, 2 under the pointer, 3 pressed, 4 disabled, 5 holding the keyboard focus.
The focus mark is a ring a keyboard user finds at a glance, in the colour that stands
out on the control's own background. Texts are never drawn here; the framework draws
them over these pictures."""
import palette
from canvas import Gradient, logical_size, new_picture, rounded_outline, rounded_rect, stroke, with_opacity
from marks import check

STATES = (1, 2, 3, 4)
FOCUSED = 5
# Width of the focus ring, and its gap from the control's edge where it sits inside.
RING = 2
RING_INSET = 3


def _filled_button(width, height, radius, fill):
    picture = new_picture(width, height)
    rounded_rect(picture, (0, 0, width, height), radius, fill)
    return picture


def _inner_ring(picture, radius, colour):
    (w, h), i = logical_size(picture), RING_INSET
    rounded_outline(picture, (i, i, w - i, h - i), max(1, radius - i), RING, colour)
    return picture


def primary_button(width, height, radius):
    """Solid brand button; disabled is a quiet grey; focused has a white inner ring."""
    fills = {1: palette.BRAND, 2: palette.BRAND_HOT, 3: palette.BRAND_PUSHED, 4: palette.DISABLED_FILL}
    pictures = {state: _filled_button(width, height, radius, fills[state]) for state in STATES}
    pictures[FOCUSED] = _inner_ring(_filled_button(width, height, radius, palette.BRAND_PUSHED), radius,
                                    palette.WHITE)
    return pictures


def secondary_button(width, height, radius):
    """White button with a thin border; the border takes the brand colour when active."""
    looks = {
        1: (palette.WHITE, palette.BORDER),
        2: (palette.BRAND_TINT, palette.BRAND_HOT),
        3: ((224, 231, 255, 255), palette.BRAND),
        4: (palette.DISABLED_LIGHT, palette.BORDER_LIGHT),
        FOCUSED: (palette.WHITE, palette.BRAND),
    }
    pictures = {}
    for state, (fill, border) in looks.items():
        picture = _filled_button(width, height, radius, fill)
        rounded_outline(picture, (0, 0, width, height), radius, RING if state == FOCUSED else 1, border)
        pictures[state] = picture
    return pictures


def edit_box(width, height, radius):
    """The text box frame: normal, under the pointer, focused, disabled."""
    looks = {1: palette.BORDER, 2: palette.BRAND_HOT, 3: palette.BRAND, 4: palette.BORDER_LIGHT}
    pictures = {}
    for state, border in looks.items():
        picture = _filled_button(width, height, radius, palette.DISABLED_LIGHT if state == 4 else palette.WHITE)
        rounded_outline(picture, (0, 0, width, height), radius, 1.5 if state == 3 else 1, border)
        pictures[state] = picture
    return pictures


def check_boxes(side=16):
    """Check box squares: off, off under the pointer, on, on under the pointer."""
    def box(fill, border, ticked):
        picture = new_picture(side, side)
        rounded_rect(picture, (0, 0, side, side), 4, fill)
        if border:
            rounded_outline(picture, (0, 0, side, side), 4, 1.2, border)
        if ticked:
            check(picture, 0, 0, side, 2.0, palette.WHITE)
        return picture

    return {
        "check_off.png": box(palette.WHITE, palette.BORDER, False),
        "check_off_hot.png": box(palette.WHITE, palette.BRAND_HOT, False),
        "check_on.png": box(palette.BRAND, None, True),
        "check_on_hot.png": box(palette.BRAND_HOT, None, True),
    }


def _title_glyph_button(size, radius, glyph, glyph_colour, backs, ring_colour, disabled_opacity=0.45):
    """A square title-bar button: an optional rounded back plate per state and a glyph;
    focused, a ring where the plate would be."""
    pictures = {}
    for state in STATES + (FOCUSED,):
        picture = new_picture(size, size)
        back, colour = backs.get(state, (None, glyph_colour))
        if back is not None:
            rounded_rect(picture, (2, 2, size - 2, size - 2), radius, back)
        if state == FOCUSED:
            rounded_outline(picture, (1, 1, size - 1, size - 1), radius, RING, ring_colour)
        glyph(picture, size, colour)
        pictures[state] = with_opacity(picture, disabled_opacity) if state == 4 else picture
    return pictures


def _minimise_glyph(picture, size, colour):
    c = size / 2
    stroke(picture, [(c - 5.5, c + 0.5), (c + 5.5, c + 0.5)], 1.5, colour)


def _close_glyph(extent):
    def glyph(picture, size, colour):
        c = size / 2
        stroke(picture, [(c - extent, c - extent), (c + extent, c + extent)], 1.5, colour)
        stroke(picture, [(c - extent, c + extent), (c + extent, c - extent)], 1.5, colour)
    return glyph


def main_title_buttons(size=30):
    """White glyphs on the brand header."""
    light = {2: (palette.alpha(palette.WHITE, 0.18), palette.WHITE),
             3: (palette.alpha(palette.WHITE, 0.28), palette.WHITE)}
    danger = {2: (palette.DANGER, palette.WHITE), 3: (palette.DANGER_PUSHED, palette.WHITE)}
    return {
        "minbtn": _title_glyph_button(size, 6, _minimise_glyph, palette.WHITE, light, palette.WHITE),
        "closebtn": _title_glyph_button(size, 6, _close_glyph(5), palette.WHITE, danger, palette.WHITE),
    }


def prompt_close_button(size=30):
    """Dark glyph on the prompt's light title strip."""
    danger = {2: (palette.DANGER, palette.WHITE), 3: (palette.DANGER_PUSHED, palette.WHITE)}
    return _title_glyph_button(size, 6, _close_glyph(4.5), palette.ICON_DARK, danger, palette.BRAND)


def back_button(width=68, height=28):
    """A chevron at the left of the button; the text follows it."""
    backs = {2: palette.alpha(palette.WHITE, 0.16), 3: palette.alpha(palette.WHITE, 0.26)}
    pictures = {}
    for state in STATES + (FOCUSED,):
        picture = new_picture(width, height)
        if state in backs:
            rounded_rect(picture, (0, 0, width, height), 6, backs[state])
        if state == FOCUSED:
            rounded_outline(picture, (0, 0, width, height), 6, RING, palette.WHITE)
        c = height / 2
        stroke(picture, [(17, c - 5), (12, c), (17, c + 5)], 1.8, palette.WHITE)
        pictures[state] = with_opacity(picture, 0.45) if state == 4 else picture
    return pictures


def link_focus_ring(width, height):
    """The text link's focus mark: a brand ring around the link and its chevron."""
    picture = new_picture(width, height)
    rounded_outline(picture, (0, 0, width, height), 5, 1.5, palette.BRAND)
    return picture


def link_chevron(colour, size=10):
    picture = new_picture(size, size)
    c = size / 2
    stroke(picture, [(c - 1.5, c - 3.5), (c + 2, c), (c - 1.5, c + 3.5)], 1.4, colour)
    return picture


def progress_bar(width, height):
    """The track and the fill of the progress bar (fill: brand, lighter at its end)."""
    track = new_picture(width, height)
    rounded_rect(track, (0, 0, width, height), height / 2, palette.TRACK)
    fill = new_picture(width, height)
    rounded_rect(fill, (0, 0, width, height), height / 2,
                 Gradient((0, 0), (width, 0), palette.BRAND, palette.BRAND_HOT))
    return track, fill
