#include "customerdb.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace customers {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& APath) {
    return "\"" + APath.string() + "\"";
}

bool IsBlank(std::string_view AText) {
    return AText.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool IsCodeChar(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '_';
}

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// "2027-01-02", a day of the Gregorian calendar from year 1 to 9999.
bool IsDay(std::string_view AText) {
    if (AText.size() != 10 || AText[4] != '-' || AText[7] != '-')
        return false;
    for (const std::size_t i : {0U, 1U, 2U, 3U, 5U, 6U, 8U, 9U})
        if (!IsDigit(AText[i]))
            return false;
    const auto number = [&](std::size_t AFrom, std::size_t ACount) {
        int value = 0;
        for (std::size_t i = AFrom; i < AFrom + ACount; ++i)
            value = value * 10 + (AText[i] - '0');
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int inMonth = days[static_cast<std::size_t>(month - 1)] + (month == 2 && leap ? 1 : 0);
    return day <= inMonth;
}

// One name, one '@', one domain with a dot inside, no spaces: enough to catch a slip of the hand.
bool IsEmail(std::string_view AText) {
    const std::size_t at = AText.find('@');
    if (at == std::string_view::npos || at == 0 || AText.find('@', at + 1) != std::string_view::npos)
        return false;
    if (AText.find_first_of(" \t\r\n") != std::string_view::npos)
        return false;
    const std::string_view domain = AText.substr(at + 1);
    const std::size_t dot = domain.find('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

// The last part of an application id as desktop entries name them ("org.example.customers" gives
// "customers"): parts of ASCII letters, digits, '_' and '-', not beginning with a digit.
std::string FolderName(std::string_view AId) {
    const auto bad = [&] {
        return ECustomerError("응용 프로그램 id \"" + std::string(AId) + "\"이(가) 올바르지 않습니다.");
    };
    if (AId.empty() || AId.size() > 255)
        throw bad();
    std::size_t parts = 0;
    std::string_view last;
    for (std::size_t begin = 0; begin <= AId.size();) {
        std::size_t end = AId.find('.', begin);
        if (end == std::string_view::npos)
            end = AId.size();
        const std::string_view part = AId.substr(begin, end - begin);
        if (part.empty() || IsDigit(part.front()) ||
            std::any_of(part.begin(), part.end(), [](char C) { return !IsCodeChar(C); }))
            throw bad();
        last = part;
        ++parts;
        begin = end + 1;
    }
    if (parts < 2)
        throw bad();
    return std::string(last);
}

// Creates the folder's missing parts; the last one, the application's own, for the user alone.
void MakeFolder(const fs::path& AFolder) {
    if (AFolder.empty() || fs::is_directory(AFolder))
        return;
    MakeFolder(AFolder.parent_path());
    if (::mkdir(AFolder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        throw ECustomerError("데이터 폴더 " + Quoted(AFolder) +
                             "을(를) 만들 수 없습니다: " + std::strerror(error));
    }
}

// The customers' telephone numbers and addresses are for the user alone: a new file is made 0600
// before SQLite opens it (SQLite gives its journal files the database file's mode).
void CreateFileForUser(const fs::path& APath) {
    const int fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    const int error = errno;
    if (error != EEXIST)
        throw ECustomerError("데이터 파일 " + Quoted(APath) +
                             "을(를) 만들 수 없습니다: " + std::strerror(error));
}

// Each step brings the schema from the version before it to its own, and sets user_version in the
// same transaction, so that a step is done whole or not at all. Fixed text, no values in it.
constexpr std::array<std::string_view, SchemaVersion> Migrations{
    R"sql(
        CREATE TABLE customer (
            id INTEGER PRIMARY KEY,
            code TEXT NOT NULL COLLATE NOCASE UNIQUE CHECK (code <> ''),
            name TEXT NOT NULL CHECK (trim(name) <> ''),
            representative TEXT NOT NULL DEFAULT '',
            phone TEXT NOT NULL DEFAULT '',
            email TEXT NOT NULL DEFAULT '',
            region TEXT NOT NULL DEFAULT '',
            registered TEXT NOT NULL
                CHECK (registered GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
            active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
            memo TEXT NOT NULL DEFAULT ''
        ) STRICT;
        PRAGMA user_version = 1;
    )sql",
};

} // namespace

// --- The connection and its statements ---------------------------------------------------------

struct TCustomerStore::TDatabase {
    sqlite3* Handle = nullptr;
    fs::path Path;

    explicit TDatabase(fs::path APath) : Path(std::move(APath)) {}
    ~TDatabase() {
        // Every statement has been finalised; the last connection checkpoints the write-ahead log
        // into the file and removes it.
        if (Handle != nullptr)
            sqlite3_close(Handle);
    }
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    [[noreturn]] void Fail(const std::string& AWhat, int ACode) const {
        const std::string reason = Handle != nullptr ? sqlite3_errmsg(Handle) : sqlite3_errstr(ACode);
        if ((ACode & 0xFF) == SQLITE_NOTADB || (ACode & 0xFF) == SQLITE_CORRUPT)
            throw ECustomerError("데이터 파일 " + Quoted(Path) +
                                 "은(는) 거래처 데이터 파일이 아니거나 손상되었습니다(" + reason + ").");
        throw ECustomerError(AWhat + ": " + reason);
    }

    // Fixed text of several statements, without values.
    void Run(const char* ASql, const std::string& AWhat) const {
        const int rc = sqlite3_exec(Handle, ASql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            Fail(AWhat, rc);
    }
};

namespace {

// A prepared statement; values only ever go in through its parameters.
class TStatement {
public:
    TStatement(sqlite3* ADb, std::string_view ASql, std::function<void(int)> AFail)
        : FFail(std::move(AFail)) {
        const int rc = sqlite3_prepare_v2(ADb, ASql.data(), static_cast<int>(ASql.size()), &FStmt, nullptr);
        if (rc != SQLITE_OK)
            FFail(rc);
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    // The text must stay alive until the statement has run (SQLite keeps the pointer).
    void Bind(int AIndex, std::string_view AText) {
        Check(sqlite3_bind_text(FStmt, AIndex, AText.data(), static_cast<int>(AText.size()), nullptr));
    }
    void Bind(int AIndex, std::int64_t AValue) { Check(sqlite3_bind_int64(FStmt, AIndex, AValue)); }

    // True for a row, false when done.
    bool Next() {
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        FFail(rc);
        return false;
    }
    void Run() {
        while (Next()) {
        }
    }
    // Ready to be bound and run again.
    void Reset() { sqlite3_reset(FStmt); }

    [[nodiscard]] std::string Text(int AColumn) const {
        // The text's bytes as they are (UTF-8), without a conversion.
        const void* bytes = sqlite3_column_blob(FStmt, AColumn);
        const int size = sqlite3_column_bytes(FStmt, AColumn);
        if (bytes == nullptr)
            return {};
        return {static_cast<const char*>(bytes), static_cast<std::size_t>(size)};
    }
    [[nodiscard]] std::int64_t Int(int AColumn) const { return sqlite3_column_int64(FStmt, AColumn); }

private:
    void Check(int ARc) {
        if (ARc != SQLITE_OK)
            FFail(ARc);
    }

    sqlite3_stmt* FStmt = nullptr;
    std::function<void(int)> FFail;
};

// The customer's values as parameters 1 to 9, in the columns' order.
void BindValues(TStatement& AStatement, const TCustomer& ACustomer) {
    AStatement.Bind(1, ACustomer.Code);
    AStatement.Bind(2, ACustomer.Name);
    AStatement.Bind(3, ACustomer.Representative);
    AStatement.Bind(4, ACustomer.Phone);
    AStatement.Bind(5, ACustomer.Email);
    AStatement.Bind(6, ACustomer.Region);
    AStatement.Bind(7, ACustomer.Registered);
    AStatement.Bind(8, std::int64_t{ACustomer.Active ? 1 : 0});
    AStatement.Bind(9, ACustomer.Memo);
}

} // namespace

// --- Checks and the file's place ---------------------------------------------------------------

std::optional<TInvalidField> Validate(const TCustomer& ACustomer) {
    using enum TCustomerField;
    if (IsBlank(ACustomer.Code))
        return TInvalidField{Code, "코드를 입력하십시오."};
    if (ACustomer.Code.size() > 20 ||
        std::any_of(ACustomer.Code.begin(), ACustomer.Code.end(), [](char C) { return !IsCodeChar(C); }))
        return TInvalidField{Code, "코드는 영문자, 숫자, '-', '_'로 20자까지 입력하십시오."};
    if (IsBlank(ACustomer.Name))
        return TInvalidField{Name, "상호를 입력하십시오."};
    if (!ACustomer.Email.empty() && !IsEmail(ACustomer.Email))
        return TInvalidField{Email, "이메일 주소가 올바르지 않습니다: " + ACustomer.Email};
    if (!IsDay(ACustomer.Registered))
        return TInvalidField{Registered, "등록일이 올바른 날짜가 아닙니다: " + ACustomer.Registered};
    return std::nullopt;
}

fs::path DataFilePath(std::string_view applicationId) {
    const std::string folder = FolderName(applicationId);
    const auto nonEmpty = [](const char* AName) -> const char* {
        const char* value = std::getenv(AName);
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    if (const char* data = nonEmpty("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        return fs::path(data) / folder / "customers.db";
    const char* home = nonEmpty("HOME");
    if (home == nullptr)
        throw ECustomerError(
            "거래처 데이터 파일의 위치를 정할 수 없습니다: XDG_DATA_HOME도 HOME도 없습니다.");
    if (home[0] != '/')
        throw ECustomerError("거래처 데이터 파일의 위치를 정할 수 없습니다: HOME의 값 \"" +
                             std::string(home) + "\"이(가) 상대 경로입니다. 절대 경로를 쓰십시오.");
    return fs::path(home) / ".local" / "share" / folder / "customers.db";
}

// --- The store -----------------------------------------------------------------------------------

TCustomerStore::TCustomerStore(fs::path APath)
    : FPath(std::move(APath)), FDb(std::make_unique<TDatabase>(FPath)) {
    MakeFolder(FPath.parent_path());
    CreateFileForUser(FPath);
    const int rc = sqlite3_open_v2(FPath.c_str(), &FDb->Handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        FDb->Fail("데이터 파일 " + Quoted(FPath) + "을(를) 열 수 없습니다", rc);
    sqlite3_extended_result_codes(FDb->Handle, 1);
    // Another copy of the program may be writing: wait for it rather than fail at once.
    sqlite3_busy_timeout(FDb->Handle, 5000);
    const std::string opening = "데이터 파일 " + Quoted(FPath) + "을(를) 열 수 없습니다";
    // WAL: a writer killed half-way leaves frames that no commit covers, which the next open
    // ignores; readers never see half a save. FULL: the log is flushed at every commit, so what
    // was saved is on the disk when Save returns. Where the file system cannot share memory for
    // the log SQLite keeps its rollback journal, which FULL makes as safe.
    FDb->Run("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", opening);

    const int version = FileSchemaVersion();
    if (version > SchemaVersion)
        throw ECustomerError(
            "데이터 파일 " + Quoted(FPath) + "은(는) 이 프로그램보다 새 버전이 만든 것입니다(스키마 " +
            std::to_string(version) + ", 이 프로그램은 " + std::to_string(SchemaVersion) + "까지 읽습니다).");
    for (int v = version; v < SchemaVersion; ++v) {
        const std::string what = "데이터 파일 " + Quoted(FPath) + "의 구조를 만들 수 없습니다";
        FDb->Run("BEGIN IMMEDIATE", what);
        try {
            FDb->Run(std::string(Migrations[static_cast<std::size_t>(v)]).c_str(), what);
            FDb->Run("COMMIT", what);
        } catch (...) {
            if (sqlite3_get_autocommit(FDb->Handle) == 0)
                sqlite3_exec(FDb->Handle, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

TCustomerStore::~TCustomerStore() = default;

int TCustomerStore::FileSchemaVersion() const {
    TStatement statement(FDb->Handle, "PRAGMA user_version", [this](int ARc) {
        FDb->Fail("데이터 파일 " + Quoted(FPath) + "을(를) 읽을 수 없습니다", ARc);
    });
    return statement.Next() ? static_cast<int>(statement.Int(0)) : 0;
}

std::vector<TCustomer> TCustomerStore::LoadAll() const {
    TStatement statement(
        FDb->Handle,
        "SELECT id, code, name, representative, phone, email, region, registered, active, memo "
        "FROM customer ORDER BY code",
        [this](int ARc) { FDb->Fail("데이터 파일 " + Quoted(FPath) + "을(를) 읽을 수 없습니다", ARc); });
    std::vector<TCustomer> customers;
    while (statement.Next()) {
        TCustomer c;
        c.Id = statement.Int(0);
        c.Code = statement.Text(1);
        c.Name = statement.Text(2);
        c.Representative = statement.Text(3);
        c.Phone = statement.Text(4);
        c.Email = statement.Text(5);
        c.Region = statement.Text(6);
        c.Registered = statement.Text(7);
        c.Active = statement.Int(8) != 0;
        c.Memo = statement.Text(9);
        customers.push_back(std::move(c));
    }
    return customers;
}

void TCustomerStore::Step(int& AStep, std::string_view AWhat) {
    ++AStep;
    if (FStepHook)
        FStepHook(AStep, AWhat);
}

template <class F>
void TCustomerStore::Write(F&& ABody) {
    const std::string what = "데이터 파일 " + Quoted(FPath) + "에 저장할 수 없습니다";
    int step = 0;
    // IMMEDIATE: the write lock is taken now, so a second copy of the program waits here rather
    // than fail at its first change.
    FDb->Run("BEGIN IMMEDIATE", what);
    try {
        Step(step, "begin");
        ABody(what, step);
        FDb->Run("COMMIT", what);
    } catch (...) {
        if (sqlite3_get_autocommit(FDb->Handle) == 0)
            sqlite3_exec(FDb->Handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    Step(step, "commit");
}

TCustomer TCustomerStore::Add(const TCustomer& ACustomer) {
    if (const auto invalid = Validate(ACustomer))
        throw ECustomerError(invalid->Message, invalid->Field);
    TCustomer added = ACustomer;
    Write([&](const std::string& AWhat, int& AStep) {
        TStatement insert(
            FDb->Handle,
            "INSERT INTO customer (code, name, representative, phone, email, region, registered, "
            "active, memo) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
            [&](int ARc) {
                if (ARc == SQLITE_CONSTRAINT_UNIQUE)
                    throw ECustomerError("코드 " + ACustomer.Code + "은(는) 이미 다른 거래처의 코드입니다.",
                                         TCustomerField::Code);
                FDb->Fail(AWhat, ARc);
            });
        BindValues(insert, ACustomer);
        insert.Run();
        added.Id = sqlite3_last_insert_rowid(FDb->Handle);
        Step(AStep, "insert");
    });
    return added;
}

void TCustomerStore::Save(const std::vector<TCustomer>& AChanged) {
    for (const TCustomer& c : AChanged)
        if (const auto invalid = Validate(c))
            throw ECustomerError(c.Code + ": " + invalid->Message, invalid->Field);
    if (AChanged.empty())
        return;
    Write([&](const std::string& AWhat, int& AStep) {
        const TCustomer* current = nullptr;
        TStatement update(
            FDb->Handle,
            "UPDATE customer SET code = ?1, name = ?2, representative = ?3, phone = ?4, email = ?5, "
            "region = ?6, registered = ?7, active = ?8, memo = ?9 WHERE id = ?10",
            [&](int ARc) {
                if (ARc == SQLITE_CONSTRAINT_UNIQUE && current != nullptr)
                    throw ECustomerError("코드 " + current->Code + "은(는) 이미 다른 거래처의 코드입니다.",
                                         TCustomerField::Code);
                FDb->Fail(AWhat, ARc);
            });
        for (const TCustomer& c : AChanged) {
            current = &c;
            BindValues(update, c);
            update.Bind(10, c.Id);
            update.Run();
            if (sqlite3_changes(FDb->Handle) != 1)
                throw ECustomerError(
                    "거래처 " + c.Code + "(" + c.Name +
                    ")은(는) 그사이 삭제되어 저장할 수 없습니다. 새로 고친 뒤 다시 입력하십시오.");
            Step(AStep, "update");
            update.Reset();
        }
    });
}

void TCustomerStore::Remove(std::int64_t AId) {
    Write([&](const std::string& AWhat, int& AStep) {
        TStatement remove(FDb->Handle, "DELETE FROM customer WHERE id = ?1",
                          [&](int ARc) { FDb->Fail(AWhat, ARc); });
        remove.Bind(1, AId);
        remove.Run();
        Step(AStep, "delete");
    });
}

} // namespace customers
