// The customer register's data file (examples/customers/customerdb): what goes in comes back, a
// write that fails leaves the file as it was, and files that are not ours are refused unchanged.
#include "../auth/test_support.h"
#include "customerdb.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace customers {
namespace {

namespace fs = std::filesystem;
using appshell::auth::test::ModeOf;
using appshell::auth::test::ReadFile;
using appshell::auth::test::TScopedEnv;
using appshell::auth::test::TTempDir;
using appshell::auth::test::WriteFile;

// The record passes Validate as it stands, so a test that changes one field knows that a refusal
// comes from that change. The registration date is fixed, not today's, which keeps comparisons
// repeatable.
TCustomer Customer(std::string ACode, std::string AName) {
    TCustomer c;
    c.Code = std::move(ACode);
    c.Name = std::move(AName);
    c.Registered = "2027-01-02";
    return c;
}

// Three customers that cover what a field can hold: Hangul, quotes and SQL of its own, line
// breaks, empty fields, and codes whose order depends on letter case.
std::vector<TCustomer> Sample() {
    TCustomer a = Customer("C002", "한빛상사");
    a.Representative = "김철수";
    a.Phone = "02-123-4567";
    a.Email = "tax@hanbit.example";
    a.Region = "서울";
    // The memo puts a line break and both kinds of quote into one value; LoadAll has to return it
    // equal to what was added.
    a.Memo = "결제: 월말 마감\n담당: 이영희 과장\n'작은따옴표' \"큰따옴표\"";
    // The name closes a quote and a parenthesis and then starts a statement of its own. Pasted
    // into the text of an INSERT it would end the value early, so reading it back unchanged shows
    // it was handled as data.
    TCustomer b = Customer("b001", "다온 식품'); DROP TABLE customer; --");
    b.Region = "제주";
    // 2024 is a leap year, so this date exists and the customer can be added.
    b.Registered = "2024-02-29";
    b.Active = false;
    // The last character lies outside the Basic Multilingual Plane and takes four bytes in UTF-8,
    // one more than a Hangul syllable.
    TCustomer c = Customer("A-7_x", "주식회사 가나 ∙ 𝄞");
    // The tests rely on these positions. Sorted by code ignoring case the three come out as c, b,
    // a, which is the exact reverse of this order, so a list returned in insertion order would
    // fail the comparisons.
    return {a, b, c};
}

// What a later version of the program would leave in the file's header.
void SetUserVersion(const fs::path& AFile, int AVersion) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this function alone; the test that called it goes on.
    ASSERT_EQ(sqlite3_open(AFile.c_str(), &db), SQLITE_OK);
    const std::string sql = "PRAGMA user_version = " + std::to_string(AVersion);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// GoogleTest makes a new fixture object for each test, so every test has its own directory and
// starts without a data file.
class CustomerStore : public ::testing::Test {
protected:
    // The customers directory is not made here. Opening a store has to make it along with the
    // file, except in the ForeignFile tests, which create it themselves.
    fs::path File() const { return FDir.Path() / "customers" / "customers.db"; }
    TTempDir FDir;
};

TEST_F(CustomerStore, WhatIsAddedReadsBackAfterReopeningInCodeOrder) {
    std::vector<TCustomer> added;
    {
        // The inner block destroys this store before the file is opened again, so what is read
        // below comes from the file and not from anything the first store still held.
        TCustomerStore store(File());
        for (const TCustomer& c : Sample())
            added.push_back(store.Add(c));
    }
    // Add returns the customer as stored, with the Id it was given. The returned copies are kept
    // because the samples lack those Ids and would not compare equal to the rows read back.
    for (const TCustomer& c : added)
        EXPECT_GT(c.Id, 0);
    TCustomerStore reopened(File());
    EXPECT_EQ(reopened.FileSchemaVersion(), SchemaVersion);
    // "A-7_x", "b001", "C002": the codes compare ignoring case.
    EXPECT_EQ(reopened.LoadAll(), (std::vector<TCustomer>{added[2], added[1], added[0]}));
    // The customers' addresses are the user's alone.
    EXPECT_EQ(ModeOf(File()), 0600U);
    // A directory needs the execute bit to be entered, hence 0700 here against 0600 for the file.
    EXPECT_EQ(ModeOf(File().parent_path()), 0700U);
}

TEST_F(CustomerStore, SavedChangesReadBackAndOthersStayAsTheyWere) {
    TCustomerStore store(File());
    std::vector<TCustomer> all;
    for (const TCustomer& c : Sample())
        all.push_back(store.Add(c));
    all[0].Name = "한빛상사 (주)";
    all[0].Memo.clear();
    all[2].Active = false;
    all[2].Region = "경남";
    // The customer at index 1 is left out of the call, so its row must keep its values. The two
    // that are passed go in as one save.
    store.Save({all[0], all[2]});
    // The first store is still open here, so the changes must be visible to a second connection
    // without the first one closing.
    TCustomerStore reopened(File());
    EXPECT_EQ(reopened.LoadAll(), (std::vector<TCustomer>{all[2], all[1], all[0]}));
}

// A save that cannot be done whole is not done at all: the file reads as before, through another
// connection as well.
struct TRefusedSave {
    // Besides naming the test, this selects the expected rows: the test body compares it with
    // "RemovedMeanwhile", so renaming that row means changing the comparison too. GoogleTest
    // accepts only letters, digits and underscores in such a name.
    const char* Name;
    // Changes the second of the two customers saved (the first is a sound change).
    void (*Spoil)(TCustomerStore& AStore, TCustomer& ASecond);
    // A part of the exception's text; the test searches for it and does not compare the whole
    // message.
    const char* Message;
};

// CustomerStore already derives from testing::Test. WithParamInterface adds just the parameter,
// where TestWithParam would bring in a second Test base.
class RefusedSave : public CustomerStore, public ::testing::WithParamInterface<TRefusedSave> {};

TEST_P(RefusedSave, LeavesTheFileUnchanged) {
    TCustomerStore store(File());
    std::vector<TCustomer> all;
    for (const TCustomer& c : Sample())
        all.push_back(store.Add(c));
    // The snapshot is in code order while "all" is in insertion order: before[0] is A-7_x and
    // before[2] is C002, but all[0] is C002. Index 1 is b001 in both.
    const std::vector<TCustomer> before = store.LoadAll();

    // This change is valid and comes first in the list, so a save that stopped at the second
    // customer without undoing the first would show the new name in the rows read below.
    TCustomer first = all[0];
    first.Name = "바뀐 상호";
    TCustomer second = all[1];
    second.Memo = "바뀐 메모";
    // Spoil runs last, just before the save. It may alter the second record, or act on the store
    // by removing the row or setting a step hook.
    GetParam().Spoil(store, second);
    try {
        store.Save({first, second});
        FAIL() << "the save went through";
    } catch (const ECustomerError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Message), std::string::npos) << e.what();
    }
    // The hook is cleared before the final save, which in the FailsAfterTheFirstUpdate case would
    // otherwise be stopped at its update as well.
    store.SetStepHook({});
    // In the RemovedMeanwhile case the removal was done by Spoil, outside the save, so it stays.
    // It took out all[1], which is b001 and before[1], leaving the first and third rows of the
    // snapshot.
    const std::vector<TCustomer> after = std::string(GetParam().Name) == "RemovedMeanwhile"
                                             ? std::vector<TCustomer>{before[0], before[2]}
                                             : before;
    EXPECT_EQ(store.LoadAll(), after);
    EXPECT_EQ(TCustomerStore(File()).LoadAll(), after);
    // And the next save works: no transaction was left open.
    store.Save({first});
    // C002 sorts last of the codes, so back() is the customer that was saved.
    EXPECT_EQ(TCustomerStore(File()).LoadAll().back().Name, "바뀐 상호");
}

