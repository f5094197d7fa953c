#pragma once
// The schedule window's editor as rules: which fields each rule and category use, and the checks
// of 添加 and 修改 in their order, each with its message, icon, title and the field to focus.
// A passed check gives the record to store, the validity range filled in.

#include "calendar/CalendarDate.h"
#include "data/Refusal.h"
#include "modules/schedule/ScheduleRecords.h"

#include <array>
#include <optional>
#include <string>

namespace bramblet {

enum class ScheduleField {
    Category,
    Rule,
    Param1,
    Param2,
    Param3,
    StartYear,
    StartMonth,
    StartDay,
    EndYear,
    EndMonth,
    EndDay,
    Text,
    Reminder1,
    Reminder2,
    Reminder3,
    Reminder4,
    Message1,
    Message2,
    Message3,
    Message4,
    Hour3,
    Minute3,
    Hour4,
    Minute4,
    List,
};

using ScheduleRefusal = Refusal<ScheduleField>;

inline constexpr int kRuleCount = 9;
inline constexpr int kCategoryCount = 3;
/// Items of the rule box (方式 = position + 1) and of the category box (类别 = position + 1).
extern const std::array<const char*, kRuleCount> kRuleNames;
extern const std::array<const char*, kCategoryCount> kCategoryNames;

/// How choosing a rule sets up the parameter and range fields.
struct RuleSetup {
    std::array<const char*, 3> labels;
    const char* hint;             ///< "" for none
    std::array<int, 3> maxLength; ///< 0: keep what an earlier choice set
    std::array<bool, 3> params;   ///< parameter fields enabled
    std::array<bool, 3> range;    ///< year, month, day of start and end enabled
};
const RuleSetup& ruleSetup(int ruleIndex);

/// Default messages of a freshly ticked reminder row.
inline constexpr const char* kDayReminderMessage = "今日有安排！";
inline constexpr const char* kTimeReminderMessage = "现在有安排！";
const char* defaultReminderMessage(int reminderIndex);

/// One reminder row of the editor.
struct ReminderInput {
    bool ticked = false;
    std::string message;
    std::string music;
    std::string hour; ///< rows 3 and 4
    std::string minute;
};

/// What the editor's boxes hold.
struct ScheduleInput {
    int categoryIndex = -1; ///< -1: no choice
    int ruleIndex = -1;
    std::array<std::string, 3> params;
    std::array<std::string, 3> start; ///< year, month, day
    std::array<std::string, 3> end;
    std::string text;
    std::array<ReminderInput, kReminderCount> reminders;
};

/// Whether the text box is enabled for a category (no choice: enabled).
bool textEnabled(int categoryIndex);
/// Whether a reminder row's fields are enabled: a reminding category and its box ticked.
bool reminderEnabled(const ScheduleInput& input, int reminderIndex);

enum class ScheduleCommand { Add, Change };

struct ScheduleCheck {
    /// The first check that failed, or none.
    std::optional<ScheduleRefusal> refusal;
    /// Every stored column (id 0) when no check failed.
    ScheduleRecord record;
    /// Once the range is worked out, the start boxes that were enabled and empty receive today's
    /// year, month or day, also when the range itself is then refused.
    std::array<std::optional<std::string>, 3> startFill;
    bool passed() const { return !refusal; }
};

/// The checks in their order. `rowSelected` matters only for Change.
ScheduleCheck checkSchedule(const ScheduleInput& input, const calendar::CalendarDate& today,
                            ScheduleCommand command, bool rowSelected = true);

/// The editor's boxes showing a stored record (the window's "show the row").
ScheduleInput inputOf(const ScheduleRecord& record);

} // namespace bramblet
