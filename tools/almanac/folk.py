"""From the book's activities to the program's 114 folk words, and the text of a table line.

Three sources of folk words, in this order of trust:
1. activity-map.tsv: the book's activities and their folk equivalents (65 words);
2. the day lists of 卷三十五 附錄 (雜用宜忌, 034-28a ff.) for folk rites the book keeps outside
   its system (架马, 定磉, 作灶, 安门, 修门, 塑绘, 开光, 造畜椆栖, 成服, 除服), and the items of
   the folk 百忌日 (034-17a) that 卷十 left out (丙不修灶, 戊不受田, 壬不决水, 癸不词讼);
3. a few words that follow the book's nearest activity (ANALOGUES), each with its reason.
Folk words without any anchor in the extracted chapters are not used (see UNUSED).
"""

import re

from activities import ORDER
from classical import MONTH_NAMES, cycle_index

# Folk word -> the book's activity it follows (written 宜 and 忌 with it).
ANALOGUES = {
    "斋醮": ("祈福", "Taoist rites of blessing: 祈福 of the 德 and 天巫 days"),
    "入宅": ("般移", "moving into a house; the book's 般移 covers the move"),
    "移柩": ("启攒", "moving a coffin: 启攒 is the opening and moving of a burial"),
    "行丧": ("安葬", "the funeral procession goes with the burial"),
    "拆卸": ("破屋坏垣", "pulling down buildings"),
    "起基": ("营建宫室", "laying foundations of a new building"),
    "架马": ("竖柱上梁", "034-26a 起工架马…与竖造宅舍同"),
    "定磉": ("竖柱上梁", "034-26a 定磉扇架与竖造宅舍同"),
    "造船": ("竖柱上梁", "034-26a 成造船只日与竖造宅舍吉日同"),
    "纳婿": ("嫁娶", "034-34b 纳婿宜与嫁娶日同"),
}
# Folk word -> (heading of its 附錄 day list, activity whose 忌 keeps the word from being 宜).
DAY_LISTS = {
    "架马": ("起工架马吉日", None),
    "定磉": ("定磉扇架吉日", None),
    "作灶": ("修厨吉日", "兴造动土"),
    "安门": ("逐月造门吉日", "兴造动土"),
    "修门": ("逐月造门吉日", "兴造动土"),
    "塑绘": ("逐月塑绘神像吉日", "祭祀"),
    "开光": ("逐月塑绘神像吉日", "祭祀"),
    "造畜椆栖": (("逐月作牛栏吉日", "逐月作马枋吉日"), "兴造动土"),
    "成服": ("逐月成服吉日", None),
    "除服": ("逐月除服吉日", None),
}
# 忌 stated with those lists (034-26a, 034-30b, 034-33b, 034-40b, 034-41b): folk word -> spirits.
LIST_AVOID = {
    "定磉": ("四废", "天贼", "月建", "月破"),  # 忌正四废天贼建破日
    "造船": ("天贼", "四废", "执日", "月破"),  # 忌火星天贼伏断正四废执破日 (火星 伏断 not placed)
    "塑绘": ("天贼", "四废"),  # 忌伏断天贼正四废 (伏断 not placed)
    "开光": ("天贼", "四废"),
    "成服": ("重日", "复日", "月建", "月破"),  # 忌重复建破日
    "除服": ("月建", "月破"),  # 忌建破日
}
# Folk 百忌日 items left out of 卷十 (034-17a), day stem -> folk word.
FOLK_HUNDRED = {"丙不修灶": ("丙", "作灶"), "戊不受田": ("戊", "置产"), "壬不决水": ("壬", "放水"),
                "癸不词讼": ("癸", "词讼")}
UNUSED = ["酬神", "作梁", "开柱眼", "开池", "教牛马", "习艺", "出火", "造桥", "谢土", "修坟", "立碑", "结网", "挂匾", "安机械", "合帐", "探病", "造车器", "作厕",
          "雕刻", "断蚁", "普渡", "分居", "割蜜", "归岫", "归宁", "雇庸", "入殓", "合寿木", "开生坟"]

VOCABULARY = (
    "安葬 祭祀 嫁娶 入宅 动土 开市 出行 破土 祈福 安床 移徙 开光 作灶 入殓 纳采 修造 解除 余事勿取 栽种 上梁 交易 "
    "出火 订盟 立券 移柩 拆卸 求嗣 纳畜 启攒 会亲友 除服 安门 伐木 成服 沐浴 斋醮 掘井 冠笄 纳财 进人口 起基 造屋 "
    "裁衣 治病 牧养 诸事不宜 理发 谢土 行丧 竖柱 修坟 扫舍 立碑 结网 作梁 安香 挂匾 塑绘 安机械 坏垣 造畜椆栖 捕捉 "
    "破屋 塞穴 开池 置产 畋猎 求医 平治道涂 经络 造庙 合帐 开仓 放水 造船 赴任 探病 造桥 补垣 修饰垣墙 定磉 入学 "
    "合寿木 开生坟 教牛马 词讼 出货财 造仓 造车器 架马 取渔 作厕 无 整手足甲 开渠 针灸 开柱眼 安碓硙 合脊 筑堤 雕刻 "
    "断蚁 普渡 纳婿 习艺 问名 酬神 分居 割蜜 归岫 归宁 雇庸 修门 乘船").split()


