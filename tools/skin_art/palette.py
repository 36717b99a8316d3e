"""The installer's colours: one brand blue and its light and dark steps, neutrals, and
green kept for the moment of success. The layouts use the same values for texts."""

BRAND = (58, 92, 245, 255)          # #3A5CF5
BRAND_HOT = (86, 117, 250, 255)     # #5675FA
BRAND_PUSHED = (41, 70, 214, 255)   # #2946D6
BRAND_DEEP = (47, 62, 214, 255)     # gradient end of the header
BRAND_SOFT = (122, 147, 255, 255)   # second stroke of the mark
BRAND_TINT = (238, 242, 255, 255)   # pressed and hot fills of light controls

WHITE = (255, 255, 255, 255)
PAGE = (255, 255, 255, 255)
BORDER = (208, 213, 221, 255)       # #D0D5DD
BORDER_LIGHT = (229, 231, 235, 255)
DISABLED_FILL = (197, 203, 214, 255)
DISABLED_LIGHT = (243, 244, 246, 255)
ICON_DARK = (75, 85, 99, 255)       # #4B5563
PROMPT_STRIP = (244, 246, 251, 255)
TRACK = (229, 233, 242, 255)

DANGER = (240, 68, 56, 255)         # close button under the pointer
DANGER_PUSHED = (210, 48, 40, 255)
SUCCESS = (34, 180, 94, 255)


def alpha(colour, opacity):
    """The colour with its alpha scaled by opacity (0..1)."""
    return colour[:3] + (round(colour[3] * opacity),)
