"""The prompt windows' pictures: a white card with a light title strip (30 high) and the
round sign shown beside the message."""
import palette
from canvas import ellipse, new_picture, rounded_outline, rounded_rect
from marks import exclamation

CAPTION_HEIGHT = 30


def background(width, height):
    picture = new_picture(width, height, palette.WHITE)
    rounded_rect(picture, (0, 0, width, CAPTION_HEIGHT + 6), 4, palette.PROMPT_STRIP)
    rounded_rect(picture, (0, CAPTION_HEIGHT, width, CAPTION_HEIGHT + 6), 0, palette.WHITE)
    rounded_rect(picture, (0, CAPTION_HEIGHT - 1, width, CAPTION_HEIGHT), 0, palette.BORDER_LIGHT)
    rounded_outline(picture, (0, 0, width, height), 4, 1, (17, 24, 39, 46))
    return picture


def sign(side=40):
    picture = new_picture(side, side)
    ellipse(picture, (side / 2, side / 2), side / 2, palette.BRAND_TINT)
    ellipse(picture, (side / 2, side / 2), side / 2 - 6, palette.BRAND)
    exclamation(picture, 6, 6, side - 12, palette.WHITE)
    return picture
