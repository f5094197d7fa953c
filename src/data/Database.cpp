#include "data/Database.h"

#include "data/DataKeys.h"
#include "data/ScrambleVfs.h"
#include "data/TextCodec.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace bramblet {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

int bind(sqlite3_stmt* stmt, int index, const SqlParam& param) {
    return std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                return sqlite3_bind_null(stmt, index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return sqlite3_bind_int64(stmt, index, v);
            else if constexpr (std::is_same_v<T, double>)
                return sqlite3_bind_double(stmt, index, v);
            else if constexpr (std::is_same_v<T, std::string>)
                return sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            else if (v.empty())
                return sqlite3_bind_null(stmt, index);
            else
                return sqlite3_bind_blob(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        },
        param);
}

Field columnField(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return Field(std::int64_t{sqlite3_column_int64(stmt, column)});
    case SQLITE_FLOAT:
        return Field(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return Field(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, column));
        return Field(Bytes(data, data + sqlite3_column_bytes(stmt, column)));
    }
    default:
        return Field();
    }
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

std::string Field::text() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                std::array<char, 32> buffer{};
                const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
                return std::string(buffer.data(), result.ptr);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                return std::string(v.begin(), v.end());
            }
        },
        m_value);
}

std::int64_t Field::toInt() const {
    if (const auto* i = std::get_if<std::int64_t>(&m_value))
        return *i;
    if (const auto* d = std::get_if<double>(&m_value))
        return std::isfinite(*d) ? static_cast<std::int64_t>(std::trunc(*d)) : 0;
    return leadingInteger(text());
}

double Field::toDouble() const {
    if (const auto* i = std::get_if<std::int64_t>(&m_value))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&m_value))
        return *d;
    return leadingNumber(text());
}

Bytes Field::bytes() const {
    if (const auto* b = std::get_if<Bytes>(&m_value))
        return *b;
    const std::string t = text();
    return Bytes(t.begin(), t.end());
}

Field RecordSet::readField(std::string_view name) const {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (sameName(m_columns[i], name))
            return readField(static_cast<int>(i) + 1);
    }
    return Field();
}

Field RecordSet::readField(int position) const {
    if (atEnd() || m_row < 0 || position < 1 || position > fieldCount())
        return Field();
    return m_rows[static_cast<size_t>(m_row)][static_cast<size_t>(position - 1)];
}

void RecordSet::close() {
    m_open = false;
    m_columns.clear();
    m_rows.clear();
    m_row = -1;
}

Database::~Database() {
    close();
}

bool Database::fail(std::string message) {
    m_lastError = std::move(message);
    return false;
}

bool Database::open(const std::string& file, OpenOptions options) {
    close();
    int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (options.create && !options.readOnly)
        flags |= SQLITE_OPEN_CREATE;
    const char* vfs = nullptr;
    if (options.scrambled) {
        installScrambleVfs(dataKeys().headerKeyBytes());
        vfs = kScrambleVfsName;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, vfs);
    if (rc != SQLITE_OK) {
        m_lastError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    // Another process (a self-update step) may hold the file for a moment.
    sqlite3_busy_timeout(db, 3000);
    sqlite3_extended_result_codes(db, 1);
    m_db = db;
    m_file = file;
    m_lastError.clear();
    return true;
}

bool Database::openConnection(std::string_view) {
    close();
    return fail("外部数据源连接尚不支持");
}

void Database::close() {
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool Database::execute(std::string_view sql, const std::vector<SqlParam>& params) {
    if (!m_db)
        return fail("数据库未打开");
    const char* at = sql.data();
    const char* end = sql.data() + sql.size();
    bool first = true;
    while (at < end) {
        Statement s;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db, at, static_cast<int>(end - at), &s.stmt, &tail) != SQLITE_OK)
            return fail(sqlite3_errmsg(m_db));
        at = tail;
        if (!s.stmt)
            continue; // blank or comment only
        if (first) {
            for (size_t i = 0; i < params.size(); ++i) {
                if (bind(s.stmt, static_cast<int>(i) + 1, params[i]) != SQLITE_OK)
                    return fail(sqlite3_errmsg(m_db));
            }
        } else if (!params.empty()) {
            return fail("带参数的语句只能有一条");
        }
        first = false;
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(s.stmt);
        if (rc != SQLITE_DONE)
            return fail(sqlite3_errmsg(m_db));
    }
    m_lastError.clear();
    return true;
}