INSTANTIATE_TEST_SUITE_P(
    Customers, RefusedSave,
    ::testing::Values(
        TRefusedSave{"BlankName", [](TCustomerStore&, TCustomer& ASecond) { ASecond.Name = "   "; },
                     "상호를 입력하십시오."},
        TRefusedSave{"CodeOfAnother", [](TCustomerStore&, TCustomer& ASecond) { ASecond.Code = "c002"; },
                     "코드 c002은(는) 이미 다른 거래처의 코드입니다."},
        TRefusedSave{"RemovedMeanwhile",
                     [](TCustomerStore& AStore, TCustomer& ASecond) { AStore.Remove(ASecond.Id); },
                     "그사이 삭제되어"},
        // What a crash between the statements would leave, short of the process going.
        TRefusedSave{"FailsAfterTheFirstUpdate",
                     [](TCustomerStore& AStore, TCustomer&) {
                         // The hook throws when the first update is reported. The exception leaves
                         // Save before the second update and the commit, so the transaction has
                         // one change in it that must be undone.
                         AStore.SetStepHook([](int, std::string_view AWhat) {
                             if (AWhat == "update")
                                 throw ECustomerError("끊김");
                         });
                     },
                     "끊김"}),
    [](const ::testing::TestParamInfo<TRefusedSave>& ARow) { return std::string(ARow.param.Name); });

