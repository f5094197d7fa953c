#include "data/NoteDays.h"

namespace bramblet {

bool loadNoteDays(Database& db, std::vector<std::int64_t>& days) {
    RecordSet rs = db.query("select 日期值 from 记事 order by ID");
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        days.push_back(rs.readField(1).toInt());
    return rs.isOpen();
}

std::optional<std::string> noteTextOn(Database& db, std::int64_t dayValue) {
    RecordSet rs = db.query("select 内容 from 记事 where 日期值=? order by ID", {dayValue});
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    return rs.readField(1).text();
}

std::vector<std::int64_t>
noteDaysMatching(Database& db, std::string_view keyword,
                 const std::optional<std::pair<std::int64_t, std::int64_t>>& range) {
    RecordSet rs;
    if (range) {
        rs = db.query(std::string("select 日期值 from 记事 where 日期值 between ? and ? and 内容 like ?") +
                          kLikeEscape + " order by 日期值 asc",
                      {range->first, range->second, likeContains(keyword)});
    } else {
        rs = db.query(std::string("select 日期值 from 记事 where 内容 like ?") + kLikeEscape +
                          " order by 日期值 asc",
                      {likeContains(keyword)});
    }
    std::vector<std::int64_t> days;
    days.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        days.push_back(rs.readField(1).toInt());
    return days;
}

} // namespace bramblet
