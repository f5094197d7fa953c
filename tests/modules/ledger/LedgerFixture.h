#pragma once
// A new data file with the ledger prepared as the accounting window opens it, and a short
// way to book entries.

#include "modules/ledger/Ledger.h"

#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace bramblet::ledger::test {

using bramblet::test::TempDir;

struct LedgerFile {
    TempDir dir;
    Database db;
    Ledger ledger{db};

    LedgerFile() {
        EXPECT_TRUE(bramblet::test::openNewDataFile(dir.path(), db));
        EXPECT_TRUE(ledger.prepare());
    }

    /// Books an entry through the dialog's path; its ID (0 when refused or failed).
    std::int64_t book(LedgerDate date, int kindIndex, const std::string& amount, const std::string& item = "",
                      const std::string& method = "", const std::string& handler = "",
                      const std::string& remark = "") {
        EntryInput input{date, kindIndex, item, amount, method, handler, "", remark};
        Cents cents = 0;
        if (checkEntry(input, cents))
            return 0;
        return ledger.insert(input, cents).value_or(0);
    }

    /// Rows of 记账 (entries and list names).
    std::int64_t rowCount() {
        RecordSet rs = db.query("select count(*) from 记账");
        rs.moveFirst();
        return rs.readField(1).toInt();
    }

    /// One column of one row, as stored.
    Field column(std::int64_t id, const std::string& name) {
        RecordSet rs = db.query("select " + name + " from 记账 where ID=?", {id});
        rs.moveFirst();
        return rs.readField(1);
    }
};

inline std::string fixture(const std::string& name) {
    return std::string(BRAMBLET_SOURCE_DIR) + "/tests/data/exchange/" + name;
}

} // namespace bramblet::ledger::test
