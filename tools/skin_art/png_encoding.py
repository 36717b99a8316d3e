"""The smallest lossless PNG of a picture. Three sets of every picture travel inside the
installer, so each byte counts: a picture with at most 256 distinct RGBA values is
stored with a palette (same pixels, a quarter of the data), and zopflipng (Debian's
zopfli) then finds the filters and deflate stream that pack it best. Both steps are
lossless and deterministic, so a redraw gives the same bytes."""
import io
import os
import shutil
import subprocess
import tempfile

from PIL import Image

ZOPFLIPNG = "zopflipng"


def _with_palette(picture):
    """The picture as a palette image with the same RGBA values, or None when it has
    more than 256 of them."""
    counted = picture.getcolors(256)
    if counted is None:
        return None
    # Sorted so the palette, and with it the file, does not depend on pixel order.
    colours = sorted(colour for _, colour in counted)
    index = {colour: i for i, colour in enumerate(colours)}
    result = Image.new("P", picture.size)
    result.putdata([index[colour] for colour in picture.getdata()])
    result.putpalette([channel for colour in colours for channel in colour], rawmode="RGBA")
    return result


def _pillow_png(picture):
    out = io.BytesIO()
    (_with_palette(picture) or picture).save(out, "PNG", optimize=True)
    return out.getvalue()


def require_tools():
    if shutil.which(ZOPFLIPNG) is None:
        raise SystemExit("skin_art: zopflipng is missing (apt-get install zopfli, or scripts/bootstrap)")


def png_bytes(picture):
    """The packed PNG file of picture."""
    with tempfile.TemporaryDirectory() as scratch:
        plain, packed = os.path.join(scratch, "plain.png"), os.path.join(scratch, "packed.png")
        with open(plain, "wb") as f:
            f.write(_pillow_png(picture))
        subprocess.run([ZOPFLIPNG, "-y", "--keepchunks=tRNS,PLTE", plain, packed], check=True,
                       stdout=subprocess.DEVNULL)
        with open(packed, "rb") as f:
            return f.read()