def parse_day_lists(book):
    """Heading -> {(month, cycle)} for the month-by-month lists of 雜用宜忌 (034-28a ff.)."""
    text = book.text[35]
    months = "(十一月|十二月|正月|二月|三月|四月|五月|六月|七月|八月|九月|十月)"
    result = {}
    headings = set()
    for h, _ in DAY_LISTS.values():
        headings.update(h if isinstance(h, tuple) else (h,))
    entry = re.compile(months + "[\u3000 ]*((?:\\(外/\\)|[甲乙丙丁戊己庚辛壬癸][子丑寅卯辰巳午未申酉戌亥己])+)")
    for heading in headings:
        i = text.index(heading) + len(heading)
        found = set()
        while True:
            m = entry.match(text, i)
            if not m:
                break
            month = MONTH_NAMES.index(m.group(1)) + 1
            # (外/) marks a second group of days that the text does not explain; both are used.
            for d in re.findall("[甲乙丙丁戊己庚辛壬癸].", m.group(2).replace("(外/)", "")):
                d = d[0] + ("巳" if d[1] == "己" else d[1])
                found.add((month, cycle_index(d)))
            i = m.end()
        if len({mm for mm, _ in found}) != 12:
            raise AssertionError("%s: %d months read" % (heading, len({mm for mm, _ in found})))
        result[heading] = found
    return result


def folk_hundred(book):
    for quote in FOLK_HUNDRED:
        book.quote(35, quote)
    return {stem: word for stem, word in FOLK_HUNDRED.values()}


class Writer:
    def __init__(self, book, fmap, lists):
        self.fmap = fmap
        self.lists = lists
        self.day_lists = parse_day_lists(book)
        self.hundred = folk_hundred(book)
        for word in list(ANALOGUES) + list(DAY_LISTS) + list(self.hundred.values()) + UNUSED:
            assert word in VOCABULARY, word
        for words in fmap.values():
            for w in words:
                assert w in VOCABULARY, w

    def core_words(self):
        """Every folk word the derivation can write for an activity of the book."""
        out = []
        for a in ORDER:
            for w in self.fmap.get(a, []) + [x for x, (base, _) in ANALOGUES.items() if base == a]:
                if w not in out:
                    out.append(w)
        return out

    def words(self, acts):
        out = []
        for a in acts:
            for w in self.fmap.get(a, []):
                if w not in out:
                    out.append(w)
        return out

    def line(self, verdict, day):
        """(宜 words, 忌 words, notes) of one day."""
        notes = []
        if verdict.all_forbidden:
            return ["无"], ["诸事不宜"], ["诸事皆忌"]
        ji = self.words(verdict.ji)
        yi = [w for w in self.words(verdict.yi) if w not in ji]
        # Analogues follow their activity on both sides, placed right after its own words.
        for word, (base, _) in ANALOGUES.items():
            if base in verdict.ji:
                insert_after(ji, self.fmap.get(base, []), word)
            elif base in verdict.yi:
                insert_after(yi, self.fmap.get(base, []), word)
        # Stated 忌 of the 附錄 rites and the folk 百忌日.
        for word, spirits in LIST_AVOID.items():
            hit = [s for s in spirits if s in day.present]
            if hit and not verdict.nothing_forbidden:
                if word in yi:
                    yi.remove(word)
                if word not in ji:
                    ji.append(word)
                notes.append(word + "忌" + "".join(hit))
        if day.stem in self.hundred and not verdict.nothing_forbidden:
            word = self.hundred[day.stem]
            if word in yi:
                yi.remove(word)
            if word not in ji:
                ji.append(word)
            notes.append(day.stem + "日忌" + word)
        # 附錄 good-day lists.
        for word, (headings, blocker) in DAY_LISTS.items():
            headings = headings if isinstance(headings, tuple) else (headings,)
            if not any((day.n, day.c) in self.day_lists[h] for h in headings):
                continue
            if word in ji or word in yi or (blocker and blocker in verdict.ji):
                continue
            yi.append(word)
            notes.append(word + "附录吉日")
        return yi, ji, notes


def insert_after(words, anchors, word):
    if word in words:
        return
    pos = max((words.index(a) for a in anchors if a in words), default=len(words) - 1)
    words.insert(pos + 1, word)
