/*
 * Declares the ledger's user-facing messages, captions and titles as inline constexpr pointers to
 * string literals, grouped by the window that shows them. The rules, the dialogs and the tests
 * refer to these constants instead of repeating the literals.
 */
#pragma once
// The ledger's fixed texts: messages, captions and titles, in one place for the rules, the
// windows and the tests.

namespace bramblet::ledger::text {

// Kinds and the date tree.
inline constexpr const char* kIncome = "收入";
inline constexpr const char* kExpense = "支出";
inline constexpr const char* kAllDates = "全部日期";
inline constexpr const char* kUnsetItem = "（未设置）";
inline constexpr const char* kTotal = "总计";
// Written with two decimals, so it does not come from shareText, which drops trailing zeros and
// would give "100%".
inline constexpr const char* kWholeShare = "100.00%";

// 记账数据管理
inline constexpr const char* kChooseKind = "请选择收入支出的类别！";
inline constexpr const char* kAmountEmpty = "金额不能为空！";
// The example matches parseAmount's rule of at most two digits after the point.
inline constexpr const char* kAmountInvalid = "金额必须是数字，最多两位小数（例如 12.5）！";
inline constexpr const char* kAmountTooLarge = "金额太大！";
inline constexpr const char* kDateInvalid = "这个日期不存在！";
inline constexpr const char* kAdded = "添加成功！";
inline constexpr const char* kModified = "修改成功！";
inline constexpr const char* kItemPlaceholder = "请在上一栏选择类别↑";

// 记账设置
inline constexpr const char* kHeaderNotEditable = "这个不能修改哦";
inline constexpr const char* kHeaderNotDeletable = "这个不能删除哦";
inline constexpr const char* kNothingToModify = "没有选择要修改的记录！";
inline constexpr const char* kNothingToDelete = "请选择要删除的记录！";
inline constexpr const char* kNothingToMove = "请选择要移动的项目！";
inline constexpr const char* kAlreadyTop = "已经是最顶层了！";
inline constexpr const char* kAlreadyBottom = "已经是最底层了！";

// Accounting window
inline constexpr const char* kNoAddOnStatistics = "请不要在统计界面上添加！";
inline constexpr const char* kNoModifyOnStatistics = "请不要在统计界面上修改！";
inline constexpr const char* kNoDeleteOnStatistics = "请不要在统计界面上删除！";
inline constexpr const char* kNoRecords = "没有记录！";
inline constexpr const char* kChooseRowToModify = "请选择您要修改的记录";
inline constexpr const char* kChooseRowToDelete = "请在列表中选择您要删除的记录";
inline constexpr const char* kConfirmDeleteRow = "你真的要删除这条记录吗？";
inline constexpr const char* kConfirmDeleteDate = "你真的要删除选中日期的所有记录吗？";
inline constexpr const char* kDeleted = "删除成功！";

// Query by conditions
inline constexpr const char* kBadDateRange = "起止日期错误！";
inline constexpr const char* kChooseItem = "请选择指定项目！";
inline constexpr const char* kChooseMethod = "请选择指定方式！";
inline constexpr const char* kChooseHandler = "请选择指定经手人！";
inline constexpr const char* kEnterKeyword = "请在指定摘要编辑框中输入关键字！";
inline constexpr const char* kChooseSomething = "总得要选择一个项目吧？";

// Import and export
inline constexpr const char* kChooseDate = "请选定一个日期！";
inline constexpr const char* kExported = "导出成功！";
inline constexpr const char* kExportFailed = "导出失败！";
inline constexpr const char* kImported = "导入完毕！";
inline constexpr const char* kImportFailedTitle = "导入失败";

// Titles
inline constexpr const char* kErrorTitle = "错误";
inline constexpr const char* kDeleteTitle = "删除";

} // namespace bramblet::ledger::text
