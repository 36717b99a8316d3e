"""The application icon: the Vantorel mark in white on a brand tile, drawn separately for
each size so the small ones stay sharp, and the icon file that holds them."""
import io
import struct

import palette
from canvas import Gradient, new_picture
from marks import vantorel_mark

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


def _dib(image):
    """A 32-bit icon bitmap: header with doubled height, bottom-up BGRA rows, then the
    1-bit mask (set where the picture is fully transparent), rows padded to 4 bytes."""
    width, height = image.size
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = image.load()
    colour = bytearray()
    mask = bytearray()
    row_bytes = ((width + 31) // 32) * 4
    for y in range(height - 1, -1, -1):
        bits = bytearray(row_bytes)
        for x in range(width):
            r, g, b, a = pixels[x, y]
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def _png(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def icon_file():
    """The bytes of an .ico holding every size: bitmaps up to 48, PNG at 256."""
    images = [(size, _png(picture(size)) if size >= 256 else _dib(picture(size))) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return directory + entries + blobs
