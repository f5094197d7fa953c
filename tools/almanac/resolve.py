"""One day's notes: the classical activities written as 宜, as 忌, or not at all.

Follows 卷十: collect what the day's good spirits favour and its bad spirits forbid, weigh each
bad spirit by its case clause (weigh.Day.mode), then apply the writing rules of 鋪註條例
(010-73b to 010-77a). The result is in classical activities; folk.py turns it into the program's
words.
"""

from weigh import (ALL, BAL, DE4, HEAVY, MIL, NORMAL, NOT, ONLY, SOFTENED, SOFTENING_SPIRITS, STILL, Day)

# Good spirits whose 宜 list applies when they are present: spirit -> key of Lists.yi.
GOOD = {
    "天德": "德", "月德": "德", "天德合": "德", "月德合": "德", "天恩": "天恩", "天赦": "天赦",
    "母仓": "母仓", "天愿": "天愿", "月恩": "月恩", "四相": "月恩", "时德": "月恩", "阳德": "阳德",
    "阴德": "阳德", "王日": "王日", "官日": "官日", "守日": "官日", "相日": "官日", "民日": "民日",
    "三合": "三合", "临日": "临日", "驿马": "驿马", "天后": "天后", "天马": "天马", "兵福": "兵福",
    "吉期": "吉期", "兵宝": "兵宝", "天巫": "天巫", "福德": "福德", "时阴": "时阴", "天喜": "天喜",
    "天医": "天医", "兵吉": "兵吉", "六合": "六合", "六仪": "六仪", "五富": "五富", "天仓": "天仓",
    "不将": "不将", "要安": "要安", "敬安": "要安", "玉宇": "玉宇", "金堂": "玉宇", "普护": "普护",
    "福生": "普护", "圣心": "普护", "益后": "益后", "续世": "益后", "解神": "解神", "除神": "除神",
    "五合": "五合", "鸣吠": "鸣吠", "鸣吠对": "鸣吠对", "复日": "复日",
}
OFFICER_YI = {"建": "建日", "除": "除日", "满": "满日", "平": "平日", "定": "定日", "执": "执日", "破": "破日",
              "危": "危日", "成": "成日", "收": "收日", "开": "开日", "闭": "闭日"}
# Bad spirits with a 忌 list: spirit -> key of Lists.ji.
BAD = {
    "月建": "月建", "月破": "月破", "平日": "平日", "收日": "收日", "满日": "满日", "天狗": "天狗",
    "闭日": "闭日", "血支": "血支", "劫煞": "劫煞", "灾煞": "灾煞", "月煞": "月煞", "月刑": "月刑",
    "月害": "月害", "月厌": "月厌", "厌对": "厌对", "大时": "大时", "游祸": "游祸", "天吏": "天吏",
    "死气": "死气", "小耗": "小耗", "天贼": "天贼", "四击": "四击", "四耗": "四耗", "四废": "四废",
    "四忌": "四忌", "四穷": "四穷", "五虚": "五虚", "八风": "八风", "五墓": "五墓", "九空": "九空",
    "九坎": "九坎", "土符": "土符", "地囊": "地囊", "兵禁": "兵禁", "大煞": "大煞", "归忌": "归忌",
    "血忌": "血忌", "往亡": "往亡", "复日": "复日", "重日": "重日", "五离": "五离", "八专": "八专",
    "触水龙": "触水龙", "专日": "专日", "伐日": "伐日",
}
# Days on which the whole day is forbidden by a named list of the 月厌 entry (010-48a to 010-49b).
ALL_LISTS = ("大会", "小会", "阴位", "交破", "击冲", "阳破阴冲", "阴道冲阳", "三阴", "俱错", "绝阴", "绝阳")

BUILDING = ["修宫室", "缮城郭", "筑堤防", "修仓库", "鼓铸", "苫盖", "修置产室", "开渠", "穿井", "安碓硙",
            "补垣", "塞穴", "修饰垣墙", "平治道涂", "破屋坏垣"]
