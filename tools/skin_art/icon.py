"""The application icon: the Vantorel mark in white on a brand tile, drawn separately for
each size so the small ones stay sharp, and the icon file that holds them."""
import struct

import palette
from canvas import Gradient, new_picture
from marks import vantorel_mark
from png_encoding import png_bytes

SIZES = (16, 24, 32, 48, 256)


def picture(size):
    # Small sizes fill their square and round less, so the tile reads at 16 pixels.
    inset = 0 if size <= 24 else round(size / 32)
    side = size - 2 * inset
    tile = Gradient((inset, inset), (inset + side, inset + side), palette.BRAND_HOT, palette.BRAND_DEEP)
    result = new_picture(size, size)
    vantorel_mark(result, inset, inset, side, tile, palette.WHITE, palette.alpha(palette.WHITE, 0.72),
                  radius_share=0.2 if size <= 24 else 0.24)
    return result


def icon_file():
    """The bytes of an .ico holding every size as a PNG image: Windows reads those at any
    size since Vista (the installer needs 7), at a fraction of the bytes of bitmaps."""
    images = [(size, png_bytes(picture(size))) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return directory + entries + blobs
