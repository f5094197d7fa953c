"""What each spirit favours and forbids (卷十), and how the book weighs them on one day.

The activity lists are read from the text of 卷十: each list is the run of activity names that
follows a marker inside a spirit's entry (for example the text after "月破(大耗/)忌"). The case
clauses of the entries (与X并…, 从X论, 凡所忌者则不注宜…) are written out below as code, each with
its page; they decide, per bad spirit and day, one of these modes:

  NORMAL  如常例: the spirit's list is forbidden and wins over what good spirits favour
          (softened on days of 德合赦愿月恩四相时德 for the household and trade items, 010-74a);
  HEAVY   如常例 stated for a day that has 德 (the 从忌不从宜 grade), or 从…所忌 of the 月厌 entry:
          as NORMAL, not softened;
  STILL   犹忌 / 专忌: forbidden whatever good spirits are present;
  ONLY    止忌…余皆不忌: only the named activities stay forbidden;
  BAL     凡所忌者则不注宜所宜者亦不注忌 (吉凶相抵): an activity both favoured and forbidden is
          written neither way; the tie rules of 鋪註條例 (010-75a to 010-76b) spread this;
  NOT     则不忌: the spirit forbids nothing that day;
  ALL     诸事皆忌: the whole day is forbidden.
"""

from activities import GROUPS, run, tokenize
from classical import BRANCHES, STEMS, cycle_name, month_branch, month_group, officer, season

NORMAL, HEAVY, STILL, ONLY, BAL, NOT, ALL = "NORMAL", "HEAVY", "STILL", "ONLY", "BAL", "NOT", "ALL"
DE4 = ("天德", "月德", "天德合", "月德合")
MIL = GROUPS["军事"]
MIL_MED = MIL + ["求医疗病"]
# 010-74a: on days of these good spirits the household and trade items are not written as 忌.
SOFTENING_SPIRITS = DE4 + ("天赦", "天愿", "月恩", "四相", "时德")
SOFTENED = ["进人口", "安床", "经络", "酝酿", "开市", "立券交易", "纳财", "开仓库出货财"]
# Seasons named in the entries, as whole solar months (立冬后立春前 = 亥子丑 months exactly;
# 霜降 and 雨水 fall in the middle of the 戌 and 寅 months, whose halves cannot be told apart
# in a month × day table: those months are left out).
WINTER = (10, 11, 12)  # 立冬后立春前
HUNTING = (10, 11, 12)  # 霜降后立春前
FISHING = (2, 3)  # 雨水后立夏前


