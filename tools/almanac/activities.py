"""The manual's activities (用事) and the program's folk words for them.

ORDER is the order of 卷十一 (御用, 民用 and 通书 lists merged, 011-1b to 011-5a), which the
writing rules (鋪註條例, 010-73b) prescribe for a day's notes; three activities named only in
卷十 are placed beside their nearest relatives. 开渠穿井 and 补垣塞穴 are kept as two activities
each because the book treats their halves separately (011-22a, 010-76b).
"""

import csv
import os

ORDER = [
    "祭祀", "祈福", "求嗣", "安神", "修祠宇", "上册进表章", "上表章", "陈词讼", "颁诏", "覃恩肆赦",
    "施恩封拜", "袭爵受封", "诏命公卿招贤", "举正直", "施恩惠恤孤惸", "宣政事", "布政事",
    "行惠爱雪冤枉缓刑狱", "庆赐赏贺", "宴会", "入学", "冠带", "行幸遣使", "安抚边境", "选将训兵",
    "出师", "上官赴任", "临政亲民", "结婚姻", "纳采问名", "嫁娶", "进人口", "般移", "远回", "安床",
    "解除", "沐浴", "整容剃头", "整手足甲", "求医疗病", "疗目", "针刺", "裁制", "营建宫室", "修宫室",
    "缮城郭", "筑堤防", "兴造动土", "竖柱上梁", "修仓库", "鼓铸", "苫盖", "经络", "酝酿", "开市",
    "立券交易", "纳财", "开仓库出货财", "修置产室", "开渠", "穿井", "安碓硙", "补垣", "塞穴", "扫舍宇",
    "修饰垣墙", "平治道涂", "破屋坏垣", "伐木", "捕捉", "畋猎", "取鱼", "乘船渡水", "栽种", "牧养",
    "纳畜", "破土", "安葬", "启攒", "修筑园圃", "运谋算画计策",
]

# Names in the text that stand for one or more entries of ORDER: the book's own equivalents
# (011-6b 上册受封同, 011-10b 会亲友同, …), its shorthand 宣布政事 (010-73b), and three
# transcription faults noted in data/almanac/README.md §6.3.
ALIASES = {
    "开渠穿井": ["开渠", "穿井"], "补垣塞穴": ["补垣", "塞穴"], "宣布政事": ["宣政事", "布政事"],
    "上册受封": ["上册进表章"], "会亲友": ["宴会"], "出行": ["行幸遣使"], "移徙": ["般移"],
    "裁衣": ["裁制"], "修造动土": ["兴造动土"], "修造": ["兴造动土"], "疗病": ["求医疗病"],
    "剃头": ["整容剃头"], "上官": ["上官赴任"], "开仓库": ["开仓库出货财"], "出货财": ["开仓库出货财"],
    "求医疗目": ["求医疗病", "疗目"],  # 010-37b lost characters: 卷十一 puts 闭日 under both
    "置产室": ["修置产室"],  # 010-45b, 月害 (011-21b lists it under 修置产室)
    "补捉": ["捕捉"],  # 010-35a typo
}

GROUPS = {
    "军事": ["安抚边境", "选将训兵", "出师"],
}


def tokenize(text):
    """Reads a run of activity names from the start of `text`.

    Returns (activities, consumed characters). Small-type notes "(…/…)" inside the run are
    skipped. The run ends at the first character that starts no activity name.
    """
    names = sorted(set(ORDER) | set(ALIASES), key=len, reverse=True)
    acts, i = [], 0
    while i < len(text):
        if text[i] == "(":
            j = text.find(")", i)
            if j < 0:
                break
            i = j + 1
            continue
        for name in names:
            if text.startswith(name, i):
                acts.extend(ALIASES.get(name, [name]))
                i += len(name)
                break
        else:
            break
    # A note at the very end belongs to the following text, not to the run.
    return acts, i


def run(text):
    acts, used = tokenize(text)
    if not acts:
        raise ValueError("no activity at: " + text[:20])
    return acts


def trad_to_simp_map(data_dir):
    """Character map from the traditional copy to the simplified copy of the chapters.

    The two copies match character for character (README §8), so the map is read off them.
    """
    mapping = {}
    for name in sorted(os.listdir(os.path.join(data_dir, "trad"))):
        with open(os.path.join(data_dir, "trad", name), encoding="utf-8") as f:
            trad = f.read()
        with open(os.path.join(data_dir, "simp", name), encoding="utf-8") as f:
            simp = f.read()
        if len(trad) != len(simp):
            raise ValueError("copies differ in length: " + name)
        for a, b in zip(trad, simp):
            if a != b:
                mapping.setdefault(a, b)
    return mapping


def folk_map(data_dir):
    """Classical activity (simplified, as in ORDER) -> folk words, from activity-map.tsv.

    The map's variants are first normalised with variant-map.tsv, as the simplified copy was.
    """
    t2s = trad_to_simp_map(data_dir)
    variants = {}
    with open(os.path.join(data_dir, "variant-map.tsv"), encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            variants[row["variant"]] = row["standard"]
    result = {}
    with open(os.path.join(data_dir, "activity-map.tsv"), encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            name = "".join(t2s.get(variants.get(c, c), variants.get(c, c)) for c in row["classical"])
            if row["folk"]:
                result[name] = row["folk"].split(".")
    return result
