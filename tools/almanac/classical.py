"""Reading the almanac manual's chapters in data/almanac.

The chapters are the simplified-character copy of the 1740 manual (see data/almanac/README.md).
This module only turns them into searchable text and names the cyclical basics; the placement and
weighing rules live in spirits.py and weigh.py.
"""

import os
import re

STEMS = "甲乙丙丁戊己庚辛壬癸"
BRANCHES = "子丑寅卯辰巳午未申酉戌亥"
MONTH_NAMES = ["正月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"]
OFFICERS = "建除满平定执破危成收开闭"  # in branch order from the month branch (卷四 004-3b)


def cycle_name(c):
    return STEMS[c % 10] + BRANCHES[c % 12]


def cycle_index(name):
    s, b = STEMS.index(name[0]), BRANCHES.index(name[1])
    for c in range(60):
        if c % 10 == s and c % 12 == b:
            return c
    raise ValueError("no such cycle day: " + name)


def month_branch(n):
    """Branch index of solar month n (1 = 寅 month, from 立春, … 12 = 丑 month)."""
    return (n + 1) % 12


def season(n):
    """0 spring (寅卯辰), 1 summer, 2 autumn, 3 winter (亥子丑)."""
    return (n - 1) // 3


def month_group(n):
    """'孟' for 寅申巳亥 months, '仲' for 子午卯酉, '季' for 辰戌丑未."""
    return "孟仲季"[(n - 1) % 3]


def officer(n, branch):
    return OFFICERS[(branch - month_branch(n)) % 12]


class Book:
    """The chapters of data/almanac/simp, each joined into one line of running text per entry.

    A line that starts in the first column of the transcription starts a new entry (a spirit
    name in 卷十, an activity in 卷十一); page marks, line ends and indentation are dropped.
    """

    FILES = {
        4: "juan04-yili2.txt", 5: "juan05-yili3.txt", 6: "juan06-yili4.txt", 7: "juan07-yili5.txt",
        10: "juan10-yiji.txt", 11: "juan11-yongshi.txt", 35: "juan35-fulu.txt",
    }

    def __init__(self, data_dir):
        self.dir = data_dir
        self.entries = {}
        self.text = {}
        for juan, name in self.FILES.items():
            self.entries[juan] = self._join(os.path.join(data_dir, "simp", name))
            self.text[juan] = "".join(self.entries[juan])
        for n in range(1, 13):
            path = os.path.join(data_dir, "simp", "juan%02d-yuebiao%02d.txt" % (19 + n, n))
            self.entries[100 + n] = self._join(path)
            self.text[100 + n] = "".join(self.entries[100 + n])

    @staticmethod
    def _join(path):
        entries, current = [], []
        with open(path, encoding="utf-8") as f:
            for line in f.read().split("\n"):
                if line.startswith("#"):
                    continue
                line = re.sub(r"<pb:[^>]*>", "", line).replace("¶", "")
                if line.strip("\u3000 ") == "":
                    continue
                if not line.startswith("\u3000") and current:
                    entries.append("".join(current))
                    current = []
                current.append(line.lstrip("\u3000 "))
        if current:
            entries.append("".join(current))
        return entries

    def entry(self, juan, start):
        """The one entry of a chapter that begins with `start`."""
        found = [e for e in self.entries[juan] if e.startswith(start)]
        if len(found) != 1:
            raise LookupError("卷%d: %d entries start with %s" % (juan, len(found), start))
        return found[0]

    def after(self, juan, start, marker):
        """The text that follows `marker` inside the entry that begins with `start`.

        The rule part of an entry comes before the compilers' discussion, which opens with 按 and
        often quotes older, rejected rules; the marker is looked for in the rule part first.
        """
        e = self.entry(juan, start)
        rule_part = e[:e.find("按")] if "按" in e else e
        for text in (rule_part, e):
            i = text.find(marker)
            if i >= 0:
                if text.find(marker, i + 1) >= 0:
                    raise LookupError("卷%d %s: marker %s is ambiguous" % (juan, start, marker))
                return e[i + len(marker):]
        raise LookupError("卷%d %s: marker %s not found" % (juan, start, marker))

    def quote(self, juan, fragment):
        """Checks that `fragment` occurs in the chapter and returns it."""
        if fragment not in self.text[juan]:
            raise LookupError("卷%d does not contain %s" % (juan, fragment))
        return fragment


def month_day_lists(fragment):
    """Parses text such as "正月甲戌二月乙酉四月丁巳己巳" into {(month, cycle)}.

    Every cycle-day name following a month name belongs to that month, up to the next month name;
    the reading 己/巳 follows the position (stem first, branch second), which also repairs the
    transcription's 己/巳 confusion.
    """
    result = set()
    month = None
    i = 0
    names = sorted(MONTH_NAMES, key=len, reverse=True)
    while i < len(fragment):
        for m in names:
            if fragment.startswith(m, i):
                month = MONTH_NAMES.index(m) + 1
                i += len(m)
                break
        else:
            a, b = fragment[i], fragment[i + 1:i + 2]
            a = "己" if a == "巳" else a
            b = "巳" if b == "己" else b
            if month is None or a not in STEMS or not b or b not in BRANCHES:
                raise ValueError("cannot read month list at: " + fragment[i:i + 8])
            result.add((month, cycle_index(a + b)))
            i += 2
    return result