class Lists:
    """The 宜 and 忌 lists of 卷十, read from the text."""

    def __init__(self, book):
        def r(start, marker):
            return run(book.after(10, start, marker))

        self.yi = {
            "德": r("天德", "月德合宜"),  # 010-8a, 天德 月德 天德合 月德合
            "天恩": r("天恩", "天恩宜"), "天赦": r("天赦", "天赦宜"), "母仓": r("母仓", "母仓宜"),
            "天愿": r("天愿", "天愿宜"), "月恩": r("月恩", "时德宜"), "阳德": r("阳德", "阴德宜"),
            "王日": r("王日", "王日宜"), "官日": r("官日", "相日宜"), "守日+": r("官日", "守日又宜"),
            "民日": r("民日", "民日宜"), "三合": r("三合", "三合宜"), "临日": r("临日", "临日宜"),
            "驿马": r("驿马", "天后/)宜"), "天后": r("驿马", "又为天后宜"), "天马": r("天马", "天马宜"),
            "建日": r("建日", "兵福/)宜"), "兵福": r("建日", "又为兵福宜"),
            "除日": r("除日", "兵宝/)宜"), "吉期": r("除日", "又为吉期宜"), "兵宝": r("除日", "又为兵宝宜"),
            "满日": r("满日(天巫", "福德/)宜"), "天巫": r("满日(天巫", "又为天巫宜"),
            "福德": r("满日(天巫", "又为福德宜"), "平日": r("平日宜", "平日宜"),
            "定日": r("定日", "时阴/)宜"), "时阴": r("定日", "又为时阴宜"), "执日": r("执日", "执日宜"),
            "破日": r("破日", "破日宜"), "危日": r("危日", "危日宜"), "成日": r("成日", "天医/)宜"),
            "天喜": r("成日", "又为天喜宜"), "天医": r("成日", "乂为天医宜"), "收日": r("收日宜", "收日宜"),
            "开日": r("开日", "生气/)宜"), "闭日": r("闭日宜", "闭日宜"), "兵吉": r("兵吉", "兵吉宜"),
            "六合": r("六合", "六合宜"), "六仪": r("六仪", "六仪宜"), "五富": r("五富", "五富宜"),
            "天仓": r("天仓", "天仓宜"), "不将": r("不将", "不将宜"), "要安": r("要安", "敬安宜"),
            "玉宇": r("玉宇", "金堂宜"), "普护": r("普护", "圣心宜"), "益后": r("益后", "续世宜"),
            "解神": r("解神", "解神宜"), "除神": r("除神", "除神宜"), "五合": r("五合", "五合宜"),
            "鸣吠": r("鸣吠宜", "鸣吠宜"), "鸣吠对": r("鸣吠对", "鸣吠对宜"),
            "亥子日": r("亥子日", "亥子日宜"), "午申日": r("午申日", "立冬后立春前宜"),
            "复日": r("复日", "复日又宜"),
        }
        # Seasonal items of 执 危 收 (010-19b, 010-20a, 010-21a).
        self.seasonal = {
            "执日": [(HUNTING, r("执日", "霜降后立春前宜")), (FISHING, r("执日", "雨水后立夏前宜"))],
            "危日": [(WINTER, r("危日", "立冬后立春前宜")), (HUNTING, r("危日", "霜降后立春前宜")),
                   (FISHING, r("危日", "雨水后立夏前宜"))],
            "收日": [(HUNTING, r("收日宜", "霜降后立春前宜")), (FISHING, r("收日宜", "雨水后立夏前宜"))],
            "午申日": [(WINTER, self.yi.pop("午申日"))],
        }
        # 修仓库 only together with the named spirits (010-10b, 21a, 22b, 23a, 23b).
        self.granary = {
            "母仓": (r("母仓", "与月恩四相开日并宜"), ("月恩", "四相", "开日")),
            "收日": (r("收日宜", "与月恩四相时德并宜"), ("月恩", "四相", "时德")),
            "六合": (r("六合", "与月恩四相时德并宜"), ("月恩", "四相", "时德")),
            "五富": (r("五富", "与月恩四相时德并宜"), ("月恩", "四相", "时德")),
            "天仓": (r("天仓", "与月恩四相开日并宜"), ("月恩", "四相", "开日")),
        }
        lists = {
            "月建": r("月建", "土府/)忌") + r("月建", "又为土府专忌"),
            "月破": r("月破", "大耗/)忌") + r("月破", "又为大耗忌"),
            "平日": r("平日(死神", "死神/)忌") + r("平日(死神", "又为死神忌"),
            "收日": r("收日忌", "收日忌"), "满日": r("满日(天狗", "天狗/)忌"),
            "天狗": r("满日(天狗", "又为天狗忌"), "闭日": r("闭日(血支", "血支/)忌"),
            "血支": r("闭日(血支", "又为血支专忌"), "劫煞": r("劫煞", "劫煞忌"),
            "月刑": r("月刑", "月刑忌"), "月害": r("月害", "月害忌"),
            "月厌": r("月厌", "地火/)忌") + r("月厌", "又为地火忌"),
            "厌对": r("厌对", "招摇/)忌") + r("厌对", "又为招摇忌"),
            "大时": r("大时", "咸池/)忌") + r("大时", "又为咸池忌"), "游祸": r("游祸", "游祸忌"),
            "天吏": r("天吏", "致死/)忌"), "死气": r("死气", "死气忌"), "小耗": r("小耗", "小耗忌"),
            "天贼": r("天贼", "天贼忌"), "四击": r("四击", "四击忌"), "四耗": r("四耗", "四耗忌"),
            "四废": r("四废", "四废忌"), "四忌": r("四忌", "六蛇/)忌"),
            "五虚": r("五虚", "五虚忌"), "八风": r("八风", "八风忌"), "五墓": r("五墓", "五墓忌"),
            "九空": r("九空", "九空忌"), "九坎": r("九坎", "九焦/)忌") + r("九坎", "又为九焦忌"),
            "土符": r("土符", "地囊忌"), "兵禁": r("兵禁", "兵禁忌"), "大煞": r("大煞", "大煞忌"),
            "归忌": r("归忌", "归忌忌"), "血忌": r("血忌", "血忌忌"), "往亡": r("往亡", "气往亡忌"),
            "复日": r("复日", "重日忌"), "五离": r("五离", "五离忌"), "八专": r("八专", "八专忌"),
            "触水龙": r("触水龙", "触水龙忌"), "专日": r("专日", "伐日忌"),
            "德": r("天德", "安葬忌"), "天赦": r("天赦", "安葬忌"), "开日": r("开日", "牧养忌"),
        }
        lists["灾煞"] = lists["劫煞"] + r("灾煞", "又为天火忌")
        lists["月煞"] = lists["劫煞"] + r("月煞", "又为月虚忌")
        lists["四穷"] = lists["四忌"] + r("四忌", "四穷又忌")
        lists["地囊"] = lists["土符"]
        lists["重日"] = lists["复日"]
        lists["伐日"] = lists["专日"]
        self.ji = lists
        self.only = {  # the 止忌 lists, checked against the text where they are spelled out
            "月建": r("月建", "建并)止忌"),
            "月厌": r("月厌", "月德合并止忌"),
        }
        self.po_still = r("月破", "仍忌")  # 010-29b: 解除 求医疗病 破屋坏垣 stay forbidden
        # 百忌日 (010-72a): "甲日忌开仓库出货财乙日忌栽种…亥日忌嫁娶", one item per stem or branch.
        text = book.entry(10, "百忌日")[len("百忌日"):]
        self.hundred = {}
        while text[:1] and text[0] in STEMS + BRANCHES and text[1:3] == "日忌":
            acts, used = tokenize(text[3:])
            self.hundred[text[0]] = acts
            text = text[3 + used:]
        assert len(self.hundred) == 15, self.hundred