bool Database::executeWithBytes(std::string_view sql, const Bytes& bytes) {
    return execute(sql, {bytes});
}

RecordSet Database::query(std::string_view sql, const std::vector<SqlParam>& params) {
    RecordSet rs;
    if (!m_db) {
        fail("数据库未打开");
        return rs;
    }
    Statement s;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &s.stmt, nullptr) != SQLITE_OK ||
        !s.stmt) {
        fail(m_db ? sqlite3_errmsg(m_db) : "");
        return rs;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        if (bind(s.stmt, static_cast<int>(i) + 1, params[i]) != SQLITE_OK) {
            fail(sqlite3_errmsg(m_db));
            return rs;
        }
    }
    const int columns = sqlite3_column_count(s.stmt);
    for (int c = 0; c < columns; ++c)
        rs.m_columns.emplace_back(sqlite3_column_name(s.stmt, c));
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        std::vector<Field> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(columnField(s.stmt, c));
        rs.m_rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        fail(sqlite3_errmsg(m_db));
        return RecordSet();
    }
    rs.m_open = true;
    m_lastError.clear();
    return rs;
}

bool Database::forEachRow(std::string_view sql, const std::vector<SqlParam>& params,
                          const std::function<void(const std::vector<Field>& row)>& onRow) {
    if (!m_db)
        return fail("数据库未打开");
    Statement s;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &s.stmt, nullptr) != SQLITE_OK ||
        !s.stmt)
        return fail(sqlite3_errmsg(m_db));
    for (size_t i = 0; i < params.size(); ++i) {
        if (bind(s.stmt, static_cast<int>(i) + 1, params[i]) != SQLITE_OK)
            return fail(sqlite3_errmsg(m_db));
    }
    const int columns = sqlite3_column_count(s.stmt);
    std::vector<Field> row(static_cast<size_t>(columns));
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            row[static_cast<size_t>(c)] = columnField(s.stmt, c);
        onRow(row);
    }
    if (rc != SQLITE_DONE)
        return fail(sqlite3_errmsg(m_db));
    m_lastError.clear();
    return true;
}

PreparedStatement Database::prepare(std::string_view sql) {
    PreparedStatement prepared;
    prepared.m_db = this;
    if (!m_db) {
        fail("数据库未打开");
        return prepared;
    }
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &prepared.m_stmt, nullptr) !=
        SQLITE_OK)
        fail(sqlite3_errmsg(m_db));
    return prepared;
}

PreparedStatement::~PreparedStatement() {
    sqlite3_finalize(m_stmt);
}

PreparedStatement::PreparedStatement(PreparedStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

PreparedStatement& PreparedStatement::operator=(PreparedStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

bool PreparedStatement::execute(const std::vector<SqlParam>& params) {
    if (!m_stmt)
        return m_db ? m_db->fail("语句无效") : false;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    for (size_t i = 0; i < params.size(); ++i) {
        if (bind(m_stmt, static_cast<int>(i) + 1, params[i]) != SQLITE_OK)
            return m_db->fail(sqlite3_errmsg(m_db->m_db));
    }
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(m_stmt);
    const bool ok = rc == SQLITE_DONE || m_db->fail(sqlite3_errmsg(m_db->m_db));
    sqlite3_reset(m_stmt);
    if (!ok)
        return false;
    m_db->m_lastError.clear();
    return true;
}

std::int64_t Database::lastInsertId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool Database::isReadOnly() const {
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

Transaction::Transaction(Database& db) : m_db(db) {
    m_active = m_db.execute("begin immediate");
}

Transaction::~Transaction() {
    if (m_active)
        m_db.execute("rollback");
}

bool Transaction::commit() {
    if (!m_active)
        return false;
    m_active = false;
    if (m_db.execute("commit"))
        return true;
    m_db.execute("rollback");
    return false;
}

std::string quoteSql(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

std::string likeContains(std::string_view text) {
    std::string out = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == kLikeEscapeChar)
            out += kLikeEscapeChar;
        out += c;
    }
    out += '%';
    return out;
}

} // namespace bramblet