# 鋪註條例, the balanced case (010-75a to 010-76b): when the first is not written as 忌, neither
# are the others.
TIES = [
    (["祈福"], ["求嗣"]),
    (["结婚姻"], ["冠带", "纳采问名", "嫁娶", "进人口"]),
    (["嫁娶"], ["冠带", "结婚姻", "纳采问名", "进人口", "般移", "安床"]),
    (["般移"], ["安床"]), (["安床"], ["般移"]),
    (["解除"], ["整容剃头", "整手足甲"]),
    (["兴造动土"], BUILDING), (["竖柱上梁"], BUILDING),
    (["开市"], ["立券交易", "纳财"]), (["纳财"], ["开市", "立券交易"]), (["立券交易"], ["开市", "纳财"]),
    (["开市", "立券交易"], ["开仓库出货财"]),
    (["牧养"], ["纳畜"]), (["纳畜"], ["牧养"]),
]


class Verdict:
    """The outcome for one day, in classical activities, with what led to it."""

    def __init__(self):
        self.yi = []  # in ORDER
        self.ji = []
        self.all_forbidden = False
        self.nothing_forbidden = False
        self.yi_silenced = False  # some favoured activity was not written as 宜
        self.ji_silenced = False  # some forbidden activity was not written as 忌
        self.modes = {}
        self.rules = []


def favoured(day, lists):
    """Activity -> good spirits that favour it on this day, before the writing rules."""
    src = {}

    def add(acts, who):
        for a in acts:
            src.setdefault(a, set()).add(who)

    void_de_yuan = day.present & {"岁薄", "逐阵"} and (day.n, day.stem + day.branch) in ((4, "丙午"), (6, "戊午"))
    for name, key in GOOD.items():
        if name not in day.present:
            continue
        if name in DE4 and day.de_void:
            continue  # 德作建论不作德论
        if void_de_yuan and (name in DE4 or name in ("天赦", "天愿")):
            continue  # 010-48b: 四月丙午六月戊午亦不从德愿所宜
        add(lists.yi[key], name)
        if name == "守日":
            add(lists.yi["守日+"], name)
        if name == "三合":  # 010-15a: 长生 days as 母仓, 帝旺 days as 王日
            if day.branch in "寅申巳亥":
                add(lists.yi["母仓"], "三合")
            elif day.branch in "子午卯酉":
                add(lists.yi["王日"], "三合")
    key = OFFICER_YI[day.officer]
    add(lists.yi[key], key)
    if day.branch in "亥子":
        add(lists.yi["亥子日"], "亥子日")
    for who, seasonal in lists.seasonal.items():
        here = who == OFFICER_YI[day.officer] or (who == "午申日" and day.branch in "午申")
        for months, acts in seasonal:
            if here and day.n in months:
                add(acts, who)
    for who, (acts, partners) in lists.granary.items():
        here = who in day.present or who == OFFICER_YI[day.officer]
        if here and any(p in day.present or p == OFFICER_YI[day.officer] for p in partners):
            add(acts, who)
    return src


def forbidden(day, lists):
    """(spirit, mode, activities) for every bad spirit of the day, after its case clause."""
    out = []

    def take(who, acts, mode, only=None):
        if mode == ONLY:
            acts = [a for a in acts if a in only]
        out.append((who, mode, list(acts)))

    for name, key in BAD.items():
        if name not in day.present:
            continue
        mode, extra = day.mode(name)
        acts = lists.ji[key]
        if name == "月破" and extra == "月破+":
            acts = acts + lists.po_still
        take(name, acts, mode, extra)
    # Good spirits that forbid something of their own (010-8b, 010-10b, 010-21b); 开日 keeps only
    # 伐木 畋猎 取鱼, because 鋪註條例 writes neither 宜 nor 忌 of burial on 开日 (010-76b).
    if day.has(*DE4):
        take("德", lists.ji["德"], NORMAL)
    if "天赦" in day.present:
        take("天赦", lists.ji["天赦"], NORMAL)
    if day.officer == "开":
        take("开日", [a for a in lists.ji["开日"] if a not in ("破土", "安葬", "启攒")], NORMAL)
    for key in (day.stem, day.branch):  # 百忌日: 专忌
        if key in lists.hundred:
            take(key + "日", lists.hundred[key], STILL)
    return out