TEST_F(CustomerStore, AddRefusesATakenCodeWhateverItsCase) {
    TCustomerStore store(File());
    store.Add(Customer("C001", "가"));
    try {
        store.Add(Customer("c001", "나"));
        FAIL() << "a second c001 was stored";
    } catch (const ECustomerError& e) {
        // The exception carries the field as well as the text, and the text quotes the code as it
        // was entered, in lower case, not as the existing customer has it.
        EXPECT_EQ(e.Field(), TCustomerField::Code);
        EXPECT_STREQ(e.what(), "코드 c001은(는) 이미 다른 거래처의 코드입니다.");
    }
    EXPECT_EQ(store.LoadAll().size(), 1U);
}

// A write reports its statements in order, the commit last, only once it is done.
TEST_F(CustomerStore, TheStepHookSeesEveryStatementOfAWrite) {
    TCustomerStore store(File());
    std::vector<std::string> steps;
    store.SetStepHook([&](int AStep, std::string_view AWhat) {
        steps.push_back(std::to_string(AStep) + " " + std::string(AWhat));
        // At the commit step a second store opens the same file from inside the hook, while Save
        // has not yet returned. The file must therefore be readable through another connection by
        // then.
        if (AWhat == "commit")
            steps.push_back("rows " + std::to_string(TCustomerStore(File()).LoadAll().size()));
    });
    TCustomer a = store.Add(Customer("A1", "가"));
    TCustomer b = store.Add(Customer("B1", "나"));
    a.Name = "다";
    b.Name = "라";
    // The two Add calls reported steps of their own; they are dropped so that the list holds those
    // of the Save alone.
    steps.clear();
    store.Save({a, b});
    // Step numbers start at 1 again for this write, although the adds were counted before it. Two
    // customers give 1 for begin, 2 and 3 for the updates and 4 for the commit; the row count
    // follows because the hook appends it after the commit's entry.
    EXPECT_EQ(steps, (std::vector<std::string>{"1 begin", "2 update", "3 update", "4 commit", "rows 2"}));
}

struct TForeignFile {
    const char* Name;
    // Writes the file to be refused. The test creates the parent directory before calling it.
    void (*Make)(const fs::path& AFile);
    const char* Message;
};

class ForeignFile : public CustomerStore, public ::testing::WithParamInterface<TForeignFile> {};

