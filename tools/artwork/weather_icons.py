#!/usr/bin/env python3
"""Draws the 32 weather icons of the weather window as SVG (resources/icons/weather).

The numbers are the weather service's icon numbers, which follow the Chinese national list of
weather phenomena: 0 晴 … 31 强沙尘暴; 32, the blank icon, has no picture. Every icon is put
together from the same few parts (sun, cloud, drops, flakes, hail, bolt, fog, dust), on the 32 grid of the
house style and with its palette and stroke widths (tools/artwork/lint.py checks them).

Usage: weather_icons.py OUTPUT_DIR
"""
import os
import sys

DEFS = """  <defs>
    <linearGradient id="sun" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#fff1b0"/>
      <stop offset="1" stop-color="#f5c324"/>
    </linearGradient>
    <linearGradient id="cloud" x1="0" y1="0" x2="0.6" y2="1">
      <stop offset="0" stop-color="#ffffff"/>
      <stop offset="1" stop-color="#c5cbd4"/>
    </linearGradient>
    <linearGradient id="dark" x1="0" y1="0" x2="0.6" y2="1">
      <stop offset="0" stop-color="#c5cbd4"/>
      <stop offset="1" stop-color="#6a7482"/>
    </linearGradient>
    <linearGradient id="bolt" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fff1b0"/>
      <stop offset="1" stop-color="#ffe066"/>
    </linearGradient>
    <linearGradient id="dust" x1="0" y1="0" x2="0.6" y2="1">
      <stop offset="0" stop-color="#f0cfa4"/>
      <stop offset="1" stop-color="#b47a3e"/>
    </linearGradient>
  </defs>
"""


