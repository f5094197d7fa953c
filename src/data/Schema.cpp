#include "data/Schema.h"

#include "data/Settings.h"

#include <initializer_list>

namespace bramblet {
namespace {

using T = ColumnType;

std::string quoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// A table whose columns after ID all share one type.
std::vector<ColumnDef> columnsOf(std::initializer_list<std::pair<const char*, ColumnType>> list) {
    std::vector<ColumnDef> out{{"ID", T::AutoNumber}};
    for (const auto& [name, type] : list)
        out.push_back({name, type});
    return out;
}

void append(std::vector<ColumnDef>& out, std::initializer_list<const char*> names, ColumnType type) {
    for (const char* name : names)
        out.push_back({name, type});
}

TableDef table(std::string name, std::vector<ColumnDef> columns, bool spare = false) {
    return {std::move(name), std::move(columns), {{"PrimaryKey", "ID", true}}, spare};
}

std::vector<ColumnDef> scheduleColumns() {
    auto c = columnsOf({{"类别", T::Text},
                        {"方式", T::Text},
                        {"参数1", T::Text},
                        {"参数2", T::Text},
                        {"参数3", T::Text},
                        {"参数4", T::Text},
                        {"起始日期值", T::Long},
                        {"终止日期值", T::Long}});
    append(c, {"起始年", "起始月", "起始日", "终止年", "终止月", "终止日", "内容"}, T::Text);
    append(c, {"提醒1", "提醒1信息", "提醒1音乐", "提醒2", "提醒2信息", "提醒2音乐"}, T::Text);
    for (const char* n : {"3", "4", "5", "6", "7", "8"}) {
        const std::string p = std::string("提醒") + n;
        for (const char* suffix : {"", "信息", "音乐", "参数"})
            c.push_back({p + suffix, T::Text});
    }
    append(c, {"数字1", "数字2"}, T::Double);
    append(c, {"其他1", "其他2", "其他3", "其他4", "其他5", "其他6", "其他7", "其他8"}, T::Text);
    return c;
}

std::vector<ColumnDef> contactColumns() {
    std::vector<ColumnDef> c{{"ID", T::AutoNumber}};
    append(c,
           {"路径",     "类别",     "目录名称", "图片号",   "选中图片号", "姓名",     "性别",     "生日类别",
            "生日",     "手机",     "传真",     "单位名称", "单位地址",   "单位电话", "单位邮编", "家庭住址",
            "家庭电话", "住址邮编", "邮箱1",    "邮箱2",    "主页1",      "主页2",    "QQ号1",    "QQ号2"},
           T::Text);
    c.push_back({"像片", T::Ole});
    c.push_back({"备注", T::Memo});
    for (int i = 1; i <= 14; ++i)
        c.push_back({"其他" + std::to_string(i), T::Text});
    append(c, {"数字1", "数字2"}, T::Double);
    return c;
}

// 设置 is described once, with its meanings, in Settings.h; its stored order is that list's.
std::vector<ColumnDef> settingsColumns() {
    std::vector<ColumnDef> c{{"ID", T::AutoNumber}};
    for (const auto& field : kSettingsFields) {
        const bool number = field.column == "数字1" || field.column == "数字2";
        c.push_back({std::string(field.column), number ? T::Double : T::Text});
    }
    return c;
}

// 备用, 单卡, 借贷, 投资, 数据表1 (withSss) and 数据表2 (without sss).
std::vector<ColumnDef> spareColumns(bool withSss) {
    auto c = columnsOf({{"aaa", T::Text},
                        {"bbb", T::Text},
                        {"ccc", T::Long},
                        {"ddd", T::Double},
                        {"eee", T::Double},
                        {"fff", T::Double},
                        {"ggg", T::Double}});
    for (const char* n :
         {"hhh", "iii", "jjj", "kkk", "lll", "mmm", "nnn", "ooo", "ppp", "qqq", "rrr", "sss", "ttt"}) {
        if (withSss || std::string_view(n) != "sss")
            c.push_back({n, T::Text});
    }
    return c;
}

std::vector<TableDef> buildTables() {
    std::vector<TableDef> t;
    t.push_back(table("安排", scheduleColumns()));
    t.push_back(table("备忘录", columnsOf({{"路径", T::Text},
                                           {"类别", T::Text},
                                           {"目录名称", T::Text},
                                           {"标题", T::Text},
                                           {"内容", T::Memo},
                                           {"备注", T::Text},
                                           {"数字", T::Double},
                                           {"其他1", T::Text},
                                           {"其他2", T::Text},
                                           {"其他3", T::Text},
                                           {"图片", T::Text},
                                           {"日期值", T::Long},
                                           {"年", T::Long},
                                           {"月", T::Long},
                                           {"日", T::Long}})));
    TableDef notes = table("记事", columnsOf({{"路径", T::Text},
                                              {"类别", T::Text},
                                              {"目录名称", T::Text},
                                              {"图片号", T::Text},
                                              {"日期值", T::Long},
                                              {"记事年", T::Long},
                                              {"记事月", T::Long},
                                              {"记事日", T::Long},
                                              {"标题", T::Text},
                                              {"内容", T::Memo},
                                              {"其他1", T::Text},
                                              {"其他2", T::Text},
                                              {"其他3", T::Ole}}));
    notes.indexes.push_back({"ID", "ID", false});
    notes.indexes.push_back({"日期值", "日期值", false});
    t.push_back(std::move(notes));
    t.push_back(table(
        "记账",
        columnsOf({{"路径", T::Text},   {"类别", T::Text},     {"辅助名称", T::Text}, {"图片号", T::Text},
                   {"日期值", T::Long}, {"记账年", T::Long},   {"记账季度", T::Long}, {"记账月", T::Long},
                   {"记账日", T::Long}, {"收支类别", T::Text}, {"顶项目", T::Text},   {"项目", T::Text},
                   {"金额", T::Double}, {"收支方式", T::Text}, {"经手人", T::Text},   {"经手方", T::Text},
                   {"备注", T::Text},   {"数字1", T::Double},  {"数字2", T::Double},  {"其他1", T::Text},
                   {"其他2", T::Text},  {"其他3", T::Text}})));
    t.push_back(table("纪念日", columnsOf({{"方式", T::Text},
                                           {"参数1", T::Text},
                                           {"参数2", T::Text},
                                           {"参数3", T::Text},
                                           {"参数4", T::Text},
                                           {"起始年", T::Text},
                                           {"起始月", T::Text},
                                           {"起始日", T::Text},
                                           {"起始日期值", T::Long},
                                           {"名称", T::Text},
                                           {"数字1", T::Double},
                                           {"其他1", T::Text},
                                           {"其他2", T::Text},
                                           {"其他3", T::Text},
                                           {"其他4", T::Text},
                                           {"其他5", T::Text}})));
    t.push_back(table("密码箱", columnsOf({{"路径", T::Text},
                                           {"类别", T::Text},
                                           {"目录名称", T::Text},
                                           {"标题", T::Text},
                                           {"用户名称", T::Text},
                                           {"密码", T::Text},
                                           {"网络地址", T::Text},
                                           {"邮箱", T::Text},
                                           {"数字1", T::Double},
                                           {"其他1", T::Text},
                                           {"其他2", T::Text},
                                           {"其他3", T::Text},
                                           {"其他4", T::Text},
                                           {"图片", T::Text},
                                           {"备注", T::Memo}})));
    // 设置 has a single, non-primary index on ID named "ID".
    t.push_back({"设置", settingsColumns(), {{"ID", "ID", false}}, false});
    t.push_back(table("收藏夹", columnsOf({{"路径", T::Text},
                                           {"类别", T::Text},
                                           {"目录名称", T::Text},
                                           {"名称", T::Text},
                                           {"地址", T::Text},
                                           {"图片号", T::Text},
                                           {"选中图片号", T::Text},
                                           {"用户名", T::Text},
                                           {"密码", T::Text},
                                           {"其他1", T::Text},
                                           {"其他2", T::Text},
                                           {"其他3", T::Text},
                                           {"数字1", T::Double}})));
    t.push_back(table("通讯簿", contactColumns()));
    for (const char* name : {"备用", "单卡", "借贷", "投资", "数据表1"})
        t.push_back(table(name, spareColumns(true), true));
    t.push_back(table("数据表2", spareColumns(false), true));
    auto aux = columnsOf({});
    append(aux, {"aaa", "bbb", "ccc", "ddd", "eee", "fff"}, T::Text);
    append(aux, {"ggg", "hhh", "iii", "jjj", "kkk"}, T::Memo);
    append(aux, {"lll", "mmm"}, T::Double);
    append(aux, {"nnn", "ooo"}, T::Ole);
    t.push_back(table("辅助", std::move(aux), true));
    return t;
}

std::string createTableSql(const TableDef& t) {
    std::string sql = "create table " + quoteName(t.name) + " (";
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += quoteName(t.columns[i].name) + " " + std::string(declaredType(t.columns[i].type));
    }
    return sql + ")";
}

std::string createIndexSql(const TableDef& t, const IndexDef& index) {
    return std::string(index.unique ? "create unique index " : "create index ") +
           quoteName(storedIndexName(t, index)) + " on " + quoteName(t.name) + " (" +
           quoteName(index.column) + ")";
}

std::string scratchColumnList(const std::vector<ScratchColumn>& columns) {
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i)
        out += (i > 0 ? "," : "") + quoteName(columns[i].name);
    return out;
}

} // namespace

