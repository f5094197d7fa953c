"""Helpers of the table generators: read the input table, write a generated source only when
its text changed."""

import csv
import os
import sys


def read_tsv_argument(argv, usage):
    """The rows (dicts by column) of the tab-separated file named by argv[1], for a generator
    called as PROGRAM INPUT OUTPUT; None, after printing `usage`, for any other call."""
    if len(argv) != 3:
        sys.stderr.write(usage)
        return None
    with open(argv[1], encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
