#!/usr/bin/env python3
"""Writes the 23 group-tree icons (numbers 0 to 22) of the address book, the favourites, the
password box and the memo book: resources/icons/tree/group-NN.svg, 16 x 16, in the house style
of resources/README.md (palette, 1 px outlines on the 16 grid, light from the top left).

0 to 6 are folders in seven colours (0, wood, is what a group without an icon number shows;
1, blue, is what a new group gets); 7 to 22 are symbols a user may pick for a group.

Usage: tools/artwork/group_icons.py [RESOURCES_DIR]   (default: resources)
"""
import os
import sys

HUES = {
    "red": ("#f6907f", "#ef6b5a", "#d9423a", "#8f2420"),
    "orange": ("#ffd08a", "#fbb552", "#ef8c1f", "#9a5410"),
    "gold": ("#fff1b0", "#ffe066", "#f5c324", "#9c7608"),
    "green": ("#bfe59a", "#8ccf62", "#5aa83c", "#2f6b1f"),
    "teal": ("#a8e3ea", "#5cc3d1", "#2a98aa", "#165f6b"),
    "blue": ("#b5d3f5", "#74a9e6", "#3a78c8", "#1f4a85"),
    "purple": ("#dcb8ec", "#b27fd0", "#8549a8", "#4f2468"),
    "wood": ("#f0cfa4", "#d9a86c", "#b47a3e", "#6e4520"),
    "paper": ("#ffffff", "#f7f5ef", "#e4e7ec", "#6a7482"),
    "ink": ("#c5cbd4", "#98a1ae", "#6a7482", "#3d4451"),
}


def gradient(gid, hue):
    hi, light, base, _ = HUES[hue]
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="1" y2="1">'
            f'<stop offset="0" stop-color="{light if hue not in ("paper",) else hi}"/>'
            f'<stop offset="1" stop-color="{base}"/></linearGradient>')


def line(hue):
    return HUES[hue][3]


def folder(hue):
    _, light, base, edge = HUES[hue]
    return ([gradient("g", hue)],
            [f'<path d="M1.5 3.5 A1 1 0 0 1 2.5 2.5 H6 L7.5 4 H13.5 A1 1 0 0 1 14.5 5 V13.5 H1.5 Z" '
             f'fill="{base}" stroke="{edge}" stroke-width="1" stroke-linejoin="round"/>',
             f'<path d="M1.5 6.5 H14.5 V13.5 H1.5 Z" fill="url(#g)" stroke="{edge}" stroke-width="1" '
             f'stroke-linejoin="round"/>',
             f'<line x1="2.5" y1="7.5" x2="13.5" y2="7.5" stroke="{HUES[hue][0]}" stroke-width="1"/>'])


