/*
 * Keeps the rows of table 安排 in memory in ID order, with one calendar mark per row, and writes
 * every add, change, delete and clear to the database before updating them, so m_rows and
 * m_marks.schedules keep the same length and order. add and change first run checkSchedule, then
 * refuse a duplicate rule, then write, and then read the stored row back. Callers use the returned
 * row index to find it in rows().
 */
#include "modules/schedule/Schedules.h"

#include "data/Database.h"

namespace bramblet {

namespace {

// The stored columns of 添加 and 修改, in the statements' order.
constexpr const char* kColumns[] = {
    "类别",      "方式",      "参数1",     "参数2",  "参数3",     "起始日期值", "终止日期值",
    "起始年",    "起始月",    "起始日",    "终止年", "终止月",    "终止日",     "内容",
    "提醒1",     "提醒1信息", "提醒1音乐", "提醒2",  "提醒2信息", "提醒2音乐",  "提醒3",
    "提醒3信息", "提醒3音乐", "提醒3参数", "提醒4",  "提醒4信息", "提醒4音乐",  "提醒4参数"};

// Builds the values in kColumns order: 7 rule values, 3 start texts, 3 end texts, the text, then
// on flag, message and music per reminder, plus time for reminders 3 and 4 only, giving 28 values
// for 28 columns. A reminder that is off stores an empty string, not "0".
std::vector<SqlParam> valuesOf(const ScheduleRecord& r) {
    std::vector<SqlParam> v{r.category, r.mode, r.params[0], r.params[1], r.params[2], r.startDay, r.endDay};
    for (const auto& t : r.startTexts)
        v.emplace_back(t);
    for (const auto& t : r.endTexts)
        v.emplace_back(t);
    v.emplace_back(r.text);
    for (size_t i = 0; i < r.reminders.size(); ++i) {
        const ReminderColumns& reminder = r.reminders[i];
        v.emplace_back(std::string(reminder.on ? "1" : ""));
        v.emplace_back(reminder.message);
        v.emplace_back(reminder.music);
        if (i >= 2)
            v.emplace_back(reminder.time);
    }
    return v;
}

// For columns a and b this would give "insert into 安排(a,b) values (?,?)".
std::string insertStatement() {
    std::string names, marks;
    for (const char* column : kColumns) {
        names += names.empty() ? "" : ",";
        names += column;
        marks += marks.empty() ? "?" : ",?";
    }
    return "insert into 安排(" + names + ") values (" + marks + ")";
}

// Gives "update 安排 set 类别=?,…,提醒4参数=? where ID= 5" for ID 5; the ID is written into the text, the
// values are bound.
std::string updateStatement(std::int64_t id) {
    std::string sets;
    for (const char* column : kColumns) {
        sets += sets.empty() ? "" : ",";
        sets += std::string(column) + "=?";
    }
    return "update 安排 set " + sets + " where ID= " + std::to_string(id);
}

// A warning with the error title that focuses the schedule list.
ScheduleRefusal listRefusal(const char* text) {
    return {text, MsgIcon::Warning, kErrorTitle, ScheduleField::List};
}

} // namespace

// Both vectors are cleared first, so a failed query leaves no old rows. The result is whether the
// record set opened.
bool Schedules::load() {
    RecordSet rs = m_db.query("select * from 安排 order by ID");
    m_rows.clear();
    m_marks.schedules.clear();
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        m_rows.push_back(readScheduleRecord(rs));
        m_marks.schedules.push_back(markOf(m_rows.back()));
    }
    return rs.isOpen();
}

// A duplicate has the same mode and three parameters as stored texts and, with withRange, the same
// six date texts too. The row whose ID equals except is not counted, so a changed record never
// collides with itself; add passes 0.
bool Schedules::duplicateExists(const ScheduleRecord& r, bool withRange, std::int64_t except) {
    RecordSet rs =
        withRange
            ? m_db.query("select * from 安排 where 方式 = ? and 参数1=? and 参数2=? and 参数3=? and "
                         "起始年=? and 起始月=? and 起始日=? and 终止年=? and 终止月=? and 终止日=?",
                         {r.mode, r.params[0], r.params[1], r.params[2], r.startTexts[0], r.startTexts[1],
                          r.startTexts[2], r.endTexts[0], r.endTexts[1], r.endTexts[2]})
            : m_db.query("select * from 安排 where 方式=? and 参数1=? and 参数2=? and 参数3=?",
                         {r.mode, r.params[0], r.params[1], r.params[2]});
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        if (rs.readField("ID").toInt() != except)
            return true;
    }
    return false;
}

