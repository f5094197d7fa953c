"""Where each spirit (神煞) falls: for solar month n (1 = 寅 … 12 = 丑) and cycle day c.

Every rule cites the page of the manual it comes from. Where the book corrects an older rule in
its own judgement (按…), the corrected rule is used and the page says so. verify() checks the
month-level positions against the surviving month headers of 卷二十–三十一 and the day officers
against the surviving day headings there.
"""

import re

from classical import (BRANCHES, STEMS, cycle_index, cycle_name, month_branch, month_day_lists,
                       month_group, officer, season)


def by_month(table):
    """A 12-character string indexed by month 1..12 ('-' = none)."""
    assert len(table) == 12
    return lambda n: table[n - 1]


def by_season(*items):
    return lambda n: items[season(n)]


def days(text):
    return {cycle_index(text[i:i + 2]) for i in range(0, len(text), 2)}


# Month-level positions (the month headers, e.g. 019-2a; 005-4b 天德, 005-10b 月德, 005-12b 天德合,
# 005-14b 月德合, 005-16b 月空; 004-47a 月厌; 006-11b/12b/16b the three 煞; 006-17b 月刑;
# 006-18b 月害). 天德 of the 四仲 months is a trigram (坤乾艮巽) and falls on no day (005-13a).
TIANDE = by_month("丁坤壬辛乾甲癸艮丙乙巽庚")
TIANDEHE = by_month("壬-丁丙-己戊-辛庚-乙")
YUEDE = by_month("丙甲壬庚" * 3)
YUEDEHE = by_month("辛己丁乙" * 3)
YUEKONG = by_month("壬庚丙甲" * 3)
YUEYAN = by_month("戌酉申未午巳辰卯寅丑子亥")
YUEXING = by_month("巳子辰申午丑寅酉未亥卯戌")
YUEHAI = by_month("巳辰卯寅丑子亥戌酉申未午")
JIESHA = by_month("亥申巳寅" * 3)
ZAISHA = by_month("子酉午卯" * 3)
YUESHA = by_month("丑戌未辰" * 3)