def decide(n, c, spirits, placement, lists):
    day = Day(n, c, spirits, placement, lists)
    v = Verdict()
    src = favoured(day, lists)
    contrib = forbidden(day, lists)
    v.modes = {who: mode for who, mode, _ in contrib}

    if any(name in day.present for name in ALL_LISTS) or any(mode == ALL for _, mode, _ in contrib):
        v.all_forbidden = True
        v.rules.append("诸事皆忌")
        return v, day

    yi = set(src)

    def drop_yi(acts, why):
        hit = [a for a in acts if a in yi]
        if hit:
            yi.difference_update(hit)
            v.yi_silenced = True
            v.rules.append(why)

    # 鋪註條例: favours that a related 忌 or the day itself cancels (010-74a/b, 010-76b).
    if "天狗" in day.present or day.branch == "寅":
        drop_yi(["祈福", "求嗣"], "天狗寅日不注宜祈福求嗣")
    if day.branch == "卯":
        drop_yi(["开渠"], "卯日不注宜开渠")
    if day.stem == "壬":
        drop_yi(["穿井"], "壬日不注宜穿井")
    if day.officer == "开":
        drop_yi(["破土", "安葬", "启攒"], "开日不注宜破土安葬启攒")
    if any(v.modes.get(x) == NOT for x in ("复日", "重日")):
        drop_yi(["破土", "安葬", "启攒"], "复重日遇德赦六合不注宜")
    if any(v.modes.get(x) == STILL for x in ("四忌", "四穷")):
        drop_yi(["破土", "启攒"], "四忌四穷不注宜破土启攒")
    if day.officer == "建" or day.present & {"土符", "地囊"}:
        drop_yi(["塞穴"], "土府土符地囊不注宜塞穴")
    if day.present & {"岁薄", "逐阵"}:
        drop_yi(lists.ji["月厌"], "岁薄逐阵照月厌所忌删所宜")

    if (n, c) in placement.no_avoid:
        v.nothing_forbidden = True
        v.rules.append("德合赦愿所会诸事不忌")
        v.yi = sorted(yi, key=order_key)
        v.ji_silenced = True
        return v, day

    # 010-74a: on days of 德合赦愿月恩四相时德 the household and trade items are not written as
    # 忌, unless the spirit forbids them 犹忌 or the day is of the 从忌不从宜 kind.
    if day.has(*SOFTENING_SPIRITS):
        softened = []
        for i, (who, mode, acts) in enumerate(contrib):
            if mode in (NORMAL, BAL):
                kept = [a for a in acts if a not in SOFTENED]
                if len(kept) != len(acts):
                    softened.append(who)
                    contrib[i] = (who, mode, kept)
        if softened:
            v.ji_silenced = True
            v.rules.append("德合赦愿月恩四相时德不注忌进人口等(" + "".join(softened) + ")")

    # The balanced case with its ties: what is both favoured and forbidden is written neither way.
    neither = set()
    for i, (who, mode, acts) in enumerate(contrib):
        if mode != BAL:
            continue
        quiet = {a for a in acts if a in yi}
        neither |= quiet
        if "安葬" in yi:
            quiet.add("启攒")
        if "启攒" in yi:
            quiet.add("安葬")
        changed = True
        while changed:
            changed = False
            for first, then in TIES:
                if all(a in quiet or a not in acts for a in first) and any(a in quiet for a in first):
                    new = {a for a in then if a in acts} - quiet
                    if new:
                        quiet |= new
                        changed = True
        contrib[i] = (who, mode, [a for a in acts if a not in quiet])
        v.rules.append(who + "吉凶相抵")

    strong, balanced = set(), set()
    for who, mode, acts in contrib:
        if mode in (NORMAL, HEAVY, STILL, ONLY):
            strong.update(acts)
        elif mode == BAL:
            balanced.update(acts)
        if mode in (NOT, ONLY, BAL):
            v.ji_silenced = True
    ji = strong | (balanced - yi)
    yi -= ji | neither
    if set(src) - yi:
        v.yi_silenced = True
    v.yi = sorted(yi, key=order_key)
    v.ji = sorted(ji, key=order_key)
    return v, day


def order_key(a):
    from activities import ORDER
    return ORDER.index(a)
