#include "auth/credential_check.h"
#include "auth/credential_store.h"
#include "auth/password_hasher.h"
#include "tests/auth/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace appshell::auth {
namespace {

namespace fs = std::filesystem;
using test::ModeOf;
using test::ReadFile;
using test::TTempDir;
using ::testing::HasSubstr;

constexpr const char* KimPassword = "correct horse battery staple"; // the fixtures' kim, too
// "한글" and "비밀 말" composed (NFC) and as conjoining jamo (NFD), as an input method may deliver them.
constexpr const char* HangulIdNfc = "\xED\x95\x9C\xEA\xB8\x80";
constexpr const char* HangulIdNfd =
    "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB\xE1\x84\x80\xE1\x85\xB3\xE1\x86\xAF";
constexpr const char* HangulPasswordNfc = "\xEB\xB9\x84\xEB\xB0\x80 \xEB\xA7\x90";
constexpr const char* HangulPasswordNfd =
    "\xE1\x84\x87\xE1\x85\xB5\xE1\x84\x86\xE1\x85\xB5\xE1\x86\xAF \xE1\x84\x86\xE1\x85\xA1\xE1\x86\xAF";

// Passes every call to libsodium and records it, so a test sees which hash a check verified against.
class TCountingHasher final : public TPasswordHasher {
public:
    explicit TCountingHasher(THashLimits limits) : FReal(limits) {}
    std::string Hash(std::string_view password) override {
        ++Hashes;
        return FReal.Hash(password);
    }
    std::string HashWithLimits(std::string_view password, const THashLimits& limits) override {
        ++Hashes;
        return FReal.HashWithLimits(password, limits);
    }
    bool Verify(const std::string& hash, std::string_view password) override {
        Verified.push_back(hash);
        return FReal.Verify(hash, password);
    }
    bool NeedsRehash(const std::string& hash) override { return FReal.NeedsRehash(hash); }

    int Hashes = 0;
    std::vector<std::string> Verified;

private:
    TSodiumHasher FReal;
};

class CredentialCheck : public ::testing::Test {
protected:
    void SetUp() override {
        TSodiumHasher hasher(THashLimits::Minimum());
        WriteStore(FStore,
                   {{"kim", hasher.Hash(KimPassword)}, {HangulIdNfc, hasher.Hash(HangulPasswordNfc)}});
        MakeCheck(THashLimits::Minimum());
    }

    void MakeCheck(THashLimits limits) {
        auto hasher = std::make_unique<TCountingHasher>(limits);
        FHasher = hasher.get();
        FCheck = std::make_unique<TFileCredentialCheck>(FStore, std::move(hasher));
    }

    std::string StoredHash(const std::string& userId) const {
        for (const TStoreEntry& entry : LoadStore(FStore))
            if (entry.UserId == userId)
                return entry.Hash;
        return {};
    }