# Branch spirits by month.
BRANCH_RULES = {
    "临日": by_month("午亥申丑戌卯子巳寅未辰酉"),  # 006-6b
    "驿马": by_month("申巳寅亥" * 3),  # 006-8b 正月起申逆行四孟; also 天后
    "大时": by_month("卯子酉午" * 3),  # 006-20b 正月起卯逆行四仲
    "游祸": by_month("巳寅亥申" * 3),  # 006-22b
    "天吏": by_month("酉午卯子" * 3),  # 006-24b
    "六合": by_month("亥戌酉申未午巳辰卯寅丑子"),  # 006-26b
    "五富": by_month("亥寅巳申" * 3),  # 006-30b 正月起亥顺行四孟
    "天仓": by_month("寅丑子亥戌酉申未午巳辰卯"),  # 006-32b
    "天贼": by_month("丑子亥戌酉申未午巳辰卯寅"),  # 006-34b
    "要安": by_month("寅申卯酉辰戌巳亥午子未丑"),  # 006-35b
    "玉宇": by_month("卯酉辰戌巳亥午子未丑申寅"),  # 006-36b
    "金堂": by_month("辰戌巳亥午子未丑申寅酉卯"),  # 006-37b
    "敬安": by_month("未丑申寅酉卯戌辰亥巳子午"),  # 006-38b
    "普护": by_month("申寅酉卯戌辰亥巳子午丑未"),  # 006-39b
    "福生": by_month("酉卯戌辰亥巳子午丑未寅申"),  # 006-40b
    "圣心": by_month("亥巳子午丑未寅申卯酉辰戌"),  # 006-41b
    "益后": by_month("子午丑未寅申卯酉辰戌巳亥"),  # 006-43b
    "续世": by_month("丑未寅申卯酉辰戌巳亥午子"),  # 006-44b
    "血忌": by_month("丑未寅申卯酉辰戌巳亥午子"),  # 006-2b: 续世 is also 血忌
    "阳德": by_month("戌子寅辰午申" * 2),  # 006-48b 正月起戌顺行六阳辰
    "阴德": by_month("酉未巳卯丑亥" * 2),  # 006-49b 正月起酉逆行六阴辰
    "天马": by_month("午申戌子寅辰" * 2),  # 006-51b
    "兵禁": by_month("寅子戌申午辰" * 2),  # 006-52b
    "土符": by_month("丑巳酉寅午戌卯未亥辰申子"),  # 006-59b
    "大煞": by_month("戌巳午未寅卯辰亥子丑申酉"),  # 006-61b
    "往亡": by_month("寅巳申亥卯午酉子辰未戌丑"),  # 006-65b
    "厌对": by_month("辰卯寅丑子亥戌酉申未午巳"),  # 004-50b 正月起辰逆行; also 六仪, 招摇
    "解神": by_month("申申戌戌子子寅寅辰辰午午"),  # 005-59b
    "九空": by_month("辰丑戌未" * 3),  # 005-39b 正月在辰逆行四季
    "九坎": by_month("辰丑戌未卯子酉午寅亥申巳"),  # 005-45b; also 九焦
    "归忌": by_month("丑寅子" * 4),  # 006-63b 孟月丑仲月寅季月子
    "王日": by_season("寅", "巳", "申", "亥"),  # 005-34b: the book keeps the older 王/官 (按, 005-35b)
    "官日": by_season("卯", "午", "酉", "子"),
    "守日": by_season("辰", "未", "戌", "丑"),  # 005-37a: 守 and 牢 exchanged, after 历神原始
    "相日": by_season("巳", "申", "亥", "寅"),
    "民日": by_season("午", "酉", "子", "卯"),
    "时德": by_season("午", "辰", "子", "寅"),  # 005-32b
    "四击": by_season("戌", "丑", "辰", "未"),  # 005-38b
}
BRANCH_SET_RULES = {
    "母仓": by_season("亥子", "寅卯", "辰戌丑未", "申酉"),  # 005-26b (土王用事后巳午: date-bound)
    "五虚": by_season("巳酉丑", "申子辰", "亥卯未", "寅午戌"),  # 005-47b
}
STEM_RULES = {
    "月恩": by_month("丙丁庚己戊辛壬癸庚乙甲辛"),  # 005-28b
    "复日": by_month("甲乙戊丙丁己庚辛戊壬癸己"),  # 005-61b (地理新书 reading)
}
STEM_SET_RULES = {
    "四相": by_season("丙丁", "戊己", "壬癸", "甲乙"),  # 005-30b
}
DAY_SET_RULES = {  # fixed cycle days by season or month
    "天赦": by_season("戊寅", "甲午", "戊申", "甲子"),  # 005-20b
    "四耗": by_season("壬子", "乙卯", "戊午", "辛酉"),  # 005-41b
    "四废": by_season("庚申辛酉", "壬子癸亥", "甲寅乙卯", "丙午丁巳"),  # 005-42a
    "四忌": by_season("甲子", "丙子", "庚子", "壬子"),  # 005-42a
    "四穷": by_season("乙亥", "丁亥", "辛亥", "癸亥"),  # 005-42b
    "八风": by_season("丁丑丁巳", "甲申甲辰", "丁未丁亥", "甲戌甲寅"),  # 005-49b (按)
    "五墓": by_month(["乙未", "乙未", "戊辰", "丙戌", "丙戌", "戊辰", "辛丑", "辛丑", "戊辰", "壬辰",
                      "壬辰", "戊辰"]),  # 005-40b
    # 天愿 as corrected by the book (005-25a: thirteen of the old list's 24 characters were wrong).
    "天愿": by_month(["乙亥", "甲戌", "乙酉", "丙申", "丁未", "戊午", "己巳", "庚辰", "辛卯", "壬寅",
                      "癸丑", "甲子"]),
    # 地囊 as corrected by the book (006-57b: 23 of 48 characters were wrong).
    "地囊": by_month(["庚子庚午", "乙未癸丑", "甲子壬午", "己卯己酉", "壬戌甲辰", "丙辰丙戌",
                      "丁巳丁亥", "丙寅丙申", "辛丑辛未", "戊寅戊申", "辛卯辛酉", "癸酉乙卯"]),
}
FIXED_DAYS = {  # the same days in every month
    "天恩": "甲子乙丑丙寅丁卯戊辰己卯庚辰辛巳壬午癸未己酉庚戌辛亥壬子癸丑",  # 005-18b
    "触水龙": "丙子癸丑癸未",  # 005-48b
    "八专": "丁未己未庚申甲寅癸丑",  # 005-53b
    # 鸣吠 and 鸣吠对 as fixed by the book from 神煞起例 (立成 005-68a, 按 005-68b).
    "鸣吠": "庚午壬午甲午丙午壬申甲申丙申庚申癸酉乙酉丁酉己酉辛酉",
    "鸣吠对": "癸卯乙卯丁卯辛卯壬寅甲寅丙寅庚寅庚子壬子丙子",
    # 宝 义 制 专 伐 (005-51b).
    "宝日": "丁未丁丑丙戌甲午庚子壬寅癸卯乙巳戊申己酉辛亥丙辰",
    "义日": "甲子丙寅丁卯己巳辛未壬申癸酉乙亥庚辰辛丑庚戌戊午",
    "制日": "乙丑甲戌壬午戊子庚寅辛卯癸巳乙未丙申丁酉己亥甲辰",
    "伐日": "庚午辛巳丙子戊寅己卯癸未癸丑甲申乙酉丁亥壬辰壬戌",
    "专日": "甲寅乙卯丁巳丙午庚申辛酉癸亥壬子戊辰戊戌己丑己未",
}
OFFICER_SPIRITS = {  # other names of the day officers (卷四 004-1b, 卷十 entry headings)
    "建": ["月建", "土府", "兵福"], "除": ["除日", "吉期", "兵宝"], "满": ["满日", "天巫", "福德"],
    "平": ["平日", "死神"], "定": ["定日", "时阴", "死气"], "执": ["执日", "小耗"],
    "破": ["月破", "破日"], "危": ["危日"], "成": ["成日", "天喜", "天医"], "收": ["收日"],
    "开": ["开日", "生气"], "闭": ["闭日", "血支"],
}


