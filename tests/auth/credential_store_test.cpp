#include "auth/credential_store.h"
#include "auth/password_hasher.h"
#include "tests/auth/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace appshell::auth {
namespace {

using test::TScopedEnv;

// A relative value would name another file in each working folder, so it is refused, naming where it
// came from; a relative XDG_CONFIG_HOME is ignored as the base directory rules say.
TEST(CredentialStorePath, FollowsTheSettingsInOrder) {
    struct TRow {
        const char* Name;
        std::optional<std::string> Explicit, ConfigHome, Home;
        std::string Expected;
        std::string RefusedFor = {}; // the variable a refusal names; the path is not given then
    };
    const std::vector<TRow> rows = {
        {"ExplicitWins", "/srv/creds", "/cfg", "/home/u", "/srv/creds"},
        {"ConfigHome", std::nullopt, "/cfg", "/home/u", "/cfg/appshell/credentials"},
        {"EmptyExplicitIsUnset", "", "/cfg", "/home/u", "/cfg/appshell/credentials"},
        {"Home", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/appshell/credentials"},
        {"EmptyConfigHomeIsUnset", std::nullopt, "", "/home/u", "/home/u/.config/appshell/credentials"},
        {"RelativeConfigHomeIsIgnored", std::nullopt, "cfg", "/home/u",
         "/home/u/.config/appshell/credentials"},
        {"RelativeExplicitIsRefused", "creds", "/cfg", "/home/u", "", "APPSHELL_CREDENTIALS"},
        {"DotRelativeExplicitIsRefused", "./creds", std::nullopt, "/home/u", "", "APPSHELL_CREDENTIALS"},
        {"RelativeHomeIsRefused", std::nullopt, std::nullopt, "home/u", "", "HOME"},
        {"RelativeHomeAfterRelativeConfigHome", std::nullopt, "cfg", "home/u", "", "HOME"},
        {"RelativeHomeUnusedUnderConfigHome", std::nullopt, "/cfg", "home/u", "/cfg/appshell/credentials"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TScopedEnv env{
            {"APPSHELL_CREDENTIALS", row.Explicit}, {"XDG_CONFIG_HOME", row.ConfigHome}, {"HOME", row.Home}};
        try {
            EXPECT_EQ(CredentialStorePath().string(), row.Expected);
            EXPECT_EQ(row.RefusedFor, "") << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(row.RefusedFor, "") << error.what();
            EXPECT_THAT(error.what(), ::testing::HasSubstr(row.RefusedFor + "의 값"));
            EXPECT_THAT(error.what(), ::testing::HasSubstr("상대 경로"));
        }
    }
}

// Each application keeps its store in a folder named by its id's last part, the sample program where
// its store has always been; APPSHELL_CREDENTIALS names one store for all of them.
TEST(CredentialStorePath, EachApplicationIdNamesItsOwnFolder) {
    struct TRow {
        std::string Id;
        std::optional<std::string> Explicit, ConfigHome;
        std::string Expected;
    };
    for (const TRow& row : {
             TRow{"org.example.appshell", std::nullopt, "/cfg", "/cfg/appshell/credentials"},
             TRow{"org.example.notes", std::nullopt, "/cfg", "/cfg/notes/credentials"},
             TRow{"com.example.Stock_Room-2", std::nullopt, "/cfg", "/cfg/Stock_Room-2/credentials"},
             TRow{"org.example.notes", std::nullopt, std::nullopt, "/home/u/.config/notes/credentials"},
             TRow{"org.example.notes", "/srv/creds", "/cfg", "/srv/creds"},
         }) {
        SCOPED_TRACE(row.Id);
        TScopedEnv env{
            {"APPSHELL_CREDENTIALS", row.Explicit}, {"XDG_CONFIG_HOME", row.ConfigHome}, {"HOME", "/home/u"}};
        EXPECT_EQ(CredentialStorePath(row.Id).string(), row.Expected);
    }
    TScopedEnv env{{"APPSHELL_CREDENTIALS", std::nullopt}, {"XDG_CONFIG_HOME", "/cfg"}};
    EXPECT_EQ(CredentialStorePath(), CredentialStorePath(DefaultApplicationId));
    EXPECT_EQ(CredentialStorePath().string(), "/cfg/appshell/credentials");
}

// An id names a folder, so nothing but an id as desktop entries name them is taken: no path, no
// empty part, at least two parts.
TEST(CredentialStorePath, RefusesWhatIsNoApplicationId) {
    const std::vector<std::string> ids = {"",
                                          "notes",
                                          "org..notes",
                                          "org.example.",
                                          ".org.example",
                                          "org.example/notes",
                                          "org.example.../x",
                                          "org.example.no tes",
                                          "org.example.9notes",
                                          "org.\xEC\x98\x88\xEC\xA0\x9C.notes",
                                          "org." + std::string(252, 'x')};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_THROW((void)StoreFolderName(id), std::invalid_argument);
        EXPECT_THROW((void)CredentialStorePath(id), std::invalid_argument);
    }
    EXPECT_EQ(StoreFolderName("org." + std::string(251, 'x')), std::string(251, 'x'));
}

// A hash string with the given cost ("m=8,t=1,p=1"); the salt and digest are well-formed, so only the
// cost decides.
std::string HashCosting(const std::string& cost) {
    return "$argon2id$v=19$" + cost + "$d31vfpQJG7fAXJ2belUfgw$PYoXZVNwJ5hLHxbEW8gsQ3FkodC5WoyV81XeRgNmNr4";
}

// What the parser takes and what it refuses, on text alone: line ends and the edges of the cost ceiling
// (1 GiB, and 1 GiB times 4 passes of work), both inclusive.
TEST(ParseStore, LineEndsAndCostCeiling) {
    struct TRow {
        const char* Name;
        std::string Text;
        std::size_t Entries; // when accepted
        int FaultLine = 0;   // 0: accepted
        std::string Says = {};
    };
    const std::string a = "a:" + HashCosting("m=8,t=1,p=1"), b = "b:" + HashCosting("m=8,t=1,p=1");
    const std::vector<TRow> rows = {
        {"MixedLineEnds", a + "\r\n" + b + "\n", 2},
        {"CrLfBlankLineCounts", "\r\n" + a + "\r\n\r\n" + b + "\r\n", 2},
        {"LastLineWithoutLf", a + "\r\n" + b + "\r", 2},
        {"TwoCrsBeforeLf", a + "\r\n" + b + "\r\r\n", 0, 2, "CR 문자"},
        {"CrInTheId", "\r\n" + a + "\n" + "c\rd:" + HashCosting("m=8,t=1,p=1"), 0, 3, "CR 문자"},
        {"MemoryAtCeiling", "a:" + HashCosting("m=1048576,t=4,p=1"), 1},
        {"MemoryAboveCeiling", "a:" + HashCosting("m=1048577,t=1,p=1"), 0, 1, "m=1048577 KiB"},
        {"LeastMemoryMostPasses", "a:" + HashCosting("m=8,t=524288,p=1"), 1},
        {"PassesAboveCeiling", "a:" + HashCosting("m=8,t=524289,p=1"), 0, 1, "8×524289"},
        {"WorkAboveCeiling", "a:" + HashCosting("m=1048576,t=5,p=1"), 0, 1, "1048576×5"},
        {"LanesDoNotCount", "a:" + HashCosting("m=65536,t=64,p=4"), 1},
        {"MostOfBoth", "a:" + HashCosting("m=1048576,t=4294967295,p=1"), 0, 1, "×4294967295"},
        {"MostOfBothBeyondLibsodium", "a:" + HashCosting("m=4294967295,t=4294967295,p=1"), 0, 1,
         "m=4294967295 KiB"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            const std::vector<TStoreEntry> entries = ParseStore(row.Text, "store");
            EXPECT_EQ(row.FaultLine, 0) << "accepted";
            EXPECT_EQ(entries.size(), row.Entries);
        } catch (const EStoreError& error) {
            EXPECT_EQ(error.Line(), row.FaultLine) << error.what();
            EXPECT_THAT(error.what(), ::testing::HasSubstr(row.Says));
        }
    }
}

TEST(HashLimits, FromEnvironmentLowersOnlyOnRequest) {
    const THashLimits interactive = THashLimits::Interactive();
    const THashLimits minimum = THashLimits::Minimum();
    // If the two limits were equal, the "min" row would pass without any lowering, and the choice
    // of the expected OpsLimit by MemLimit below would be ambiguous.
    ASSERT_GT(interactive.MemLimit, minimum.MemLimit);
    struct TRow {
        std::optional<std::string> Value;
        std::size_t MemLimit = 0;
    };
    for (const TRow& row : {TRow{std::nullopt, interactive.MemLimit}, TRow{"", interactive.MemLimit},
                            TRow{"interactive", interactive.MemLimit}, TRow{"min", minimum.MemLimit}}) {
        SCOPED_TRACE(row.Value.value_or("(unset)"));
        TScopedEnv env{{"APPSHELL_PWHASH_LIMITS", row.Value}};
        const THashLimits limits = THashLimits::FromEnvironment();
        EXPECT_EQ(limits.MemLimit, row.MemLimit);
        EXPECT_EQ(limits.OpsLimit,
                  row.MemLimit == minimum.MemLimit ? minimum.OpsLimit : interactive.OpsLimit);
    }
    // A near miss of "min" has to throw, not fall back to the interactive limits.
    TScopedEnv env{{"APPSHELL_PWHASH_LIMITS", "minimum"}};
    EXPECT_THROW((void)THashLimits::FromEnvironment(), std::invalid_argument);
}

} // namespace
} // namespace appshell::auth
