#!/usr/bin/env python3
"""Derives the almanac table (宜 and 忌 for each solar-month branch and cycle day).

Usage: derive_almanac_table.py DATA_DIR OUT_CPP OUT_TSV

DATA_DIR is data/almanac: chapters of the 1740 manual 欽定協紀辨方書 (see its README.md) with
the map of its activities to the program's folk words. The derivation follows the book's own
method (卷十 preface, 鋪註條例):

  1. place the spirits of each (month, day)               spirits.py, checked against the
                                                           month headers and 717 day headings;
  2. read what each spirit favours and forbids            weigh.Lists, from the text of 卷十,
                                                           checked against 卷十一 (crosscheck.py);
  3. weigh good against bad spirits by the case clauses   weigh.Day, resolve.decide;
  4. write the activities in the book's order, as folk    folk.Writer.
     words.

When more of the program's activity words are forbidden than are favoured or left open, the
line is written in the almanac's short form, 宜 "….余事勿取" and 忌 "诸事不宜" (the book's own
余事皆忌, 010-69a): the book's full lists forbid nearly everything on such days, and listing
forty words would bury the few that are allowed. The explicit lists stay in OUT_TSV.

Where the rules leave one half of a line empty without having emptied it on purpose, the day
officer's own 宜 or 忌 of 卷十 (建日 … 闭日 entries) fills it; otherwise an empty half is "无".
A day that the book forbids entirely reads 宜 "无", 忌 "诸事不宜".

Line k (1-based) is month branch (k-1) div 60 (0 = 子 month, from 大雪) and cycle day
(k-1) mod 60 (0 = 甲子). OUT_CPP is the table as C++ source; OUT_TSV records how each line was
obtained.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from generated_file import write_if_changed  # noqa: E402

from activities import folk_map
from classical import BRANCHES, Book, cycle_name
from crosscheck import compare
from folk import VOCABULARY, Writer
from resolve import OFFICER_YI, decide
from spirits import Placement, spirits_on, verify
from weigh import Lists

# Two lines are fixed by the program's requirements and replace the derived ones.
FIXED_LINES = {
    1: ("交易.进人口.祭祀.沐浴.捕捉.入殓.除服.成服.安葬.谢土.启攒.修坟", "斋醮.入宅.修造.动土.破土"),
    720: ("祭祀.沐浴.余事勿取", "诸事不宜"),
}
OFFICER_JI = {"建": "月建", "破": "月破", "平": "平日", "收": "收日", "满": "满日", "闭": "闭日", "开": "开日"}


def fill_half(words, other, silent, officer_words, half, stats, notes):
    """An empty half: the day officer's own words where the rules said nothing, else "无"."""
    if words:
        return words
    if silent:
        words = [w for w in officer_words if w not in other]
        if words:
            stats["fallback " + half] += 1
            notes.append(half + "取建除本义")
            return words
    stats["无 " + half] += 1
    return ["无"]


def derive(data_dir):
    book = Book(data_dir)
    positions, headings = verify(book)
    placement = Placement(book)
    lists = Lists(book)
    compare(book, lists)
    fmap = folk_map(data_dir)
    writer = Writer(book, fmap, lists)
    lines, report = [], []
    core = writer.core_words()
    stats = {"short form": 0, "fallback 宜": 0, "fallback 忌": 0, "无 宜": 0, "无 忌": 0, "诸事不宜": 0, "fixed": 0}
    for k in range(720):
        mb, c = k // 60, k % 60
        n = (mb - 2) % 12 + 1
        verdict, day = decide(n, c, spirits_on(n, c, placement), placement, lists)
        yi, ji, notes = writer.line(verdict, day)
        explicit = (".".join(yi), ".".join(ji))
        open_words = [w for w in core if w not in yi and w not in ji]
        if sum(w in core for w in ji) > sum(w in core for w in yi) + len(open_words):
            yi, ji = yi + ["余事勿取"], ["诸事不宜"]
            stats["short form"] += 1
            notes.append("简写: 余事勿取/诸事不宜")
        if verdict.all_forbidden:
            stats["诸事不宜"] += 1
        else:
            yi = fill_half(yi, ji, not verdict.yi_silenced, writer.words(lists.yi[OFFICER_YI[day.officer]]),
                           "宜", stats, notes)
            officer_ji = lists.ji[OFFICER_JI[day.officer]] if day.officer in OFFICER_JI else []
            ji = fill_half(ji, yi, not verdict.ji_silenced, writer.words(officer_ji), "忌", stats, notes)
        text = (".".join(yi), ".".join(ji))
        if k + 1 in FIXED_LINES:
            notes.append("fixed line; derived: " + text[0] + " / " + text[1])
            text = FIXED_LINES[k + 1]
            stats["fixed"] += 1
        for half in text:
            for w in half.split("."):
                if w not in VOCABULARY:
                    raise AssertionError("line %d: %s is not a program word" % (k + 1, w))
        lines.append(text)
        bad = ["%s:%s" % (who, mode) for who, mode in sorted(verdict.modes.items())]
        report.append([str(k + 1), BRANCHES[mb] + "月", cycle_name(c), day.officer + "日",
                       " ".join(sorted(day.present)), " ".join(bad), "; ".join(verdict.rules + notes),
                       explicit[0], explicit[1], text[0], text[1]])
    used = {w for yi, ji in lines for half in (yi, ji) for w in half.split(".")}
    stats["words used"] = len(used)
    return lines, report, stats, (positions, headings)


def write_cpp(path, lines):
    out = ["// generated by tools/almanac/derive_almanac_table.py, from data/almanac/; do not edit",
           "// 宜 TAB 忌 for each solar-month branch (子 first) and cycle day (甲子 first).",
           "#include \"calendar/tables/AlmanacTable.h\"", "", "namespace bramblet::calendar::tables {", "",
           "const char* const kAlmanacTableText ="]
    for i, (yi, ji) in enumerate(lines):
        end = ";" if i == len(lines) - 1 else ""
        sep = "" if i == len(lines) - 1 else "\\r\\n"
        out.append('    "%s\\t%s%s"%s' % (yi, ji, sep, end))
    out += ["", "} // namespace bramblet::calendar::tables", ""]
    write_if_changed(path, "\n".join(out))


def write_tsv(path, report):
    head = ["line", "month", "day", "officer", "spirits", "forbidding spirits:mode", "rules applied",
            "宜 (all words)", "忌 (all words)", "宜 (table)", "忌 (table)"]
    write_if_changed(path, "\n".join("\t".join(r) for r in [head] + report) + "\n")


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    lines, report, stats, checks = derive(argv[1])
    write_cpp(argv[2], lines)
    write_tsv(argv[3], report)
    print("placements checked: %d month positions, %d day headings" % checks)
    print("lines: 720; " + ", ".join("%s %d" % kv for kv in stats.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
