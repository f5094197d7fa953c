#!/usr/bin/env python3
"""The user's manual in docs/manual: its page list, and a check of its links.

  tools/manual.py nav      rewrites the page bar (<nav class="pages">) of every page from PAGES
  tools/manual.py check    fails when a page is missing from PAGES or its bar is stale, or when a
                           link or picture points at nothing (also #anchors within the manual)

A page is added by writing docs/manual/NAME.html (copy the frame of an existing page), listing it
in PAGES and running `tools/manual.py nav`. Pictures come from docs/screenshots, which is installed
beside the manual (../screenshots/NAME.png in both places).
"""
import html.parser
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MANUAL = os.path.join(ROOT, "docs", "manual")

PAGES = [
    ("index.html", "入门"),
    ("panel.html", "主面板"),
    ("calendar.html", "万年历"),
    ("notes.html", "每日记事"),
    ("anniversaries.html", "纪念日"),
    ("query.html", "吉日与记事查询"),
    # One page per window family of the daily commands, in the panel's order.
    ("ledger.html", "记账"),
    ("contacts.html", "通讯簿"),
    ("favourites.html", "收藏夹"),
    ("vault.html", "密码箱与备忘录"),
    ("schedule.html", "日程安排与闹钟"),
    ("network.html", "天气、校时与升级"),
    ("settings.html", "设置"),
    ("data.html", "数据备份与还原"),
    ("desktop.html", "快捷方式、帮助与关于"),
]

NAV = re.compile(r'<nav class="pages">.*?</nav>', re.S)


def nav_for(page):
    links = []
    for name, title in PAGES:
        here = ' class="here"' if name == page else ""
        links.append(f'<a href="{name}"{here}>{title}</a>')
    return '<nav class="pages">' + " ".join(links) + "</nav>"


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []
        self.ids = set()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        for key in ("href", "src"):
            if key in attrs:
                self.targets.append(attrs[key])


def pages_on_disk():
    return sorted(f for f in os.listdir(MANUAL) if f.endswith(".html"))


def rewrite_nav():
    for page in pages_on_disk():
        path = os.path.join(MANUAL, page)
        text = open(path, encoding="utf-8").read()
        open(path, "w", encoding="utf-8").write(NAV.sub(lambda _: nav_for(page), text, count=1))


def check():
    problems = []
    listed = {name for name, _ in PAGES}
    parsed = {}
    for page in pages_on_disk():
        text = open(os.path.join(MANUAL, page), encoding="utf-8").read()
        if page not in listed:
            problems.append(f"{page}: not listed in PAGES")
        found = NAV.search(text)
        if not found or found.group(0) != nav_for(page):
            problems.append(f"{page}: page bar out of date (tools/manual.py nav)")
        parser = Links()
        parser.feed(text)
        parsed[page] = parser
    for name in listed - set(parsed):
        problems.append(f"{name}: listed in PAGES but missing")
    for page, parser in parsed.items():
        for target in parser.targets:
            if re.match(r"^[a-z]+:", target):
                continue  # outside the manual (https:, mailto:)
            file, _, anchor = target.partition("#")
            file = file or page
            path = os.path.normpath(os.path.join(MANUAL, file))
            if not os.path.isfile(path):
                problems.append(f"{page}: {target} does not exist")
            elif anchor and file in parsed and anchor not in parsed[file].ids:
                problems.append(f"{page}: {target} names no element")
    for p in problems:
        print(p)
    return not problems


if __name__ == "__main__":
    if sys.argv[1:] == ["nav"]:
        rewrite_nav()
    elif sys.argv[1:] == ["check"]:
        sys.exit(0 if check() else 1)
    else:
        sys.exit(__doc__)