TEST_P(ForeignFile, IsRefusedAndLeftAsItWas) {
    fs::create_directories(File().parent_path());
    GetParam().Make(File());
    // The whole content is compared before and after, so even a changed header or an added table
    // would be noticed.
    const std::string before = ReadFile(File());
    try {
        // The constructor itself must throw; a file is refused on opening, not at the first read.
        TCustomerStore store(File());
        FAIL() << "opened";
    } catch (const ECustomerError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Message), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(File()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Customers, ForeignFile,
    ::testing::Values(TForeignFile{"Text",
                                   [](const fs::path& AFile) { WriteFile(AFile, std::string(4096, 'x')); },
                                   "거래처 데이터 파일이 아니거나 손상되었습니다"},
                      // A later version of the program wrote it: this one must not guess at it.
                      TForeignFile{"NewerSchema",
                                   [](const fs::path& AFile) {
                                       {
                                           // The block closes the store before SetUserVersion
                                           // opens the file through a connection of its own.
                                           TCustomerStore store(AFile);
                                           store.Add(Customer("C1", "가"));
                                       }
                                       // The message expected below contains schema number 2,
                                       // which is SchemaVersion + 1 for a SchemaVersion of 1.
                                       // Raising the constant means changing that text too.
                                       SetUserVersion(AFile, SchemaVersion + 1);
                                   },
                                   "새 버전이 만든 것입니다(스키마 2"}),
    [](const ::testing::TestParamInfo<TForeignFile>& ARow) { return std::string(ARow.param.Name); });

TEST(CustomerDataFile, FollowsTheBaseDirectoryRules) {
    struct TRow {
        const char* Name = nullptr;
        // nullopt stands for a variable that is not set, which is a different case from one set to
        // an empty string.
        std::optional<std::string> DataHome;
        std::optional<std::string> Home;
        const char* Path = nullptr; // nullptr: refused
    };
    for (const TRow& row : {
             TRow{"DataHome", "/data", "/home/kim", "/data/customers/customers.db"},
             TRow{"HomeWithoutDataHome", std::nullopt, "/home/kim",
                  "/home/kim/.local/share/customers/customers.db"},
             TRow{"EmptyDataHome", "", "/home/kim", "/home/kim/.local/share/customers/customers.db"},
             TRow{"RelativeDataHomeIgnored", "data", "/home/kim",
                  "/home/kim/.local/share/customers/customers.db"},
             TRow{"RelativeHomeRefused", std::nullopt, "kim", nullptr},
             TRow{"NoHome", std::nullopt, std::nullopt, nullptr},
         }) {
        SCOPED_TRACE(row.Name);
        // The variables are set for one row at a time; env goes out of scope before the next row
        // sets its own.
        TScopedEnv env{{"XDG_DATA_HOME", row.DataHome}, {"HOME", row.Home}};
        if (row.Path != nullptr) {
            EXPECT_EQ(DataFilePath("org.example.customers"), fs::path(row.Path));
        } else {
            EXPECT_THROW((void)DataFilePath("org.example.customers"), ECustomerError);
        }
    }
    // The base directory is usable here, so a throw can come only from the identifier: the first
    // has no dot, the second has a last part that starts with a digit.
    TScopedEnv env{{"XDG_DATA_HOME", "/data"}};
    EXPECT_THROW((void)DataFilePath("customers"), ECustomerError);
    EXPECT_THROW((void)DataFilePath("org.example.9customers"), ECustomerError);
}

TEST(CustomerValidation, NamesTheFieldAtFault) {
    struct TRow {
        const char* Name = nullptr;
        void (*Change)(TCustomer& C) = nullptr;
        // The field Validate must name, or nullopt where the record must pass.
        std::optional<TCustomerField> Field;
    };
    for (const TRow& row : {
             // Several rows sit in pairs on both sides of a limit. A code of 20 characters passes
             // and one of 21 does not. 2000 divides by 400 and has a 29 February; 1900 divides by
             // 100 but not by 400 and has none.
             TRow{"Sound", [](TCustomer&) {}, std::nullopt},
             TRow{"NoCode", [](TCustomer& C) { C.Code = " "; }, TCustomerField::Code},
             TRow{"CodeWithASpace", [](TCustomer& C) { C.Code = "C 1"; }, TCustomerField::Code},
             TRow{"HangulCode", [](TCustomer& C) { C.Code = "가1"; }, TCustomerField::Code},
             TRow{"CodeOf21", [](TCustomer& C) { C.Code = std::string(21, 'A'); }, TCustomerField::Code},
             TRow{"CodeOf20", [](TCustomer& C) { C.Code = std::string(20, 'A'); }, std::nullopt},
             TRow{"BlankName", [](TCustomer& C) { C.Name = "\t "; }, TCustomerField::Name},
             TRow{"EmailWithoutDomain", [](TCustomer& C) { C.Email = "kim@"; }, TCustomerField::Email},
             TRow{"EmailWithoutDot", [](TCustomer& C) { C.Email = "kim@example"; }, TCustomerField::Email},
             TRow{"EmailOfTwoAts", [](TCustomer& C) { C.Email = "kim@a@b.kr"; }, TCustomerField::Email},
             TRow{"Email", [](TCustomer& C) { C.Email = "kim@example.co.kr"; }, std::nullopt},
             TRow{"NoLeapDay", [](TCustomer& C) { C.Registered = "2027-02-29"; }, TCustomerField::Registered},
             TRow{"LeapDay", [](TCustomer& C) { C.Registered = "2000-02-29"; }, std::nullopt},
             TRow{"CenturyNoLeapDay", [](TCustomer& C) { C.Registered = "1900-02-29"; },
                  TCustomerField::Registered},
             TRow{"DayInMonth13", [](TCustomer& C) { C.Registered = "2027-13-01"; },
                  TCustomerField::Registered},
             TRow{"DateOfSlashes", [](TCustomer& C) { C.Registered = "2027/01/02"; },
                  TCustomerField::Registered},
         }) {
        SCOPED_TRACE(row.Name);
        TCustomer c = Customer("C0001", "한빛상사");
        row.Change(c);
        const auto invalid = Validate(c);
        // Comparing optionals catches three mistakes at once: a fault not found, a fault reported
        // for a sound record, and the wrong field named.
        EXPECT_EQ(invalid ? std::optional(invalid->Field) : std::nullopt, row.Field);
    }
}

} // namespace
} // namespace customers
