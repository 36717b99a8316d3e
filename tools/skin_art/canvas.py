"""Anti-aliased flat shapes on RGBA pictures.

Every shape is rasterised as a coverage mask at SUPERSAMPLE times the size, only over
its own bounding box, and box-filtered down: the edge of a shape gets exactly the share
of each pixel it covers. The mask then lays a colour (or a gradient) over the picture
with ordinary alpha compositing.

Coordinates, sizes and widths are floats in 1x units. Inside drawn_at(scale) every
picture is made scale times larger and every shape is drawn scale times larger, so one
drawing routine gives the 1x, 1.5x and 2x sets; at 1x nothing is multiplied, so the 1x
set is exactly what it was before the larger sets existed.
"""
import contextlib
import math

from PIL import Image, ImageChops, ImageDraw

SUPERSAMPLE = 8

_scale = 1


@contextlib.contextmanager
def drawn_at(scale):
    """Draws everything inside the block at scale times the 1x size."""
    global _scale
    previous, _scale = _scale, scale
    try:
        yield
    finally:
        _scale = previous


def px(value):
    """A length in 1x units as pixels of the set being drawn."""
    return value if _scale == 1 else value * _scale


def _point(point):
    return (px(point[0]), px(point[1]))


def _box(box):
    return tuple(px(v) for v in box)


def logical_size(picture):
    """The picture's width and height in 1x units."""
    return (picture.width, picture.height) if _scale == 1 else (picture.width / _scale, picture.height / _scale)


def new_picture(width, height, colour=(0, 0, 0, 0)):
    if _scale != 1:
        # Half a pixel rounds up, as the framework rounds markup lengths into a set.
        width, height = math.floor(width * _scale + 0.5), math.floor(height * _scale + 0.5)
    return Image.new("RGBA", (width, height), colour)


def _bounds(picture, box, margin):
    left = max(0, math.floor(box[0] - margin))
    top = max(0, math.floor(box[1] - margin))
    right = min(picture.width, math.ceil(box[2] + margin))
    bottom = min(picture.height, math.ceil(box[3] + margin))
    return left, top, right, bottom


def coverage(picture, box, draw, margin=2):
    """The coverage mask of what draw(d, s) paints, cut to box, and its offset.

    draw receives an ImageDraw on the enlarged mask and s(x, y) turning picture
    coordinates into mask coordinates."""
    left, top, right, bottom = _bounds(picture, box, margin)
    if right <= left or bottom <= top:
        return None, (0, 0)
    k = SUPERSAMPLE
    mask = Image.new("L", ((right - left) * k, (bottom - top) * k), 0)

    def scale(x, y):
        return ((x - left) * k, (y - top) * k)

    draw(ImageDraw.Draw(mask), scale)
    return mask.resize((right - left, bottom - top), Image.BOX), (left, top)


def paint(picture, mask, offset, fill):
    """Lays fill (an RGBA tuple or an RGBA picture of the mask's size) through mask."""
    if mask is None:
        return
    if isinstance(fill, tuple):
        layer = Image.new("RGBA", mask.size, fill[:3] + (0,))
        alpha = mask.point(lambda v, a=fill[3]: v * a // 255)
    else:
        layer = fill.copy()
        alpha = ImageChops.multiply(mask, layer.getchannel("A"))
    layer.putalpha(alpha)
    region = picture.crop((offset[0], offset[1], offset[0] + mask.width, offset[1] + mask.height))
    picture.paste(Image.alpha_composite(region, layer), offset)


def _scaled_box(s, box):
    x0, y0 = s(box[0], box[1])
    x1, y1 = s(box[2], box[3])
    return [x0, y0, x1 - 1, y1 - 1]


def rounded_rect(picture, box, radius, fill):
    box, radius = _box(box), px(radius)
    def draw(d, s):
        scaled = _scaled_box(s, box)
        d.rounded_rectangle(scaled, radius=radius * SUPERSAMPLE, fill=255)
    mask, offset = coverage(picture, box, draw)
    paint(picture, mask, offset, _fill_for(fill, mask, offset))


def rounded_outline(picture, box, radius, width, colour):
    """A border of the given width lying inside box."""
    box, radius, width = _box(box), px(radius), px(width)
    def draw(d, s):
        d.rounded_rectangle(_scaled_box(s, box), radius=radius * SUPERSAMPLE, fill=255)
        inner = (box[0] + width, box[1] + width, box[2] - width, box[3] - width)
        d.rounded_rectangle(_scaled_box(s, inner), radius=max(0, radius - width) * SUPERSAMPLE, fill=0)
    mask, offset = coverage(picture, box, draw)
    paint(picture, mask, offset, colour)


def ellipse(picture, centre, radius, fill):
    centre, radius = _point(centre), px(radius)
    box = (centre[0] - radius, centre[1] - radius, centre[0] + radius, centre[1] + radius)

    def draw(d, s):
        d.ellipse(_scaled_box(s, box), fill=255)
    mask, offset = coverage(picture, box, draw)
    paint(picture, mask, offset, _fill_for(fill, mask, offset))


def ring(picture, centre, radius, width, colour):
    """A circle line of the given width centred on radius."""
    centre, radius, width = _point(centre), px(radius), px(width)
    outer, inner = radius + width / 2, radius - width / 2
    box = (centre[0] - outer, centre[1] - outer, centre[0] + outer, centre[1] + outer)

    def draw(d, s):
        d.ellipse(_scaled_box(s, box), fill=255)
        d.ellipse(_scaled_box(s, (centre[0] - inner, centre[1] - inner, centre[0] + inner, centre[1] + inner)),
                  fill=0)
    mask, offset = coverage(picture, box, draw)
    paint(picture, mask, offset, colour)


def arc(picture, centre, radius, width, start_deg, sweep_deg, colour):
    """An arc with round caps; angles clockwise from three o'clock."""
    centre, radius, width = _point(centre), px(radius), px(width)
    def point(deg):
        rad = math.radians(deg)
        return centre[0] + radius * math.cos(rad), centre[1] + radius * math.sin(rad)

    outer = radius + width
    box = (centre[0] - outer, centre[1] - outer, centre[0] + outer, centre[1] + outer)

    def draw(d, s):
        steps = max(8, int(abs(sweep_deg) / 2))
        points = [s(*point(start_deg + sweep_deg * i / steps)) for i in range(steps + 1)]
        d.line(points, fill=255, width=round(width * SUPERSAMPLE), joint="curve")
        for end in (start_deg, start_deg + sweep_deg):
            cx, cy = s(*point(end))
            r = width * SUPERSAMPLE / 2
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=255)
    mask, offset = coverage(picture, box, draw)
    paint(picture, mask, offset, colour)


