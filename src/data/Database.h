#pragma once
// The one connection to the data file and the record sets read from it. Statements keep
// the shapes the modules give them; every value from outside goes in as a bound "?"
// parameter. No Qt here: texts are UTF-8 std::string.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bramblet {

using Bytes = std::vector<std::uint8_t>;

/// A value bound to a "?" placeholder.
using SqlParam = std::variant<std::nullptr_t, std::int64_t, double, std::string, Bytes>;

/// One field of a row as read: NULL, an integer, a float, a text or bytes.
class Field {
public:
    using Value = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;

    Field() = default;
    explicit Field(Value value) : m_value(std::move(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    /// The field as text: NULL reads as the empty text, numbers in plain decimal.
    std::string text() const;
    /// The field as an integer: texts by their leading decimal number (empty gives 0).
    std::int64_t toInt() const;
    double toDouble() const;
    /// The field's bytes (OLE columns); a text gives its bytes, NULL none.
    Bytes bytes() const;
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

/// The rows of one query. It starts before its first row; the loop shape is
/// moveFirst, while !atEnd (readField..., moveNext), close. The rows are read when the
/// query runs, so any number of record sets may be open at once and writes on the same
/// connection never wait for them.
class RecordSet {
public:
    RecordSet() = default;

    /// False when the query failed (then it is also empty).
    bool isOpen() const { return m_open; }
    void moveFirst() { m_row = 0; }
    void moveLast() { m_row = m_rows.empty() ? 0 : static_cast<std::ptrdiff_t>(m_rows.size()) - 1; }
    void moveNext() {
        if (m_row < static_cast<std::ptrdiff_t>(m_rows.size()))
            ++m_row;
    }
    /// True past the last row, and always for an empty set.
    bool atEnd() const { return m_rows.empty() || m_row >= static_cast<std::ptrdiff_t>(m_rows.size()); }
    /// A field of the current row by column name (ASCII letters compare without case);
    /// an unknown name or no current row gives a NULL field.
    Field readField(std::string_view name) const;
    /// A field of the current row by 1-based column position.
    Field readField(int position) const;
    void close();

    int fieldCount() const { return static_cast<int>(m_columns.size()); }
    const std::vector<std::string>& fieldNames() const { return m_columns; }
    std::size_t rowCount() const { return m_rows.size(); }

private:
    friend class Database;
    bool m_open = false;
    std::vector<std::string> m_columns;
    std::vector<std::vector<Field>> m_rows;
    std::ptrdiff_t m_row = -1;
};

class Database;

/// A statement prepared once and run many times with other values (bulk imports), so the
/// text is compiled once. It belongs to the Database that made it and must not outlive it.
class PreparedStatement {
public:
    PreparedStatement() = default;
    ~PreparedStatement();
    PreparedStatement(PreparedStatement&& other) noexcept;
    PreparedStatement& operator=(PreparedStatement&& other) noexcept;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    /// False when the text did not compile.
    bool isValid() const { return m_stmt != nullptr; }
    /// Runs the statement with `params` bound to its "?" in order; false on failure
    /// (the Database's lastError says why).
    bool execute(const std::vector<SqlParam>& params);

private:
    friend class Database;
    Database* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class Database {
public:
    struct OpenOptions {
        bool readOnly = false;
        bool create = false;   ///< create the file when missing
        bool scrambled = true; ///< through the header-scrambling file layer
    };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Opens a database file (closing any open one first). Opening checks nothing about
    /// the content; see verifyBrambletDatabase in DataFile.h.
    bool open(const std::string& file, OpenOptions options);
    bool open(const std::string& file) { return open(file, OpenOptions{}); }
    /// Another kind of source through a connection text (spreadsheet imports). Not
    /// supported yet: always false, with lastError() saying so.
    bool openConnection(std::string_view connectionText);
    bool isOpen() const { return m_db != nullptr; }
    void close();

    /// Runs a statement that returns no rows. Without parameters the text may hold
    /// several statements separated by ";".
    bool execute(std::string_view sql, const std::vector<SqlParam>& params = {});
    /// Runs a statement with one "?" bound to `bytes`; empty bytes bind NULL (clears).
    bool executeWithBytes(std::string_view sql, const Bytes& bytes);
    /// Runs a query and hands each row to `onRow` as it is read, keeping none (sums over
    /// large tables computed by the caller). False when the query failed.
    bool forEachRow(std::string_view sql, const std::vector<SqlParam>& params,
                    const std::function<void(const std::vector<Field>& row)>& onRow);
    /// Compiles one statement that returns no rows for repeated execution.
    PreparedStatement prepare(std::string_view sql);
    /// Runs a query; a failed query gives a closed, empty record set.
    RecordSet query(std::string_view sql, const std::vector<SqlParam>& params = {});

    /// The message of the last failure, for logs and tests (never shown as is).
    const std::string& lastError() const { return m_lastError; }
    std::int64_t lastInsertId() const;
    bool isReadOnly() const;
    sqlite3* handle() const { return m_db; }
    const std::string& fileName() const { return m_file; }

private:
    friend class PreparedStatement;
    bool fail(std::string message);

    sqlite3* m_db = nullptr;
    std::string m_file;
    std::string m_lastError;
};

/// A transaction that rolls back unless committed (imports, group deletes, restores of lists).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return m_active; }
    bool commit();

private:
    Database& m_db;
    bool m_active = false;
};

/// A text as an SQL literal: between apostrophes, each apostrophe inside doubled.
/// Only for the few places that must build literal text; values go in as parameters.
std::string quoteSql(std::string_view text);

/// The escape character of likeContains patterns; statements end their LIKE with
/// " escape '\\'" (kLikeEscape).
inline constexpr char kLikeEscapeChar = '\\';
inline constexpr const char* kLikeEscape = " escape '\\'";
/// A LIKE pattern that finds `text` anywhere in a value: "%" + text + "%", with "%", "_" and
/// the escape character in `text` escaped so that the user's text is matched literally.
/// Bind it and follow the LIKE with kLikeEscape: "内容 like ? escape '\\'".
std::string likeContains(std::string_view text);

} // namespace bramblet