def sun(cx, cy, r):
    rays = []
    for i in range(8):
        import math
        a = math.pi / 4 * i
        x1, y1 = cx + (r + 2) * math.cos(a), cy + (r + 2) * math.sin(a)
        x2, y2 = cx + (r + 4.5) * math.cos(a), cy + (r + 4.5) * math.sin(a)
        rays.append(f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}"/>')
    return (f'  <g stroke="#ef8c1f" stroke-width="2" stroke-linecap="round">{"".join(rays)}</g>\n'
            f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#sun)" stroke="#9a5410" stroke-width="2"/>\n')


def cloud(dx=0, dy=0, fill="cloud"):
    """A cloud whose flat bottom runs from (8, 21) to (24.5, 21), moved by (dx, dy)."""
    line = "#3d4451" if fill in ("dark", "dust") else "#6a7482"
    if fill == "dust":
        line = "#6e4520"
    path = ("M8 21 H24.5 A4.5 4.5 0 0 0 25.8 12.2 A7 7 0 0 0 12.4 10.2 A5.4 5.4 0 0 0 8 21 Z")
    return (f'  <g transform="translate({dx} {dy})"><path d="{path}" fill="url(#{fill})" '
            f'stroke="{line}" stroke-width="2" stroke-linejoin="round"/></g>\n')


def drops(xs, y=23, length=5, colour="#3a78c8", width="2"):
    lines = "".join(f'<line x1="{x}" y1="{y}" x2="{x - 1.5}" y2="{y + length}"/>' for x in xs)
    return f'  <g stroke="{colour}" stroke-width="{width}" stroke-linecap="round">{lines}</g>\n'


def flake(cx, cy, r=2.5):
    import math
    lines = []
    for i in range(3):
        a = math.pi / 3 * i + math.pi / 2
        lines.append(f'<line x1="{cx - r * math.cos(a):.1f}" y1="{cy - r * math.sin(a):.1f}" '
                     f'x2="{cx + r * math.cos(a):.1f}" y2="{cy + r * math.sin(a):.1f}"/>')
    return f'  <g stroke="#1f4a85" stroke-width="1.5" stroke-linecap="round">{"".join(lines)}</g>\n'


def flakes(points, r=2.5):
    return "".join(flake(x, y, r) for x, y in points)


def hail(points):
    return "".join(f'  <circle cx="{x}" cy="{y}" r="1.6" fill="#ffffff" stroke="#1f4a85" stroke-width="1"/>\n'
                   for x, y in points)


def bolt(dx=0):
    return (f'  <path transform="translate({dx} 0)" d="M15 19 L11 26 H14.5 L12.5 31 L19.5 23.5 H16 L18 19 Z" '
            'fill="url(#bolt)" stroke="#9c7608" stroke-width="1.5" stroke-linejoin="round"/>\n')


def fog():
    rows = [(5, 8, 22), (4, 13, 24), (7, 18, 20), (5, 23, 22)]
    lines = "".join(f'<line x1="{x}" y1="{y}" x2="{x + w}" y2="{y}"/>' for x, y, w in rows)
    return f'  <g stroke="#98a1ae" stroke-width="2.5" stroke-linecap="round">{lines}</g>\n'


def dust_dots(points):
    return "".join(f'  <circle cx="{x}" cy="{y}" r="1.2" fill="#b47a3e"/>\n' for x, y in points)


def sand_waves(rows, colour="#b47a3e"):
    out = []
    for y in rows:
        out.append(f'<path d="M4 {y} Q8 {y - 3} 12 {y} T20 {y} T28 {y}" fill="none"/>')
    return f'  <g stroke="{colour}" stroke-width="2" stroke-linecap="round">{"".join(out)}</g>\n'


def rain_cloud(intensity, fill="cloud"):
    """A cloud with rain; intensity 1..6 (小, 中, 大, 暴, 大暴, 特大暴)."""
    xs = {1: [12, 20], 2: [10, 16, 22], 3: [9, 14, 19, 24], 4: [8, 12, 16, 20, 24],
          5: [8, 12, 16, 20, 24], 6: [7, 11, 15, 19, 23, 27]}[intensity]
    length = {1: 3.5, 2: 4.5, 3: 5.5, 4: 6, 5: 6.5, 6: 6.5}[intensity]
    width = "2.5" if intensity >= 4 else "2"
    colour = "#1f4a85" if intensity >= 5 else "#3a78c8"
    return cloud(0, -4, fill) + drops(xs, 21, length, colour, width)


def rain_to(low, high):
    """Rain growing from one intensity to the next: short drops left, long drops right."""
    xs_low = [9, 13] if low < 3 else [8, 11, 14]
    xs_high = [18, 22, 26] if high < 4 else [17, 20, 23, 26]
    fill = "dark" if high >= 4 else "cloud"
    colour = "#1f4a85" if high >= 5 else "#3a78c8"
    return (cloud(0, -4, fill) + drops(xs_low, 21, 3.5, "#3a78c8", "2") +
            drops(xs_high, 21, 3 + high, colour, "2.5" if high >= 4 else "2"))


def snow_cloud(intensity):
    points = {1: [(16, 26)], 2: [(11, 25), (21, 25)], 3: [(9, 24), (16, 28), (23, 24)],
              4: [(8, 24), (14, 28), (20, 24), (26, 28)]}[intensity]
    return cloud(0, -4, "dark" if intensity >= 4 else "cloud") + flakes(points, 2.8 if intensity >= 3 else 3)


def snow_to(low, high):
    small = [(9, 25)] if low == 1 else [(8, 24), (13, 28)]
    big = [(19, 25), (25, 28)] if high <= 3 else [(18, 24), (23, 28), (28, 24)]
    return cloud(0, -4, "dark" if high >= 4 else "cloud") + flakes(small, 2) + flakes(big, 3)


def shower(extra):
    return sun(9, 8, 4.5) + cloud(2, -3) + extra


ICONS = {
    0: ("晴", sun(16, 16, 7)),
    1: ("多云", sun(10, 10, 5) + cloud(1, 4)),
    2: ("阴", cloud(-3, -5, "cloud") + cloud(1, 4, "dark")),
    3: ("阵雨", shower(drops([14, 20, 26], 22, 5))),
    4: ("雷阵雨", cloud(0, -4, "dark") + drops([9, 25], 21, 5) + bolt()),
    5: ("雷阵雨伴有冰雹", cloud(0, -4, "dark") + bolt(-2) + hail([(8, 24), (23, 25), (27, 29)])),
    6: ("雨夹雪", cloud(0, -4) + drops([10, 22], 21, 5) + flakes([(16, 26)], 3)),
    7: ("小雨", rain_cloud(1)),
    8: ("中雨", rain_cloud(2)),
    9: ("大雨", rain_cloud(3)),
    10: ("暴雨", rain_cloud(4, "dark")),
    11: ("大暴雨", rain_cloud(5, "dark")),
    12: ("特大暴雨", rain_cloud(6, "dark")),
    13: ("阵雪", shower(flakes([(15, 26), (23, 26)], 3))),
    14: ("小雪", snow_cloud(1)),
    15: ("中雪", snow_cloud(2)),
    16: ("大雪", snow_cloud(3)),
    17: ("暴雪", snow_cloud(4)),
    18: ("雾", fog()),
    19: ("冻雨", cloud(0, -4) + drops([10, 16, 22], 20, 4.5) +
         '  <path d="M5 29 H27" stroke="#2a98aa" stroke-width="2.5" stroke-linecap="round"/>\n'
         '  <path d="M9 29 V31 M16 29 V31.5 M23 29 V31" stroke="#5cc3d1" stroke-width="1.5" stroke-linecap="round"/>\n'),
    20: ("沙尘暴", cloud(0, -4, "dust") + sand_waves([25, 30])),
    21: ("小到中雨", rain_to(1, 2)),
    22: ("中到大雨", rain_to(2, 3)),
    23: ("大到暴雨", rain_to(3, 4)),
    24: ("暴雨到大暴雨", rain_to(4, 5)),
    25: ("大暴雨到特大暴雨", rain_to(5, 6)),
    26: ("小到中雪", snow_to(1, 2)),
    27: ("中到大雪", snow_to(2, 3)),
    28: ("大到暴雪", snow_to(3, 4)),
    29: ("浮尘", sun(16, 12, 5.5) + dust_dots([(6, 24), (11, 27), (16, 23), (21, 28), (26, 24), (9, 20), (24, 19)])),
    30: ("扬沙", sand_waves([12, 19, 26])),
    31: ("强沙尘暴", cloud(0, -4, "dust") + sand_waves([24, 29], "#6e4520") +
         dust_dots([(6, 20), (27, 20), (16, 31)])),
}
# 32 is the blank icon: no picture at all.


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for number, (name, body) in ICONS.items():
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
               f"  <!-- {number}: {name} -->\n" + DEFS + body + "</svg>\n")
        with open(os.path.join(out, f"weather-{number:02d}.svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(svg)


if __name__ == "__main__":
    main()