def stroke(picture, points, width, colour):
    """A polyline with round caps and joints."""
    points, width = [_point(p) for p in points], px(width)
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    box = (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width)

    def draw(d, s):
        scaled = [s(*p) for p in points]
        r = width * SUPERSAMPLE / 2
        d.line(scaled, fill=255, width=round(width * SUPERSAMPLE), joint="curve")
        for cx, cy in scaled:
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=255)
    mask, offset = coverage(picture, box, draw)
    paint(picture, mask, offset, colour)


def polygon(picture, points, fill):
    points = [_point(p) for p in points]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    box = (min(xs), min(ys), max(xs), max(ys))

    def draw(d, s):
        d.polygon([s(*p) for p in points], fill=255)
    mask, offset = coverage(picture, box, draw)
    paint(picture, mask, offset, _fill_for(fill, mask, offset))


class Gradient:
    """A linear gradient between two colours, given in 1x units; rendered in the pixels
    of the set being drawn."""

    def __init__(self, start, end, start_colour, end_colour):
        self.start, self.end = _point(start), _point(end)
        self.start_colour, self.end_colour = start_colour, end_colour

    def render(self, size, offset=(0, 0)):
        (x0, y0), (x1, y1) = self.start, self.end
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1.0
        # Each output pixel samples a clamped ramp at 384 + 255 t, where t is its
        # position along the gradient (pixel centres, picture coordinates).
        k = 255.0 / length2
        c = k * ((offset[0] + 0.5 - x0) * dx + (offset[1] + 0.5 - y0) * dy) + _RAMP_START
        t = _ramp().transform(size, Image.AFFINE, (0, 0, 0, k * dx, k * dy, c), Image.BILINEAR)
        return Image.composite(Image.new("RGBA", size, self.end_colour),
                               Image.new("RGBA", size, self.start_colour), t)


_RAMP_START = 384


def _ramp():
    column = [0] * _RAMP_START + list(range(256)) + [255] * _RAMP_START
    ramp = Image.new("L", (1, len(column)))
    ramp.putdata(column)
    return ramp


def _fill_for(fill, mask, offset):
    if isinstance(fill, Gradient):
        return fill.render(mask.size, offset) if mask is not None else None
    return fill


def fill_gradient(picture, gradient, box=None):
    box = tuple(round(v) for v in _box(box)) if box else (0, 0, picture.width, picture.height)
    size = (box[2] - box[0], box[3] - box[1])
    picture.alpha_composite(gradient.render(size, box[:2]), box[:2])


def with_opacity(picture, opacity):
    """The picture with every alpha value scaled by opacity (0..1)."""
    faded = picture.copy()
    faded.putalpha(picture.getchannel("A").point(lambda v: round(v * opacity)))
    return faded


def in_opacity_levels(picture, levels):
    """The picture with its opacity rounded to levels evenly spaced steps (0 and 255
    among them), and every fully transparent pixel made (0, 0, 0, 0)."""
    step = 255 / (levels - 1)
    result = picture.copy()
    result.putalpha(picture.getchannel("A").point(lambda a: round(round(a / step) * step)))
    clear = Image.new("RGBA", picture.size)
    return Image.composite(result, clear, result.getchannel("A").point(lambda a: 255 if a else 0))