class Placement:
    """Spirit positions that the book lists day by day (月厌 entry, 不将, 诸事不忌)."""

    def __init__(self, book):
        # The named day lists inside the 月厌 entry (010-48a to 010-49b): "…正月甲戌…为阴阳大会".
        yan = book.entry(10, "月厌")
        months = "(?:十一月|十二月|正月|二月|三月|四月|五月|六月|七月|八月|九月|十月)"
        day = "[甲乙丙丁戊己庚辛壬癸][子丑寅卯辰巳午未申酉戌亥]"
        names = {"阴阳大会": "大会", "阴阳小会": "小会", "阴位": "阴位", "阴阳交破": "交破",
                 "阴阳击冲": "击冲", "阳破阴冲": "阳破阴冲", "阴道冲阳": "阴道冲阳", "岁薄": "岁薄",
                 "逐阵": "逐阵", "三阴": "三阴", "阳错": "阳错", "阴错": "阴错", "阴阳俱错": "俱错",
                 "绝阴": "绝阴", "绝阳": "绝阳"}
        pattern = "((?:%s(?:%s)+)+)为(%s)" % (months, day, "|".join(sorted(names, key=len, reverse=True)))
        self.special = {}
        for m in re.finditer(pattern, yan):
            self.special.setdefault(names[m.group(2)], set()).update(month_day_lists(m.group(1)))
        if set(self.special) != set(names.values()):
            raise AssertionError("月厌 entry: lists not found: %s" % (set(names.values()) - set(self.special)))
        # 不将 (004-53a/b, 历例; the book keeps it, 004-54a).
        bu = book.text[4]
        i = bu.index("历例曰阴阳不将者") + len("历例曰阴阳不将者")
        self.bujiang = month_day_lists(bu[i:bu.index("○考原曰厌前", i)])
        # 德合与赦愿所会之辰诸事不忌 (010-77a).
        tail = book.entry(10, "二月甲戌")
        self.no_avoid = month_day_lists(tail[:tail.index("德合与赦愿")])

    def on(self, name, n, c):
        return (n, c) in self.special[name]