Schedules::Result Schedules::add(const ScheduleInput& input, const calendar::CalendarDate& today) {
    const ScheduleCheck ok = checkSchedule(input, today, ScheduleCommand::Add);
    Result result;
    result.startFill = ok.startFill;
    if (!ok.passed()) {
        result.refusal = ok.refusal;
        return result;
    }
    // For mode "1" the dates are not compared, so the same parameters with a different range still
    // count as taken.
    if (duplicateExists(ok.record, ok.record.mode != "1", 0)) {
        result.refusal = listRefusal("你要添加的日期已存在！");
        // Duplicate refusals focus no field.
        result.refusal->focus.reset();
        return result;
    }
    if (!m_db.execute(insertStatement(), valuesOf(ok.record))) {
        result.failed = true;
        return result;
    }
    // Reading the row back by its new ID puts the stored form, including the ID, into m_rows; if
    // it cannot be found the checked record is kept instead.
    RecordSet rs = m_db.query("select * from 安排 where ID=?", {m_db.lastInsertId()});
    rs.moveFirst();
    m_rows.push_back(rs.atEnd() ? ok.record : readScheduleRecord(rs));
    m_marks.schedules.push_back(markOf(m_rows.back()));
    result.row = static_cast<int>(m_rows.size()) - 1;
    return result;
}

Schedules::Result Schedules::change(int row, const ScheduleInput& input,
                                    const calendar::CalendarDate& today) {
    // The row is only turned into a flag here; m_rows[row] is read only after checkSchedule has
    // passed with it.
    const bool selected = row >= 0 && row < static_cast<int>(m_rows.size());
    const ScheduleCheck ok = checkSchedule(input, today, ScheduleCommand::Change, selected);
    Result result;
    result.startFill = ok.startFill;
    if (!ok.passed()) {
        result.refusal = ok.refusal;
        return result;
    }
    const std::int64_t id = m_rows[static_cast<size_t>(row)].id;
    if (duplicateExists(ok.record, true, id)) {
        result.refusal = listRefusal("你要修改的日期已存在！");
        result.refusal->focus.reset();
        return result;
    }
    if (!m_db.execute(updateStatement(id), valuesOf(ok.record))) {
        result.failed = true;
        return result;
    }
    RecordSet rs = m_db.query("select * from 安排 where ID = ?", {id});
    rs.moveFirst();
    // The ID is set because the checked record used when the read-back fails may not carry it.
    ScheduleRecord stored = rs.atEnd() ? ok.record : readScheduleRecord(rs);
    stored.id = id;
    m_rows[static_cast<size_t>(row)] = stored;
    m_marks.schedules[static_cast<size_t>(row)] = markOf(stored);
    result.row = row;
    return result;
}

// An empty list is reported before a bad index, so row -1 on an empty list gets "没有记录！".
std::optional<ScheduleRefusal> Schedules::checkRemove(int row) const {
    if (m_rows.empty())
        return listRefusal("没有记录！");
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return listRefusal("请选择要删除的日期");
    return std::nullopt;
}

std::optional<ScheduleRefusal> Schedules::checkClear() const {
    if (m_rows.empty())
        return listRefusal("没有记录！");
    return std::nullopt;
}

// Repeats checkRemove so an invalid row returns false without touching the database.
bool Schedules::remove(int row) {
    if (checkRemove(row))
        return false;
    const auto at = static_cast<size_t>(row);
    if (!m_db.execute("delete from 安排 where ID=" + std::to_string(m_rows[at].id)))
        return false;
    m_rows.erase(m_rows.begin() + row);
    m_marks.schedules.erase(m_marks.schedules.begin() + row);
    return true;
}

bool Schedules::clear() {
    // Deletes rows whose 方式 compares above '0' as text, which every mode "1".."9" does; memory is
    // emptied only after the delete succeeds.
    if (!m_db.execute("delete from 安排 where 方式>'0'"))
        return false;
    m_rows.clear();
    m_marks.schedules.clear();
    return true;
}

} // namespace bramblet