const std::vector<TableDef>& schemaTables() {
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}

const TableDef* findTable(std::string_view name) {
    for (const auto& t : schemaTables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

std::string storedIndexName(const TableDef& table, const IndexDef& index) {
    return table.name + "_" + index.name;
}

std::string_view declaredType(ColumnType type) {
    switch (type) {
    case T::AutoNumber:
        return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case T::Long:
        return "INTEGER";
    case T::Double:
        return "DOUBLE";
    case T::Text:
        return "VARCHAR(255)";
    case T::Memo:
        return "TEXT";
    case T::Ole:
        return "BLOB";
    }
    return "TEXT";
}

bool createSchema(Database& db) {
    Transaction tx(db);
    if (!tx.active())
        return false;
    for (const auto& t : schemaTables()) {
        if (!db.execute(createTableSql(t)))
            return false;
        for (const auto& index : t.indexes) {
            if (!db.execute(createIndexSql(t, index)))
                return false;
        }
    }
    if (!db.execute("insert into 设置(ID,小年,天气省,天气地区) values (1,'','','')"))
        return false;
    if (!db.execute("PRAGMA application_id = " + std::to_string(kBrambletApplicationId)))
        return false;
    return tx.commit();
}

bool hasFullSchema(Database& db) {
    for (const auto& t : schemaTables()) {
        RecordSet info = db.query("select name from pragma_table_info(?) order by cid", {t.name});
        if (!info.isOpen() || info.rowCount() != t.columns.size())
            return false;
        info.moveFirst();
        for (const auto& column : t.columns) {
            if (info.readField(1).text() != column.name)
                return false;
            info.moveNext();
        }
    }
    return true;
}

bool createScratchTable(Database& db, const std::vector<ScratchColumn>& columns) {
    dropScratchTable(db);
    std::string sql = "create table tmp (";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += (i > 0 ? ", " : "") + quoteName(columns[i].name) +
               (columns[i].integer ? " int" : " varchar(255)");
    return db.execute(sql + ")");
}

bool insertScratchRow(Database& db, const std::vector<ScratchColumn>& columns,
                      const std::vector<SqlParam>& values) {
    if (values.size() != columns.size())
        return false;
    std::string placeholders;
    for (size_t i = 0; i < values.size(); ++i)
        placeholders += i > 0 ? ",?" : "?";
    return db.execute("insert into tmp(" + scratchColumnList(columns) + ") values (" + placeholders + ")",
                      values);
}

void dropScratchTable(Database& db) {
    db.execute("Drop table tmp");
}

} // namespace bramblet
