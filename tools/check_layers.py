#!/usr/bin/env python3
"""Checks that the sources and the libraries keep the layer direction

    calendar <- data <- ui <- host <- modules <- app

Run by CTest (test `layer_direction`) with the target list CMake writes at generation time:

    check_layers.py --src SRC_DIR --targets TARGETS_FILE --widgets QT_WIDGETS_INCLUDE_DIR...

What is checked:
  * every #include "x/..." of a file under src/<layer>/ names its own layer or a lower one; a
    module includes no other module; "artwork/..." and "clips/..." (the compiled-in pictures
    and sounds) only from ui up;
  * src/calendar and src/data include no Qt header at all;
  * a module's rules (the sources of its bramblet_<name>_rules library and their headers) include
    only the calendar, the data layer and the module's own rules, and no Qt widget header;
  * every library of a layer links only libraries of its own or a lower layer; calendar and data
    link no Qt library; a rules library links no Qt widgets.

Prints one line per violation and exits 1 when there is any.
"""

import argparse
import os
import re
import sys

ORDER = ["calendar", "data", "ui", "host", "modules", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
# Pictures and sounds (resources/artwork) are Qt resources: usable from the ui layer up.
ARTWORK_FROM = ORDER.index("ui")


def layer_of_path(relative):
    """('modules', 'notes') for modules/notes/..., ('data', None) for data/..., None outside."""
    parts = relative.replace(os.sep, "/").split("/")
    if parts[0] not in ORDER:
        return None
    if parts[0] == "modules":
        return ("modules", parts[1] if len(parts) > 2 else None)
    return (parts[0], None)


def rank(layer):
    return ORDER.index(layer[0])


def allowed(source_layer, target_layer):
    """Whether code of source_layer may use target_layer."""
    if rank(target_layer) > rank(source_layer):
        return False
    if source_layer[0] == "modules" and target_layer[0] == "modules":
        return source_layer[1] == target_layer[1]
    return True


def read_targets(path):
    """Lines "name<TAB>source dir<TAB>sources;…<TAB>linked;…" as CMake wrote them."""
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, source_dir, sources, links = (line.split("\t") + ["", "", ""])[:4]
            targets[name] = {
                "dir": source_dir,
                "sources": [s for s in sources.split(";") if s],
                "links": [l for l in links.split(";") if l],
            }
    return targets


def is_widget_header(name, widget_dirs):
    if name.startswith("QtWidgets/"):
        return True
    return any(os.path.isfile(os.path.join(d, name)) for d in widget_dirs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--src", required=True)
    parser.add_argument("--targets", required=True)
    parser.add_argument("--widgets", nargs="*", default=[], help="the QtWidgets include folders")
    parser.add_argument("--expect", help="a file of the violations that must be found, one a line "
                                         "(checks the check on a planted tree)")
    args = parser.parse_args()
    src = os.path.abspath(args.src)
    targets = read_targets(args.targets)
    # Only the QtWidgets folder itself: the Qt include root also holds QtCore/… and QtGui/….
    widget_dirs = [d for arg in args.widgets for d in arg.split(";")
                   if d and os.path.basename(os.path.normpath(d)) == "QtWidgets"]
    problems = []

    def target_layer(name):
        t = targets.get(name)
        if not t:
            return None
        rel = os.path.relpath(os.path.join(src, t["dir"]), src)
        return None if rel.startswith("..") else layer_of_path(rel + "/x")

    # Rules files: the sources of every *_rules library and the headers beside them.
    rules_files = set()
    for name, t in targets.items():
        if name.endswith("_rules"):
            for s in t["sources"]:
                full = os.path.join(src, t["dir"], s)
                stem = os.path.splitext(os.path.abspath(full))[0]
                rules_files.update({stem + ".cpp", stem + ".h"})

    for root, dirs, files in os.walk(src):
        dirs.sort()
        for file in sorted(files):
            if not file.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, file)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            layer = layer_of_path(rel)
            if layer is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            is_rules = os.path.abspath(path) in rules_files
            for bracket, name in INCLUDE.findall(text):
                if bracket == "<":
                    if layer[0] in ("calendar", "data") and re.match(r"Q|qt", name):
                        problems.append(f"{rel}: includes <{name}>; src/{layer[0]} uses no Qt")
                    elif is_rules and is_widget_header(name, widget_dirs):
                        problems.append(f"{rel}: rules include the widget header <{name}>")
                    continue
                top = name.split("/")[0]
                if top in ("artwork", "clips"):
                    if rank(layer) < ARTWORK_FROM:
                        problems.append(f"{rel}: includes \"{name}\" (pictures, sounds) below the ui layer")
                    continue
                included = layer_of_path(name)
                if included is None:
                    if "/" in name and not os.path.exists(os.path.join(root, name)):
                        problems.append(f"{rel}: includes \"{name}\", which is in no layer")
                    continue
                if not allowed(layer, included):
                    problems.append(f"{rel}: includes \"{name}\" against the layer direction")
                elif is_rules and included[0] not in ("calendar", "data", "modules"):
                    problems.append(f"{rel}: rules include \"{name}\"; rules use the calendar and data only")

    for name, t in sorted(targets.items()):
        layer = target_layer(name)
        if layer is None:
            continue
        for link in t["links"]:
            if link.startswith("Qt6::") or link.startswith("Qt::"):
                if layer[0] in ("calendar", "data"):
                    problems.append(f"{name}: links {link}; src/{layer[0]} uses no Qt")
                elif name.endswith("_rules") and link.endswith("Widgets"):
                    problems.append(f"{name}: links {link}; rules use no widgets")
                continue
            linked = target_layer(link)
            if linked is None:
                if link == "bramblet_resources" and rank(layer) < ARTWORK_FROM and not name.endswith("_rules"):
                    problems.append(f"{name}: links {link} (pictures) below the ui layer")
                continue
            if not allowed(layer, linked):
                problems.append(f"{name}: links {link} against the layer direction")
            elif name.endswith("_rules") and linked[0] not in ("calendar", "data"):
                if not (linked[0] == "modules" and link.endswith("_rules")):
                    problems.append(f"{name}: links {link}; rules use the calendar and data only")

    if args.expect:
        with open(args.expect, encoding="utf-8") as f:
            expected = [line.strip() for line in f if line.strip() and not line.startswith("#")]
        missed = [e for e in expected if e not in problems]
        unexpected = [p for p in problems if p not in expected]
        for e in missed:
            print("NOT FOUND:", e)
        for p in unexpected:
            print("UNEXPECTED:", p)
        if missed or unexpected:
            return 1
        print(f"all {len(expected)} planted violations found")
        return 0

    for p in problems:
        print("VIOLATION:", p)
    if problems:
        print(f"{len(problems)} violation(s) of calendar <- data <- ui <- host <- modules <- app")
        return 1
    print("layer direction kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
