"""Cross-check of the lists read from 卷十 against 卷十一, which states the same relation by
activity ("祭祀宜天德月德…忌天狗寅日").

The two chapters agree except where EXPECTED says why; any other difference stops the
generator, since it would mean a list was read from the wrong place.
"""

import re

from activities import ALIASES, ORDER, run, tokenize

# Sub-list names used by 卷十一 for the parts of the 卷十 entries.
SUBLISTS = {
    "月建": ("月建", "土府/)忌"), "土府": ("月建", "又为土府专忌"), "月破": ("月破", "大耗/)忌"),
    "大耗": ("月破", "又为大耗忌"), "平日": ("平日(死神", "死神/)忌"), "死神": ("平日(死神", "又为死神忌"),
    "月厌": ("月厌", "地火/)忌"), "地火": ("月厌", "又为地火忌"), "厌对": ("厌对", "招摇/)忌"),
    "招摇": ("厌对", "又为招摇忌"), "大时": ("大时", "咸池/)忌"), "咸池": ("大时", "又为咸池忌"),
    "灾煞": ("劫煞", "劫煞忌"), "天火": ("灾煞", "又为天火忌"), "月煞": ("劫煞", "劫煞忌"),
    "月虚": ("月煞", "又为月虚忌"), "四忌": ("四忌", "六蛇/)忌"), "九坎": ("九坎", "九焦/)忌"),
    "九焦": ("九坎", "又为九焦忌"),
}
GROUP_NAMES = {
    "德": ["天德", "月德", "天德合", "月德合"], "月恩": ["月恩", "四相", "时德"], "官日": ["官日", "守日", "相日"],
    "阳德": ["阳德", "阴德"], "要安": ["要安", "敬安"], "玉宇": ["玉宇", "金堂"], "普护": ["普护", "福生", "圣心"],
    "益后": ["益后", "续世"], "守日+": ["守日"], "土符": ["土符", "地囊"], "复日": ["复日", "重日"],
    "专日": ["专日", "伐日"],
}


EXPECTED = {
    # 卷十 writes "上册进表章(上册受封/上表章同)": the note adds 上表章 (court act, no folk word).
    "上表章 宜", "上表章 忌",
    # 卷十一 "官日守日相日止宜袭爵受封": these favour only 袭爵受封 (010-14a agrees).
    "施恩封拜 宜",
    # The comparison counts 复日's 宜 for 重日 too; only 复日 favours 裁制 (010-64a), as used.
    "裁制 宜",
    # 卷十一 qualifies these with 止忌 (壬日 only 开渠, 卯日 only 穿井, 土府土符地囊 only 补垣).
    "开渠 忌", "穿井 忌", "塞穴 忌",
    # The same day under two names: 卷十 破日, 卷十一 月破.
    "破屋坏垣 宜",
    # Seasonal favours (立冬后立春前, 霜降后立春前, 雨水后立夏前) are read separately.
    "伐木 宜", "畋猎 宜", "取鱼 宜",
    # 开日 (生气) forbids burial in 卷十 but 鋪註條例 writes neither 宜 nor 忌 (010-76b), as 卷十一.
    "破土 忌", "安葬 忌", "启攒 忌",
}


def inverse(lists, book):
    yi, ji = {}, {}
    for key, acts in lists.yi.items():
        for name in GROUP_NAMES.get(key, [key]):
            for a in acts:
                yi.setdefault(a, set()).add(name)
    skip = {"地囊", "重日", "伐日", "灾煞", "月煞", "四穷", "德", "天赦", "开日"}
    for key, acts in lists.ji.items():
        if key in skip or key in SUBLISTS:
            continue
        for name in GROUP_NAMES.get(key, [key]):
            for a in acts:
                ji.setdefault(a, set()).add(name)
    for name, (start, marker) in SUBLISTS.items():
        for a in run(book.after(10, start, marker)):
            ji.setdefault(a, set()).add(name)
    for a in run(book.after(10, "四忌", "四穷又忌")):
        ji.setdefault(a, set()).add("四穷")
    for a in lists.ji["四忌"]:
        ji.setdefault(a, set()).add("四穷")
    for a in lists.ji["开日"]:
        ji.setdefault(a, set()).add("生气")
    for a in lists.ji["德"]:
        ji.setdefault(a, set()).update(GROUP_NAMES["德"] + ["天赦"])
    for key, acts in lists.hundred.items():
        for a in acts:
            ji.setdefault(a, set()).add(key + "日")
    return yi, ji


def spirits_in(text, names):
    out, i = set(), 0
    names = sorted(names, key=len, reverse=True)
    while i < len(text):
        for n in names:
            if text.startswith(n, i):
                out.add(n)
                i += len(n)
                break
        else:
            i += 1
    return out


def compare(book, lists):
    yi, ji = inverse(lists, book)
    names = set()
    for d in (yi, ji):
        for s in d.values():
            names |= s
    names |= {"月空", "生气", "天狗", "寅日", "血支", "血忌"}
    diffs = []
    for entry in book.entries[11]:
        acts, used = tokenize(entry)
        if not acts or used == 0 or entry[used:used + 1] not in ("宜", "忌", "(") or entry.startswith("御用"):
            continue
        body = re.sub(r"\([^)]*\)", "", entry[used:])
        body = body.split("右用事")[0]
        # Conditional additions ("又…并者", "止宜…") and qualified items are not compared.
        body = re.sub("又[^忌]*并者", "", body)
        body = re.sub("止宜[^忌]*", "", body)
        y, _, j = body.partition("忌")
        y = y[1:] if y.startswith("宜") else ""
        j = re.sub("(壬日|卯日)?止忌.*", "", j)
        said_yi, said_ji = spirits_in(y, names), spirits_in(j, names)
        for a in acts:
            mine_yi, mine_ji = yi.get(a, set()), ji.get(a, set())
            for label, said, mine in (("宜", said_yi, mine_yi), ("忌", said_ji, mine_ji)):
                extra, missing = sorted(mine - said), sorted(said - mine)
                if extra or missing:
                    diffs.append(("%s %s" % (a, label), "卷十 only %s; 卷十一 only %s" % (extra, missing)))
    unexpected = [d for d in diffs if d[0] not in EXPECTED]
    if unexpected:
        raise AssertionError("卷十 and 卷十一 differ: %s" % unexpected)
    return len(diffs)
