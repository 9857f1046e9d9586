// The customer register's data: one SQLite file in the user's data folder. Plain C++ over
// libsqlite3; no window of the program is needed to read or write it.
//
// A kill or a crash at any moment leaves the file whole: every write is one transaction, the
// journal is write-ahead (WAL) and each commit is flushed to the disk (synchronous=FULL) before
// the write returns, so a customer that a save reported as saved survives a power cut as well.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace customers {

struct TCustomer {
    std::int64_t Id = 0; // the row's key; 0 for a customer not stored yet
    std::string Code;    // the user's key: ASCII letters, digits, '-' and '_', unique ignoring case
    std::string Name;    // 상호
    std::string Representative;
    std::string Phone;
    std::string Email;
    std::string Region;
    std::string Registered; // "2027-01-02"
    bool Active = true;     // 거래중
    std::string Memo;       // lines joined by "\n"
    friend bool operator==(const TCustomer&, const TCustomer&) = default;
};

enum class TCustomerField : std::uint8_t {
    Code,
    Name,
    Representative,
    Phone,
    Email,
    Region,
    Registered,
    Memo
};

// A customer that cannot be stored, or a data file that cannot be used. The message is Korean,
// for the user; Field names the field at fault where there is one.
class ECustomerError : public std::runtime_error {
public:
    explicit ECustomerError(const std::string& AMessage, std::optional<TCustomerField> AField = std::nullopt)
        : std::runtime_error(AMessage), FField(AField) {}
    [[nodiscard]] std::optional<TCustomerField> Field() const { return FField; }

private:
    std::optional<TCustomerField> FField;
};

// What is wrong with a customer before it goes to the file: a missing code or name, a code of
// other characters or longer than 20, an e-mail address without a name and a domain around one
// '@', a registration date that is not a day. Only ASCII spaces count as blank.
struct TInvalidField {
    TCustomerField Field;
    std::string Message;
};
[[nodiscard]] std::optional<TInvalidField> Validate(const TCustomer& ACustomer);

// The data file of the application applicationId: $XDG_DATA_HOME/<folder>/customers.db, else
// ~/.local/share/<folder>/customers.db, the folder being the id's last part (as the credential
// store's folder is). A relative XDG_DATA_HOME is ignored, as the base directory rules say; a
// relative HOME is refused (ECustomerError), as it would name another file in every working folder.
[[nodiscard]] std::filesystem::path DataFilePath(std::string_view applicationId);

// The schema version this program writes (PRAGMA user_version).
inline constexpr int SchemaVersion = 1;

// One open data file. Not copyable; one thread at a time.
class TCustomerStore {
public:
    // Opens APath, creating it (mode 0600) and its folder (0700) where missing, and brings its
    // schema up to SchemaVersion, each step in a transaction of its own. ECustomerError for a file
    // that is not a database, one of a newer schema, or one that cannot be opened or written.
    explicit TCustomerStore(std::filesystem::path APath);
    ~TCustomerStore();
    TCustomerStore(const TCustomerStore&) = delete;
    TCustomerStore& operator=(const TCustomerStore&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return FPath; }
    [[nodiscard]] int FileSchemaVersion() const;

    // Every customer, by code.
    [[nodiscard]] std::vector<TCustomer> LoadAll() const;
    // Stores a new customer (its Id is ignored) and returns it with its Id. ECustomerError when it
    // is invalid or its code is taken; nothing is written then.
    TCustomer Add(const TCustomer& ACustomer);
    // Writes the changed customers (by Id) in one transaction: all of them, or, when one is
    // invalid, its code is taken or it is no longer in the file, none (ECustomerError).
    void Save(const std::vector<TCustomer>& AChanged);
    // Removes a customer; one that is gone already is no fault.
    void Remove(std::int64_t AId);

    // Called after each statement of a write, its number from 1 and what it was ("begin",
    // "insert", "update", "delete", "commit"): the whole-program tests stop a save there to kill
    // the program inside it. What the hook throws rolls the write back (before "commit").
    using TStepHook = std::function<void(int AStep, std::string_view AWhat)>;
    void SetStepHook(TStepHook AHook) { FStepHook = std::move(AHook); }

private:
    struct TDatabase;
    template <class F>
    void Write(F&& ABody);
    void Step(int& AStep, std::string_view AWhat);

    std::filesystem::path FPath;
    std::unique_ptr<TDatabase> FDb;
    TStepHook FStepHook;
};

} // namespace customers