def spirits_on(n, c, placement):
    """All spirits of month n on cycle day c, by name."""
    s, b = STEMS[c % 10], BRANCHES[c % 12]
    mb = month_branch(n)
    found = set()
    if TIANDE(n) == s:
        found.add("天德")
    if TIANDEHE(n) == s:
        found.add("天德合")
    if YUEDE(n) == s:
        found.add("月德")
    if YUEDEHE(n) == s:
        found.add("月德合")
    if YUEKONG(n) == s:
        found.add("月空")
    for name, rule in (("月厌", YUEYAN), ("月刑", YUEXING), ("月害", YUEHAI), ("劫煞", JIESHA),
                       ("灾煞", ZAISHA), ("月煞", YUESHA)):
        if rule(n) == b:
            found.add(name)
    if "月厌" in found:
        found.add("地火")  # 004-49a
    if "灾煞" in found:
        found.add("天火")  # 010-40b heading
    if "月煞" in found:
        found.add("月虚")  # 006-16b
    for name, rule in BRANCH_RULES.items():
        if rule(n) == b:
            found.add(name)
    if "驿马" in found:
        found.add("天后")
    if "大时" in found:
        found.add("咸池")
    if "厌对" in found:
        found.update(("六仪", "招摇"))
    if "九坎" in found:
        found.add("九焦")
    for name, rule in BRANCH_SET_RULES.items():
        if b in rule(n):
            found.add(name)
    for name, rule in STEM_RULES.items():
        if rule(n) == s:
            found.add(name)
    for name, rule in STEM_SET_RULES.items():
        if s in rule(n):
            found.add(name)
    for name, rule in DAY_SET_RULES.items():
        if c in days(rule(n)):
            found.add(name)
    for name, text in FIXED_DAYS.items():
        if c in days(text):
            found.add(name)
    # 三合: the two other branches of the month branch's triad (006-4b).
    bi = c % 12
    if bi != mb and (bi - mb) % 4 == 0:
        found.add("三合")
    # 兵吉: the four branches from 子 in the first month, one back each month (006-28b).
    if (bi + (n - 1)) % 12 < 4:
        found.add("兵吉")
    if b in "巳亥":
        found.add("重日")  # 005-56b, read 巳亥 (README §6.2)
    if b in "寅卯":
        found.add("五合")  # 005-57a
    if b in "申酉":
        found.update(("五离", "除神"))  # 005-57b
    if n == 7 and b == "戌":
        found.add("天狗")  # 004-15a: the 戌 day of the 申 month (满)
    if (n, c) in placement.bujiang:
        found.add("不将")
    found.update(OFFICER_SPIRITS[officer(n, bi)])
    for name in placement.special:
        if placement.on(name, n, c):
            found.add(name)
    return found


def verify(book):
    """Checks the month-level positions against the month headers, and the 建除 officer, the 宝义
    制专伐 class and nothing else against the 717 surviving day headings. Raises on a mismatch."""
    header_rules = {"天德": TIANDE, "天德合": TIANDEHE, "月德": YUEDE, "月德合": YUEDEHE, "月空": YUEKONG,
                    "月建": lambda n: BRANCHES[month_branch(n)], "月破": lambda n: BRANCHES[(month_branch(n) + 6) % 12],
                    "月厌": YUEYAN, "月刑": YUEXING, "月害": YUEHAI, "劫煞": JIESHA, "灾煞": ZAISHA,
                    "月煞": YUESHA}
    checked = 0
    for n in range(1, 13):
        text = book.text[100 + n]
        for name, rule in header_rules.items():
            m = re.search(name + "在(.)", text)
            want = rule(n)
            if m is None:
                if want != "-":
                    raise AssertionError("%d月 header lacks %s" % (n, name))
                continue
            got = m.group(1)
            # 己/巳 are confused in the headers (README §6.2): read by kind.
            if want in STEMS and got == "巳":
                got = "己"
            if want in BRANCHES and got == "己":
                got = "巳"
            if got != want:
                raise AssertionError("%d月 %s: header %s, rule %s" % (n, name, got, want))
            checked += 1
    headings = 0
    classes = {name: days(text) for name, text in FIXED_DAYS.items() if name.endswith("日")}
    for n in range(1, 13):
        for entry in book.entries[100 + n]:
            m = re.match("^([甲乙丙丁戊己庚辛壬癸])([子丑寅卯辰巳午未申酉戌亥己夘])(.{3})(.)(.)日$", entry)
            if not m:
                continue
            b = {"己": "巳", "夘": "卯"}.get(m.group(2), m.group(2))
            c = cycle_index(m.group(1) + b)
            cls = {"専": "专"}.get(m.group(4), m.group(4))
            off = {"収": "收"}.get(m.group(5), m.group(5))
            if off != officer(n, BRANCHES.index(b)):
                raise AssertionError("%d月%s: heading officer %s" % (n, cycle_name(c), off))
            if c not in classes[cls + "日"]:
                raise AssertionError("%d月%s: heading class %s" % (n, cycle_name(c), cls))
            headings += 1
    return checked, headings