def person(hue, dx=0.0, scale=1.0, gid="p"):
    edge = line(hue)
    cx, cy, r = 8 + dx, 5 * scale + (1 - scale) * 6, 2.5 * scale
    body = (f"M{3.5 * scale + 8 * (1 - scale) + dx:.2f} 14.5 V12.5 "
            f"A{4.5 * scale:.2f} 3.5 0 0 1 {12.5 * scale + 8 * (1 - scale) + dx:.2f} 12.5 V14.5 Z")
    return ([gradient(gid, hue)],
            [f'<path d="{body}" fill="url(#{gid})" stroke="{edge}" stroke-width="1" stroke-linejoin="round"/>',
             f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" fill="url(#{gid})" stroke="{edge}" stroke-width="1"/>'])


def shape(hue, svg_body):
    return ([gradient("g", hue)], [svg_body.replace("EDGE", line(hue))])


def combine(*parts):
    defs, body = [], []
    for d, b in parts:
        defs += d
        body += b
    return defs, body


ICONS = [
    ("wood folder", folder("wood")),
    ("blue folder", folder("blue")),
    ("green folder", folder("green")),
    ("red folder", folder("red")),
    ("purple folder", folder("purple")),
    ("orange folder", folder("orange")),
    ("teal folder", folder("teal")),
    ("a person", person("blue")),
    ("two people", combine(person("teal", dx=-2.5, scale=0.8, gid="q"), person("blue", dx=1.5, scale=0.9))),
    ("a heart", shape("red", '<path d="M8 14 C4 11 1.5 8.5 1.5 5.5 A3.2 3.2 0 0 1 8 4.5 A3.2 3.2 0 0 1 14.5 5.5 '
                             'C14.5 8.5 12 11 8 14 Z" fill="url(#g)" stroke="EDGE" stroke-width="1" '
                             'stroke-linejoin="round"/>')),
    ("a star", shape("gold", '<path d="M8 1.5 L9.9 5.6 L14.5 6.1 L11.1 9.2 L12 13.8 L8 11.5 L4 13.8 L4.9 9.2 '
                             'L1.5 6.1 L6.1 5.6 Z" fill="url(#g)" stroke="EDGE" stroke-width="1" '
                             'stroke-linejoin="round"/>')),
    ("a house", combine(
        shape("wood", '<rect x="3.5" y="7.5" width="9" height="7" fill="url(#g)" stroke="EDGE" stroke-width="1"/>'
                      '<rect x="7" y="10.5" width="2.5" height="4" fill="#6e4520"/>'),
        ([], [f'<path d="M1.5 8.5 L8 2 L14.5 8.5" fill="none" stroke="{line("red")}" stroke-width="2" '
              f'stroke-linejoin="round" stroke-linecap="round"/>']))),
    ("a briefcase", shape("wood", '<path d="M5.5 5.5 V3.5 H10.5 V5.5" fill="none" stroke="EDGE" stroke-width="1.5"/>'
                                  '<rect x="1.5" y="5.5" width="13" height="8" rx="1" fill="url(#g)" stroke="EDGE" '
                                  'stroke-width="1"/><line x1="1.5" y1="8.5" x2="14.5" y2="8.5" stroke="EDGE" '
                                  'stroke-width="1"/>')),
    ("a mobile phone", combine(
        shape("ink", '<rect x="4.5" y="1.5" width="7" height="13" rx="1.5" fill="url(#g)" stroke="EDGE" '
                     'stroke-width="1"/>'),
        ([], ['<rect x="5.5" y="3" width="5" height="8.5" fill="#b5d3f5"/>',
              '<circle cx="8" cy="13" r="0.75" fill="#ffffff"/>']))),
    ("an envelope", shape("paper", '<rect x="1.5" y="3.5" width="13" height="9" rx="0.5" fill="url(#g)" '
                                   'stroke="EDGE" stroke-width="1"/><path d="M1.5 3.5 L8 9 L14.5 3.5" fill="none" '
                                   'stroke="EDGE" stroke-width="1" stroke-linejoin="round"/>')),
    ("a book", combine(
        shape("purple", '<rect x="2.5" y="1.5" width="10" height="13" rx="1" fill="url(#g)" stroke="EDGE" '
                        'stroke-width="1"/><line x1="4.5" y1="1.5" x2="4.5" y2="14.5" stroke="EDGE" stroke-width="1"/>'),
        ([], ['<rect x="6.5" y="4" width="4" height="2" fill="#fff1b0"/>']))),
    ("a globe", shape("teal", '<circle cx="8" cy="8" r="6.5" fill="url(#g)" stroke="EDGE" stroke-width="1"/>'
                              '<ellipse cx="8" cy="8" rx="2.75" ry="6.5" fill="none" stroke="EDGE" stroke-width="1"/>'
                              '<line x1="1.5" y1="8" x2="14.5" y2="8" stroke="EDGE" stroke-width="1"/>')),
    ("a note of music", shape("purple", '<path d="M6.5 12 V2.5 L13 1.5 V10.5" fill="none" stroke="EDGE" '
                                        'stroke-width="1.5" stroke-linejoin="round"/><ellipse cx="4.5" cy="12.5" '
                                        'rx="2.5" ry="2" fill="url(#g)" stroke="EDGE" stroke-width="1"/>'
                                        '<ellipse cx="11" cy="11" rx="2.5" ry="2" fill="url(#g)" stroke="EDGE" '
                                        'stroke-width="1"/>')),
    ("a graduate's cap", combine(
        shape("ink", '<path d="M4 7.5 V11 C4 12.5 12 12.5 12 11 V7.5" fill="url(#g)" stroke="EDGE" stroke-width="1"/>'
                     '<path d="M0.5 6 L8 2.5 L15.5 6 L8 9.5 Z" fill="#6a7482" stroke="EDGE" stroke-width="1" '
                     'stroke-linejoin="round"/>'),
        ([], ['<path d="M13.5 6.5 V11.5" stroke="#f5c324" stroke-width="1"/>',
              '<circle cx="13.5" cy="12.5" r="1" fill="#f5c324"/>']))),
    ("a present", combine(
        shape("red", '<rect x="2.5" y="7.5" width="11" height="7" fill="url(#g)" stroke="EDGE" stroke-width="1"/>'
                     '<rect x="1.5" y="4.5" width="13" height="3" fill="url(#g)" stroke="EDGE" stroke-width="1"/>'),
        ([], ['<rect x="7" y="4.5" width="2" height="10" fill="#f5c324"/>',
              '<path d="M8 4.5 C6 1 3.5 2.5 5.5 4.5 M8 4.5 C10 1 12.5 2.5 10.5 4.5" fill="none" stroke="#9c7608" '
              'stroke-width="1"/>']))),
    ("a flag", combine(
        shape("red", '<path d="M4 2.5 H13.5 L11.5 5.5 L13.5 8.5 H4 Z" fill="url(#g)" stroke="EDGE" stroke-width="1" '
                     'stroke-linejoin="round"/>'),
        ([], ['<line x1="3.5" y1="1.5" x2="3.5" y2="15" stroke="#3d4451" stroke-width="1.5" '
              'stroke-linecap="round"/>']))),
    ("a key", shape("gold", '<circle cx="5" cy="5" r="3.5" fill="url(#g)" stroke="EDGE" stroke-width="1"/>'
                            '<circle cx="4.5" cy="4.5" r="1" fill="#ffffff" stroke="EDGE" stroke-width="1"/>'
                            '<path d="M7.5 7.5 L14 14 M11 11 L12.5 9.5 M12.5 12.5 L14 11" fill="none" stroke="EDGE" '
                            'stroke-width="1.5" stroke-linecap="round"/>')),
    ("a camera", combine(
        shape("ink", '<path d="M5.5 4.5 L6.5 2.5 H9.5 L10.5 4.5" fill="url(#g)" stroke="EDGE" stroke-width="1" '
                     'stroke-linejoin="round"/><rect x="1.5" y="4.5" width="13" height="9" rx="1" fill="url(#g)" '
                     'stroke="EDGE" stroke-width="1"/>'),
        ([], ['<circle cx="8" cy="9" r="3" fill="#74a9e6" stroke="#1f4a85" stroke-width="1"/>',
              '<circle cx="7" cy="8" r="0.75" fill="#ffffff"/>']))),
]


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else "resources"
    folder_path = os.path.join(top, "icons", "tree")
    assert len(ICONS) == 23
    for number, (what, (defs, body)) in enumerate(ICONS):
        svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">',
               f"  <!-- Group icon {number}: {what} (made by tools/artwork/group_icons.py) -->"]
        if defs:
            svg.append("  <defs>" + "".join(defs) + "</defs>")
        svg += ["  " + element for element in body]
        svg.append("</svg>")
        with open(os.path.join(folder_path, f"group-{number:02d}.svg"), "w", encoding="utf-8") as out:
            out.write("\n".join(svg) + "\n")


if __name__ == "__main__":
    main()
