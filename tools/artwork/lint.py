#!/usr/bin/env python3
"""Checks that Bramblet's SVG artwork keeps to the house style and to what QSvgRenderer draws.

- every colour is one of the palette below (plus the calendar's term colour);
- outlines and details use the agreed stroke widths (see resources/README.md);
- only elements of SVG Tiny 1.2 that Qt 6.4 renders are used (no filters, masks, clip paths, text);
- the width/height attributes equal the viewBox size, so every picture has one display size.

Usage: tools/artwork/lint.py RESOURCES_DIR      exit status 1 on the first kind of fault found
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

PALETTE = {
    # neutrals: paper to ink
    "#ffffff", "#f7f5ef", "#e4e7ec", "#c5cbd4", "#98a1ae", "#6a7482", "#3d4451",
    # per hue: highlight, light, base, line (outline)
    "#f6907f", "#ef6b5a", "#d9423a", "#8f2420",  # red
    "#ffd08a", "#fbb552", "#ef8c1f", "#9a5410",  # orange
    "#fff1b0", "#ffe066", "#f5c324", "#9c7608",  # yellow / gold
    "#bfe59a", "#8ccf62", "#5aa83c", "#2f6b1f",  # green
    "#a8e3ea", "#5cc3d1", "#2a98aa", "#165f6b",  # teal
    "#b5d3f5", "#74a9e6", "#3a78c8", "#1f4a85",  # blue
    "#dcb8ec", "#b27fd0", "#8549a8", "#4f2468",  # purple (the bramble)
    "#f0cfa4", "#d9a86c", "#b47a3e", "#6e4520",  # brown / wood / brass
    "#0060c0",                                   # the calendar's term colour RGB(0, 96, 192)
}
STROKES = {"0.75", "1", "1.2", "1.5", "2", "2.5", "3", "3.5", "4", "4.5"}
FORBIDDEN = {"filter", "mask", "clipPath", "text", "image", "foreignObject", "pattern", "style"}
NS = "{http://www.w3.org/2000/svg}"


def check(path):
    faults = []
    text = open(path, encoding="utf-8").read()
    for colour in re.findall(r"#[0-9a-fA-F]{6}\b|#[0-9a-fA-F]{3}\b", text):
        if colour.lower() not in PALETTE:
            faults.append(f"colour {colour} is not in the palette")
    for width in re.findall(r'stroke-width="([^"]+)"', text):
        if width not in STROKES:
            faults.append(f"stroke width {width} is not one of the agreed widths")
    root = ET.fromstring(text)
    for element in root.iter():
        tag = element.tag.replace(NS, "")
        if tag in FORBIDDEN:
            faults.append(f"<{tag}> is not drawn by QSvgRenderer 6.4")
    view = root.get("viewBox", "").split()
    if len(view) != 4 or view[:2] != ["0", "0"] or [root.get("width"), root.get("height")] != view[2:]:
        faults.append("width and height must equal the viewBox size")
    return faults


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else "resources"
    bad = 0
    for folder, _, files in os.walk(top):
        for name in sorted(files):
            if name.endswith(".svg"):
                path = os.path.join(folder, name)
                for fault in check(path):
                    print(f"{path}: {fault}")
                    bad += 1
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
