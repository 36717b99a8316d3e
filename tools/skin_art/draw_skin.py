#!/usr/bin/python3
"""Draws every picture of the installer's skin into skin/res/ and the icon into
res/installer.ico. Each skin picture is drawn in three sets for the screen's scale:
"name.png" at 1x (the size the layouts are written in), "name@1.5x.png" and
"name@2x.png"; the layouts name only the 1x file and the framework picks the set. The
same Pillow and zopflipng give the same bytes, so the committed pictures can be checked
by drawing them again (--check).

Usage: draw_skin.py [--check]
"""
import os
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import animation  # noqa: E402
import backgrounds  # noqa: E402
import controls  # noqa: E402
import icon  # noqa: E402
import palette  # noqa: E402
import prompts  # noqa: E402
from canvas import drawn_at  # noqa: E402
from png_encoding import png_bytes, require_tools  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def _states(prefix, pictures):
    return {"%s%d.png" % (prefix, state): picture for state, picture in pictures.items()}


def pictures():
    """Every skin picture by its path under skin/."""
    main, common, prompt = "res/mainWnd/", "res/common/", "res/MessageBoxWnd/"
    result = {}
    result.update({main + name: backgrounds.page(name) for name in backgrounds.NAMES})
    result.update({main + "installBtnAnimate/" + name: p for name, p in animation.frames().items()})
    result.update({main + name: p for name, p in _states("install_btn", controls.primary_button(200, 44, 22)).items()})
    result.update({main + name: p for name, p in _states("browse_btn", controls.secondary_button(84, 36, 6)).items()})
    result.update({main + name: p for name, p in _states("edit", controls.edit_box(64, 36, 6)).items()})
    result.update({main + name: p for name, p in _states("back_btn", controls.back_button()).items()})
    track, fill = controls.progress_bar(520, 10)
    result[main + "installPrg1.png"] = track
    result[main + "installPrg2.png"] = fill
    result[main + "link_arrow.png"] = controls.link_chevron(palette.BRAND)
    result[main + "link_arrow_hot.png"] = controls.link_chevron(palette.BRAND_PUSHED)
    result[main + "link_focus.png"] = controls.link_focus_ring(88, 22)
    for name, states in controls.main_title_buttons().items():
        result.update({common + n: p for n, p in _states(name, states).items()})
    result.update({common + n: p for n, p in _states("closebtnM_", controls.prompt_close_button()).items()})
    result.update({common + name: p for name, p in controls.check_boxes().items()})
    result[prompt + "bg.png"] = prompts.background(360, 180)
    result[prompt + "bg_wide.png"] = prompts.background(400, 180)
    result[prompt + "sign.png"] = prompts.sign()
    result.update({prompt + n: p for n, p in _states("ok_btn", controls.primary_button(104, 32, 16)).items()})
    result.update({prompt + n: p for n, p in _states("cancel_btn", controls.secondary_button(104, 32, 16)).items()})
    return result


# Scale of each set and what its file names add before ".png". The framework reads the
# same suffixes.
SETS = ((1, ""), (1.5, "@1.5x"), (2, "@2x"))


def every_set():
    """Every skin picture of every set by its path under skin/."""
    result = {}
    for scale, suffix in SETS:
        with drawn_at(scale):
            result.update({name[:-len(".png")] + suffix + ".png": p for name, p in pictures().items()})
    return result


def write(root):
    require_tools()
    skin_pictures = os.path.join(root, "skin", "res")
    shutil.rmtree(skin_pictures, ignore_errors=True)
    drawn = sorted(every_set().items())
    # zopflipng takes most of the time and runs as its own process: two at a time.
    with ThreadPoolExecutor(max_workers=2) as pool:
        packed = pool.map(lambda item: png_bytes(item[1]), drawn)
        for (name, _), data in zip(drawn, packed):
            path = os.path.join(root, "skin", *name.split("/"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    os.makedirs(os.path.join(root, "res"), exist_ok=True)
    with open(os.path.join(root, "res", "installer.ico"), "wb") as f:
        f.write(icon.icon_file())


def _files(root):
    """Every drawn file under root, by its path relative to root."""
    found = {}
    for parent, _, names in os.walk(os.path.join(root, "skin", "res")):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = f.read()
    with open(os.path.join(root, "res", "installer.ico"), "rb") as f:
        found["res/installer.ico"] = f.read()
    return found


def check():
    """Exit status 1 when the committed pictures differ from freshly drawn ones."""
    with tempfile.TemporaryDirectory() as scratch:
        write(scratch)
        drawn, committed = _files(scratch), _files(ROOT)
    stale = sorted(name for name in drawn.keys() | committed.keys() if drawn.get(name) != committed.get(name))
    for name in stale:
        print("differs: " + name)
    return 1 if stale else 0


def main():
    if sys.argv[1:] == ["--check"]:
        return check()
    if sys.argv[1:]:
        print(__doc__)
        return 2
    write(ROOT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