class Day:
    """One (solar month, cycle day) with its spirits; weighs them as 卷十 prescribes."""

    def __init__(self, n, c, spirits, placement, lists):
        self.n, self.c = n, c
        self.stem, self.branch = STEMS[c % 10], BRANCHES[c % 12]
        self.officer = officer(n, c % 12)
        self.grp = month_group(n)
        self.mb = BRANCHES[month_branch(n)]
        self.present = set(spirits)
        self.placement = placement
        self.lists = lists
        self.notes = []
        # 阳错 and 阴错 (and the 大会 of 丙午 壬子): 德作建论不作德论 (010-51a, 010-49a).
        self.de_void = bool(self.present & {"阳错", "阴错", "俱错"}) or (
            "大会" in self.present and self.n in (5, 11))
        self._modes = {}

    def has(self, *names):
        for name in names:
            if name in DE4 and self.de_void:
                continue
            if name in self.present:
                return True
        return False

    def months(self, branches):
        return self.mb in branches

    # ---- the case clauses of 卷十, one function per bad spirit -------------------------------
    def mode(self, name):
        if name not in self._modes:
            self._modes[name] = getattr(self, "_mode_" + name, lambda: (NORMAL, None))()
        return self._modes[name]

    def follow(self, name):
        assert name in self.present, (cycle_name(self.c), self.n, name)
        return self.mode(name)

    def _mode_月建(self):  # 010-27a/b
        if self.has("阳错"):
            return HEAVY, None  # 010-49a: 余皆从建所忌
        if self.months("子午"):
            return self.follow("月厌")
        if self.months("辰午酉亥"):
            return self.follow("月刑")
        if self.has(*DE4, "天赦", "月恩", "四相"):
            return ONLY, self.lists.only["月建"]
        return NORMAL, None

    def _mode_月破(self):  # 010-29a/b
        if self.months("卯酉"):
            return ALL, None
        if self.months("子午未申"):
            if self.has("月德", "天德合", "月德合"):
                return HEAVY, "月破+"
            return ALL, None
        return STILL, None

    def _mode_平日(self):  # 010-32a
        if self.months("寅巳"):
            return self.follow("月刑")
        if self.months("亥"):
            return ONLY, MIL_MED
        if self.months("申"):
            return (ONLY, MIL_MED) if self.has("天德", "月德合") else (NORMAL, None)
        if self.months("子"):
            return self.follow("月刑")
        if (self.months("卯酉") and self.has("月德")) or (self.months("午") and self.has("月德合")):
            return BAL, None
        if self.grp == "季":
            return self.follow("月煞")
        return NORMAL, None

    def _mode_收日(self):  # 010-35a
        if self.grp == "孟":
            return self.follow("劫煞")
        if self.months("卯丑戌"):
            return self.follow("月刑")
        if (self.months("子午") and self.has("月德合")) or (self.months("酉") and self.has("月德")):
            return BAL, None
        if self.months("辰未") and self.has(*DE4):
            return ONLY, MIL_MED
        return NORMAL, None

    def _mode_满日(self):  # 010-36b
        if self.months("寅申子午卯酉") and self.has("月德", "天德合", "月德合", "月恩", "四相"):
            return NOT, None
        if self.grp == "季":
            return self.follow("灾煞")
        if self.months("巳亥"):
            return self.follow("月厌")
        return NORMAL, None

    def _mode_闭日(self):  # 010-37b
        if self.grp == "孟":
            return self.follow("月煞")
        if self.has(*DE4, "天赦", "天愿"):
            return BAL, None
        return NORMAL, None

    def _mode_劫煞(self):  # 010-39a/b
        if self.grp == "孟":
            if self.months("寅申"):
                return ONLY, MIL_MED
            return (ONLY, MIL_MED) if self.has("月德", "天德合") else (NORMAL, None)
        if self.grp == "季":
            return (ONLY, MIL_MED) if self.has(*DE4) else (BAL, None)
        return (BAL, None) if self.has("月德", "月德合") else (NORMAL, None)

    def _mode_灾煞(self):  # 010-41a
        if self.grp == "仲":
            return self.follow("月破")
        if self.has(*DE4):
            return ONLY, MIL_MED
        return (BAL, None) if self.grp == "孟" else (NORMAL, None)

    def _mode_月煞(self):  # 010-41b/42a
        if self.months("卯酉"):
            return (ONLY, MIL_MED) if self.has("月德", "天愿") else (BAL, None)
        if self.months("子午"):
            return (BAL, None) if self.has("月德合") else (NORMAL, None)
        return (HEAVY, None) if self.has(*DE4) else (ALL, None)

    def _mode_月刑(self):  # 010-44a/b
        if self.months("巳"):
            return (ONLY, MIL_MED) if self.has("月德", "天德合", "天愿") else (BAL, None)
        if self.months("寅辰酉亥丑戌"):
            return (BAL, None) if self.has(*DE4) else (NORMAL, None)
        if self.months("子卯未申"):
            return (HEAVY, None) if self.has(*DE4) else (ALL, None)
        return self.follow("月厌")  # 午

    def _mode_月害(self):  # 010-45b/46a
        if self.months("卯酉丑未"):
            return (ONLY, MIL_MED) if self.has("天德", "月德") else (NORMAL, None)
        if self.months("辰戌"):
            return (BAL, None) if self.has("天德合", "月德合") else (NORMAL, None)
        heavier = {"子": "月煞", "午": "月煞", "巳": "劫煞", "亥": "劫煞", "寅": "月刑", "申": "平日"}
        return self.follow(heavier[self.mb])

    def _mode_月厌(self):  # 010-47b to 010-49b
        if self.has("阴错"):
            return HEAVY, None  # 余俱从厌所忌
        if "月厌" not in self.present:  # 岁薄 逐阵: 皆从月厌所忌, handled as a 宜 filter
            return NOT, None
        if self.months("寅申丑未"):
            if self.has("月德", "天德合", "月德合"):
                return ONLY, self.lists.only["月厌"]
            return NORMAL, None
        if self.months("辰戌巳亥"):
            return (BAL, None) if self.has("天德", "月德", "月德合") else (NORMAL, None)
        if self.months("子午"):
            return (HEAVY, None) if self.has("天赦") else (ALL, None)
        return ALL, None  # 卯酉: 值月破灾煞

    def _mode_厌对(self):  # 010-51b
        if self.months("子午") and "月破" in self.present:
            return STILL, None
        return (NOT, None) if self.has(*DE4, "天赦") else (NORMAL, None)

    def _death_and_defeat(self):
        # 010-76b: 天吏 大时 lose their exemption on 四废 岁薄 逐阵 days.
        return bool(self.present & {"四废", "岁薄", "逐阵"})

    def _mode_大时(self):  # 010-52b/53a
        if self.grp == "孟" or self.months("辰戌"):
            return (NORMAL, None) if self._death_and_defeat() else (ONLY, MIL)
        if self.months("丑未"):
            if self.has("天德", "月德") and not self._death_and_defeat():
                return ONLY, MIL
            return NORMAL, None
        if self.months("卯"):
            return self.follow("月刑")
        if (self.months("子午") and self.has("月德合")) or (self.months("酉") and self.has("月德")):
            return BAL, None
        return NORMAL, None

    def _mode_天吏(self):  # 010-54a/b
        if self.grp == "孟":
            if self.has(*DE4) and not self._death_and_defeat():
                return ONLY, MIL_MED
            return NORMAL, None
        if self.grp == "季":
            return (BAL, None) if self.has(*DE4, "天赦", "天愿") else (NORMAL, None)
        if self.months("子"):
            return self.follow("月刑")
        return self.follow("平日")

    def _mode_死气(self):  # 010-55b
        if self.months("辰戌"):
            return STILL, None
        return (ONLY, MIL_MED) if self.has(*DE4) else (NORMAL, None)

    def _mode_小耗(self):  # 010-56a
        if self.grp == "仲":
            return STILL, None  # 值劫煞
        return (NOT, None) if self.has(*DE4, "天愿") else (NORMAL, None)

    def _mode_四耗(self):  # 010-57a
        if ((self.months("辰") and self.has("天德", "月德")) or (self.months("寅申") and self.has("天德合"))
                or (self.months("巳") and self.has("月德合")) or (self.grp == "季" and self.has("三合"))):
            return ONLY, MIL
        return NORMAL, None

    def _mode_四废(self):  # 010-58a
        return (ALL, None) if "月破" in self.present else (STILL, None)

    def _mode_四忌(self):  # 010-59a
        return STILL, None

    def _mode_四穷(self):  # 010-59a: 正月乙亥 with 天愿
        if self.n == 1 and self.has("天愿"):
            return ONLY, MIL
        return STILL, None

    def _mode_五虚(self):  # 010-59b
        return (NOT, None) if self.has(*DE4, "六合") else (NORMAL, None)

    def _mode_八风(self):  # 010-60a
        return (NOT, None) if self.has(*DE4, "六合") else (NORMAL, None)

    def _mode_五墓(self):  # 010-60b
        return (NOT, None) if self.n in (5, 11) and self.has("月德") else (NORMAL, None)

    def _mode_九空(self):  # 010-61a
        if self.months("巳亥"):
            return self.follow("月厌")
        if self.grp == "季":
            return self.follow("月破")
        if self.months("寅申子午卯酉") and self.has("月德", "天德合", "月德合"):
            return NOT, None
        return NORMAL, None

    def _mode_复日(self):  # 010-64a
        return (NOT, None) if self.has(*DE4, "天赦", "六合") else (NORMAL, None)

    _mode_重日 = _mode_复日

    def _mode_五离(self):  # 010-65a
        return (NOT, None) if self.has(*DE4, "天赦", "三合", "六合") else (NORMAL, None)

    def _mode_八专(self):  # 010-66a
        return (ONLY, MIL) if self.has("天愿") else (STILL, None)

    # 犹忌 spirits (与…并犹忌): forbidden whatever good spirits are present.
    def _still(self):
        return STILL, None

    _mode_游祸 = _mode_天贼 = _mode_四击 = _mode_九坎 = _mode_土符 = _mode_地囊 = _still
    _mode_兵禁 = _mode_大煞 = _mode_归忌 = _mode_血忌 = _mode_往亡 = _mode_触水龙 = _still
    _mode_专日 = _mode_伐日 = _mode_天狗 = _mode_血支 = _still