    TTempDir FDir;
    fs::path FStore = FDir.Path() / "credentials";
    TCountingHasher* FHasher = nullptr; // owned by FCheck
    std::unique_ptr<TFileCredentialCheck> FCheck;
};

// The cost written into an Argon2id string: "$argon2id$v=19$m=65536,t=2,p=1$salt$hash" gives
// "m=65536,t=2,p=1".
std::string CostOf(const std::string& hash) {
    const std::size_t begin = hash.find("$m=");
    return begin == std::string::npos ? hash : hash.substr(begin + 1, hash.find('$', begin + 1) - begin - 1);
}

struct TLoginCase {
    const char* Name;
    std::string UserId;
    std::string Password;
    bool Accepted;
    // The stored user whose hash must be the one verified; empty: a dummy hash must be.
    std::string VerifiedAgainst;
    // For a dummy: the stored user whose cost it must have; empty: any stored user's.
    std::string CostedAs = {};
};

const std::vector<TLoginCase>& LoginCases() {
    static const std::vector<TLoginCase> cases = {
        {"Accepted", "kim", KimPassword, true, "kim"},
        {"WrongPassword", "kim", "correct horse battery stapler", false, "kim"},
        {"EmptyPassword", "kim", "", false, "kim"},
        {"UnknownUser", "park", KimPassword, false, ""},
        {"IdsAreCaseSensitive", "Kim", KimPassword, false, ""},
        {"HangulAsStored", HangulIdNfc, HangulPasswordNfc, true, HangulIdNfc},
        {"HangulTypedDecomposed", HangulIdNfd, HangulPasswordNfd, true, HangulIdNfc},
        {"PasswordNotUtf8", "kim", "correct horse \xFF", false, "", "kim"},
        {"UserIdNotUtf8", "k\xFFim", KimPassword, false, ""},
    };
    return cases;
}

TEST_F(CredentialCheck, EveryLoginCostsExactlyOneVerification) {
    // Two costs in the store, so that a dummy of the wrong one shows.
    TSodiumHasher stronger(THashLimits{crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN});
    WriteStore(FStore, {{"kim", TSodiumHasher(THashLimits::Minimum()).Hash(KimPassword)},
                        {HangulIdNfc, stronger.Hash(HangulPasswordNfc)}});
    const int hashesAfterSetUp = FHasher->Hashes; // the dummy hash
    std::vector<std::string> storedHashes, storedCosts;
    for (const TStoreEntry& entry : LoadStore(FStore)) {
        storedHashes.push_back(entry.Hash);
        storedCosts.push_back(CostOf(entry.Hash));
    }

    for (const TLoginCase& c : LoginCases()) {
        SCOPED_TRACE(c.Name);
        FHasher->Verified.clear();
        const TCheckResult result = FCheck->Check(c.UserId, c.Password);
        EXPECT_EQ(result.Accepted, c.Accepted);
        EXPECT_EQ(result.Reason, c.Accepted ? "" : std::string(RejectedText));
        ASSERT_EQ(FHasher->Verified.size(), 1u);
        const std::string& verified = FHasher->Verified.front();
        if (!c.VerifiedAgainst.empty()) {
            EXPECT_EQ(verified, StoredHash(c.VerifiedAgainst));
        } else {
            // A dummy: no stored user's hash, but one made with a stored user's cost, so it costs what
            // verifying a stored hash costs.
            EXPECT_EQ(std::count(storedHashes.begin(), storedHashes.end(), verified), 0);
            EXPECT_TRUE(IsArgon2idHash(verified));
            if (!c.CostedAs.empty()) {
                EXPECT_EQ(CostOf(verified), CostOf(StoredHash(c.CostedAs)));
            } else {
                EXPECT_THAT(storedCosts, ::testing::Contains(CostOf(verified)));
            }
        }
    }
    // The dummy for the stronger cost, once; no login rewrote the store, whose hashes are all at least
    // as strong as the check's limits.
    EXPECT_EQ(FHasher->Hashes, hashesAfterSetUp + 1);
}

// An unknown id is costed as a stored entry that the id picks, always the same one, so neither the
// cost of one try nor the spread over repeated tries tells it from a known id. A store of many costs
// shows that the choice follows the id and is not fixed; the dummies are made once per cost.
TEST_F(CredentialCheck, UnknownIdCostsWhatTheEntryItPicksCosts) {
    std::vector<TStoreEntry> entries;
    std::vector<std::string> storedCosts;
    for (unsigned long long passes = 1; passes <= 4; ++passes) {
        TSodiumHasher hasher(THashLimits{crypto_pwhash_OPSLIMIT_MIN + passes, crypto_pwhash_MEMLIMIT_MIN});
        entries.push_back({"user" + std::to_string(passes), hasher.Hash(KimPassword)});
        storedCosts.push_back(CostOf(entries.back().Hash));
    }
    WriteStore(FStore, entries);

    std::vector<std::string> costsUsed;
    for (int i = 0; i < 24; ++i) {
        const std::string id = "nobody" + std::to_string(i);
        SCOPED_TRACE(id);
        std::string first;
        for (int attempt = 0; attempt < 2; ++attempt) {
            FHasher->Verified.clear();
            EXPECT_FALSE(FCheck->Check(id, KimPassword).Accepted);
            ASSERT_EQ(FHasher->Verified.size(), 1u);
            const std::string cost = CostOf(FHasher->Verified.front());
            EXPECT_THAT(storedCosts, ::testing::Contains(cost));
            if (attempt == 0)
                first = cost;
            EXPECT_EQ(cost, first) << "the same id is costed as another entry on another try";
        }
        costsUsed.push_back(first);
    }
    std::sort(costsUsed.begin(), costsUsed.end());
    EXPECT_GT(std::unique(costsUsed.begin(), costsUsed.end()) - costsUsed.begin(), 1)
        << "every unknown id is costed as the same entry";

    // The two spellings of one unknown id pick the same entry, as they find the same known entry.
    FHasher->Verified.clear();
    EXPECT_FALSE(FCheck->Check(HangulIdNfc, KimPassword).Accepted);
    EXPECT_FALSE(FCheck->Check(HangulIdNfd, KimPassword).Accepted);
    ASSERT_EQ(FHasher->Verified.size(), 2u);
    EXPECT_EQ(FHasher->Verified[0], FHasher->Verified[1]);

    // The dummy of the constructor plus one per cost in the store, however many logins there were.
    EXPECT_EQ(FHasher->Hashes, 1 + static_cast<int>(entries.size()));
}

TEST_F(CredentialCheck, UnknownIdInAnEmptyStoreCostsTheCurrentLimits) {
    test::WriteFile(FStore, "");
    ::chmod(FStore.c_str(), 0600);
    MakeCheck(THashLimits{crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN});
    EXPECT_FALSE(FCheck->Check("kim", KimPassword).Accepted);
    ASSERT_EQ(FHasher->Verified.size(), 1u);
    EXPECT_FALSE(FHasher->NeedsRehash(FHasher->Verified.front()));
    EXPECT_EQ(CostOf(FHasher->Verified.front()),
              CostOf(TSodiumHasher(THashLimits{crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN})
                         .Hash(KimPassword)));
}

// Hand-edited stores may hold an id in decomposed form; it is normalised when read.
TEST_F(CredentialCheck, StoredIdIsNormalisedToo) {
    TSodiumHasher hasher(THashLimits::Minimum());
    test::WriteFile(FStore, std::string(HangulIdNfd) + ":" + hasher.Hash(KimPassword) + "\n");
    ::chmod(FStore.c_str(), 0600);
    EXPECT_TRUE(FCheck->Check(HangulIdNfc, KimPassword).Accepted);
}

TEST_F(CredentialCheck, OlderHashIsReplacedAfterAcceptedLoginOnly) {
    // One pass more than the store's hashes were made with: every stored hash is now "older".
    const THashLimits current{crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN};
    MakeCheck(current);
    const std::string before = ReadFile(FStore);
    const std::string hangulLine = std::string(HangulIdNfc) + ":" + StoredHash(HangulIdNfc) + "\n";

    EXPECT_FALSE(FCheck->Check("kim", "wrong").Accepted);
    EXPECT_EQ(ReadFile(FStore), before) << "a rejected login must not touch the store";

    const std::string oldHash = StoredHash("kim");
    ASSERT_TRUE(FCheck->Check("kim", KimPassword).Accepted);
    const std::string newHash = StoredHash("kim");
    EXPECT_NE(newHash, oldHash);
    EXPECT_EQ(crypto_pwhash_str_needs_rehash(newHash.c_str(), current.OpsLimit, current.MemLimit), 0);
    EXPECT_THAT(ReadFile(FStore), HasSubstr(hangulLine)) << "other users' lines stay as they were";
    EXPECT_EQ(ModeOf(FStore), 0600u);
    EXPECT_TRUE(FCheck->Check("kim", KimPassword).Accepted) << "the new hash verifies";
    EXPECT_EQ(StoredHash("kim"), newHash) << "a current hash is not replaced again";
}

// Anyone who can open the store's folder can hold its lock; a login must not wait for them. The rehash
// is skipped instead and the login still accepted.
TEST_F(CredentialCheck, LoginDoesNotWaitForAHeldLockAndSkipsTheRehash) {
    MakeCheck(THashLimits{crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN});
    const std::string before = ReadFile(FStore);
    std::future<TCheckResult> login;
    {
        const TStoreLock held(FStore);
        login = std::async(std::launch::async, [&] { return FCheck->Check("kim", KimPassword); });
        // A deadline so a login that waits fails the test instead of hanging it; released below, the
        // lock would let such a login finish.
        ASSERT_EQ(login.wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "the login waits for the store's lock";
    }
    EXPECT_TRUE(login.get().Accepted);
    EXPECT_EQ(ReadFile(FStore), before) << "the store was rewritten while another held its lock";

    // Once the lock is free, the next login strengthens the hash.
    ASSERT_TRUE(FCheck->Check("kim", KimPassword).Accepted);
    EXPECT_NE(ReadFile(FStore), before);
}

// A program started with lower limits (APPSHELL_PWHASH_LIMITS=min, say) must not weaken the store.
TEST_F(CredentialCheck, StrongerHashIsKeptUnderLowerLimits) {
    TSodiumHasher strong(THashLimits{crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN * 2});
    const std::string strongHash = strong.Hash(KimPassword);
    test::WriteFile(FStore, "kim:" + strongHash + "\n");
    ::chmod(FStore.c_str(), 0600);
    MakeCheck(THashLimits::Minimum());

    ASSERT_TRUE(FCheck->Check("kim", KimPassword).Accepted);
    EXPECT_EQ(StoredHash("kim"), strongHash);

    // Weaker in one of the two costs is weaker: it is replaced.
    TSodiumHasher current(THashLimits{crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN});
    EXPECT_FALSE(current.NeedsRehash(strongHash));
    EXPECT_TRUE(current.NeedsRehash(TSodiumHasher(THashLimits::Minimum()).Hash(KimPassword)));
    EXPECT_TRUE(strong.NeedsRehash(current.Hash(KimPassword)));
    EXPECT_TRUE(strong.NeedsRehash("not a hash"));
}

// What the program calls: the store and the hashing cost both come from the environment.
TEST_F(CredentialCheck, MadeFromTheEnvironment) {
    test::TScopedEnv env{{"APPSHELL_CREDENTIALS", FStore.string()}, {"APPSHELL_PWHASH_LIMITS", "min"}};
    const std::unique_ptr<TCredentialCheck> check = MakeCredentialCheck();
    EXPECT_TRUE(check->Check("kim", KimPassword).Accepted);
    EXPECT_FALSE(check->Check("kim", "wrong").Accepted);
}

// A store the check refuses, and why. Fixture files are copied into a temp folder first, since git keeps
// no file modes.
struct TBadStore {
    const char* Name;
    const char* Fixture; // nullptr: nothing at the path; "/": a folder at the path
    unsigned Mode;
    TStoreFault Fault;
    int Line;                   // 0: the fault is about the whole file
    const char* Says = nullptr; // a part of the reason that tells this fault from the others
    enum { Anyone, NotRoot, RootOnly } Runs = Anyone;
    bool ChownToOther = false;
};

void PrintTo(const TBadStore& row, std::ostream* out) {
    *out << row.Name;
}

class BadStore : public ::testing::TestWithParam<TBadStore> {};

TEST_P(BadStore, IsRefusedWholeWithAReasonNamingPathAndLine) {
    const TBadStore& row = GetParam();
    if (row.Runs == TBadStore::NotRoot && ::geteuid() == 0)
        GTEST_SKIP() << "root reads a file whatever its mode; the Directory row covers an unreadable "
                        "store for root";
    if (row.Runs == TBadStore::RootOnly && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner takes root";

    TTempDir dir;
    const fs::path store = dir.Path() / (row.Fixture ? "credentials" : "absent");
    if (row.Fixture && std::string(row.Fixture) == "/") {
        fs::create_directory(store);
    } else if (row.Fixture) {
        fs::copy_file(fs::path(APPSHELL_AUTH_FIXTURES) / row.Fixture, store);
        ASSERT_EQ(::chmod(store.c_str(), row.Mode), 0);
        if (row.ChownToOther) {
            ASSERT_EQ(::chown(store.c_str(), 65534, 65534), 0);
        }
    }

    try {
        (void)LoadStore(store);
        ADD_FAILURE() << "LoadStore accepted the store";
    } catch (const EStoreError& error) {
        EXPECT_EQ(error.Fault(), row.Fault);
        EXPECT_EQ(error.Line(), row.Line);
    }

    // Every fixture holds kim with KimPassword on a well-formed line; it must still not get in.
    TFileCredentialCheck check(store, THashLimits::Minimum());
    const TCheckResult result = check.Check("kim", KimPassword);
    EXPECT_FALSE(result.Accepted);
    EXPECT_THAT(result.Reason, HasSubstr(store.string()));
    if (row.Fault == TStoreFault::Writable || row.Fault == TStoreFault::Readable) {
        EXPECT_THAT(result.Reason, HasSubstr("chmod 600"));
    }
    if (row.Line > 0) {
        EXPECT_THAT(result.Reason, HasSubstr(std::to_string(row.Line) + "번째 줄"));
    }
    if (row.Says) {
        EXPECT_THAT(result.Reason, HasSubstr(row.Says));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Credentials, BadStore,
    ::testing::Values(
        TBadStore{"Missing", nullptr, 0, TStoreFault::Missing, 0},
        TBadStore{"Directory", "/", 0, TStoreFault::NotRegularFile, 0},
        TBadStore{"Unreadable", "good", 0000, TStoreFault::Unreadable, 0, nullptr, TBadStore::NotRoot},
        TBadStore{"GroupWritable", "good", 0620, TStoreFault::Writable, 0},
        TBadStore{"OthersWritable", "good", 0602, TStoreFault::Writable, 0},
        TBadStore{"GroupReadable", "good", 0640, TStoreFault::Readable, 0},
        TBadStore{"OthersReadable", "good", 0604, TStoreFault::Readable, 0},
        TBadStore{"ReadableAndWritable", "good", 0666, TStoreFault::Writable, 0},
        TBadStore{"OwnedByOther", "good", 0600, TStoreFault::ForeignOwner, 0, nullptr, TBadStore::RootOnly,
                  true},
        TBadStore{"MissingColon", "missing_colon", 0600, TStoreFault::Malformed, 2},
        TBadStore{"EmptyId", "empty_id", 0600, TStoreFault::EmptyId, 2},
        TBadStore{"HashNotArgon2id", "hash_not_argon2id", 0600, TStoreFault::Malformed, 2},
        TBadStore{"TruncatedHash", "truncated_hash", 0600, TStoreFault::Malformed, 2},
        TBadStore{"DuplicateId", "duplicate_id", 0600, TStoreFault::Malformed, 3},
        TBadStore{"DuplicateIdAfterNfc", "duplicate_id_after_nfc", 0600, TStoreFault::Malformed, 2},
        TBadStore{"ControlCharInId", "control_char_in_id", 0600, TStoreFault::Malformed, 2},
        TBadStore{"InvalidUtf8Id", "invalid_utf8_id", 0600, TStoreFault::Malformed, 2},
        // Old Mac line ends: the whole file is one line.
        TBadStore{"CrLineEnds", "cr_line_ends", 0600, TStoreFault::Malformed, 1, "CR 문자"},
        // 4 TiB: libsodium fails to allocate it and rejects every password at once.
        TBadStore{"MemoryBeyondLibsodium", "memory_beyond_libsodium", 0600, TStoreFault::Malformed, 2,
                  "m=4294967295 KiB"},
        TBadStore{"MemoryAboveCeiling", "memory_above_ceiling", 0600, TStoreFault::Malformed, 2,
                  "한도 1048576 KiB"},
        TBadStore{"WorkAboveCeiling", "work_above_ceiling", 0600, TStoreFault::Malformed, 2, "8×1000000"}),
    [](const ::testing::TestParamInfo<TBadStore>& row) { return std::string(row.param.Name); });

// The edges of what is accepted: only what group and others may do counts, empty lines are skipped,
// and CR LF line ends read as LF ones.
TEST(UsableStore, AcceptsKim) {
    struct TRow {
        const char* Fixture;
        unsigned Mode;
    };
    for (const TRow row : {TRow{"good", 0600}, TRow{"good", 0400}, TRow{"good", 0700}, TRow{"good", 0611},
                           TRow{"blank_lines", 0600}, TRow{"crlf_line_ends", 0600}}) {
        SCOPED_TRACE(std::string(row.Fixture) + " " + std::to_string(row.Mode));
        TTempDir dir;
        const fs::path store = dir.Path() / "credentials";
        fs::copy_file(fs::path(APPSHELL_AUTH_FIXTURES) / row.Fixture, store);
        ASSERT_EQ(::chmod(store.c_str(), row.Mode), 0);
        TFileCredentialCheck check(store, THashLimits::Minimum());
        EXPECT_TRUE(check.Check("kim", KimPassword).Accepted);
        EXPECT_FALSE(check.Check("lee", KimPassword).Accepted);
    }
}

} // namespace
} // namespace appshell::auth
