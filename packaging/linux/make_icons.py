#!/usr/bin/python3
"""Scales the plug-in icon into the hicolor sizes a desktop looks up.

    /usr/bin/python3 make_icons.py SOURCE.png OUTPUT_FOLDER NAME SIZE...

Writes OUTPUT_FOLDER/hicolor/<S>x<S>/apps/NAME.png for every size. The source is our
1024 x 1024 artwork; Lanczos keeps the ring and the wordmark crisp at small sizes. The
output depends only on the source: same bytes on every run.
"""

import os
import sys

from PIL import Image


def main():
    source, out_dir, name, *sizes = sys.argv[1:]
    icon = Image.open(source).convert("RGBA")
    for size in map(int, sizes):
        folder = os.path.join(out_dir, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        icon.resize((size, size), Image.LANCZOS).save(os.path.join(folder, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
