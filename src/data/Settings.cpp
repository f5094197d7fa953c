#include "data/Settings.h"

#include "data/NoteDays.h"

#include "data/PasswordCipher.h"
#include "data/TextCodec.h"

#include <cmath>

namespace bramblet {
namespace {

// Version stamps are decimal texts; the stored design compares them within 1e-7.
constexpr double kVersionTolerance = 1e-7;

const SettingsField* findField(std::string_view column) {
    for (const auto& f : kSettingsFields) {
        if (f.column == column)
            return &f;
    }
    return nullptr;
}

int toInt(const Field& f) {
    return static_cast<int>(f.toInt());
}

} // namespace

std::optional<SettingsRecord> SettingsRecord::read(Database& db) {
    RecordSet rs = db.query("select * from 设置 where ID= 1");
    rs.moveFirst();
    if (!rs.isOpen() || rs.atEnd())
        return std::nullopt;
    SettingsRecord record;
    for (const auto& f : kSettingsFields)
        record.m_values[std::string(f.column)] = rs.readField(f.column).text();
    return record;
}

std::string SettingsRecord::raw(std::string_view column) const {
    const auto it = m_values.find(column);
    return it == m_values.end() ? std::string() : it->second;
}

std::string SettingsRecord::value(std::string_view column) const {
    std::string stored = raw(column);
    if (!stored.empty())
        return stored;
    const SettingsField* field = findField(column);
    return field ? std::string(field->whenEmpty) : std::string();
}

bool SettingsRecord::write(Database& db, const std::vector<std::pair<std::string, std::string>>& columns) {
    if (columns.empty())
        return true;
    std::string sql = "update 设置 set ";
    std::vector<SqlParam> values;
    for (const auto& [column, value] : columns) {
        if (!findField(column))
            return false;
        sql += (values.empty() ? "" : ",") + column + "=?";
        values.emplace_back(value);
    }
    return db.execute(sql + " where ID= 1", values);
}

int panelStyleFromStored(std::string_view stored) {
    if (stored == "1")
        return 1;
    if (stored == "2")
        return 2;
    return 0;
}

LoadSettingsResult loadSettings(Database& db, SettingsHost& host, SettingsState& state) {
    const auto record = SettingsRecord::read(db);
    if (!record)
        return {LoadSettingsOutcome::Unreadable, {}};

    // 1. Version stamp.
    const std::string stored = record->raw("其他9");
    const double version = leadingNumber(stored);
    if (version > kProgramVersion + kVersionTolerance)
        return {LoadSettingsOutcome::NewerDatabase, stored};
    if (version < kProgramVersion - kVersionTolerance)
        SettingsRecord::write(db, {{"其他9", kProgramVersionText}});

    // 2. Panel position: the stored one, else at the right edge, vertically centred.
    if (!record->isEmpty("其他5")) {
        host.placePanel(static_cast<int>(std::lround(leadingNumber(record->raw("其他5")))),
                        static_cast<int>(std::lround(leadingNumber(record->raw("其他6")))));
    } else {
        const auto [width, height] = host.screenSize();
        host.placePanel(width - kPanelDesignedWidth - 30, (height - kPanelDesignedHeight) / 2);
    }

    // 3.-4. Style and announcement mode.
    state.panelStyle = panelStyleFromStored(record->raw("小窗口式样"));
    state.announcementMode = record->raw("报时方式");

    // 5. Announcement hotkey.
    const std::string instant = record->raw("即时报时");
    if (!instant.empty() && instant != "0") {
        state.announcementHotkeyId = host.registerHotkey(
            static_cast<int>(leadingInteger(record->raw("报时功能键"))),
            static_cast<int>(leadingInteger(record->raw("报时主热键"))), kAnnouncementHotkeyAtom);
    }

    // 6. Login password, lock state and the password hotkey.
    state.loginPassword = decipherPasswordField(record->raw("密码"));
    if (!state.loginPassword.empty()) {
        host.showPadlock();
        state.lockState = LockState::Locked;
        state.passwordHotkeyId = host.registerHotkey(
            static_cast<int>(leadingInteger(record->raw("密码功能键"))),
            static_cast<int>(leadingInteger(record->raw("密码主热键"))), kPasswordHotkeyAtom);
    } else {
        state.lockState = LockState::Unlocked;
    }

    // 7.-10. The calendar-mark lists.
    loadCalendarMarks(db, state.marks);
    return {LoadSettingsOutcome::Loaded, stored};
}

bool loadCalendarMarks(Database& db, calendar::CalendarMarkLists& marks) {
    RecordSet rs = db.query("select * from 纪念日 order by ID");
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        marks.anniversaries.push_back({toInt(rs.readField("方式")), toInt(rs.readField("参数1")),
                                       toInt(rs.readField("参数2")), rs.readField("起始年").text(),
                                       rs.readField("起始日期值").toInt(), rs.readField("名称").text()});
    }
    const bool anniversariesOk = rs.isOpen();
    const bool notesOk = loadNoteDays(db, marks.noteDays);
    rs = db.query("select * from 安排 order by ID");
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        marks.schedules.push_back({toInt(rs.readField("方式")), toInt(rs.readField("类别")),
                                   toInt(rs.readField("参数1")), toInt(rs.readField("参数2")),
                                   toInt(rs.readField("参数3")), rs.readField("起始日期值").toInt(),
                                   rs.readField("终止日期值").toInt(), rs.readField("内容").text()});
    }
    return anniversariesOk && notesOk && rs.isOpen();
}

} // namespace bramblet
