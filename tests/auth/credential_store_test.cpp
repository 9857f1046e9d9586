/*
 * Checks two settings read from environment variables: the path of the credential file and the
 * strength of the password hashing limits. Both tests walk a table, and each row puts its
 * variables in place through a TScopedEnv that lives for one pass of the loop, so no row sees the
 * values of the row before. In the tables nullopt means the variable is unset, which is kept apart
 * from an empty string.
 */
#include "auth/credential_store.h"
#include "auth/password_hasher.h"
#include "tests/auth/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace appshell::auth {
namespace {

using test::TScopedEnv;

TEST(CredentialStorePath, FollowsTheSettingsInOrder) {
    struct TRow {
        const char* Name;
        std::optional<std::string> Explicit, ConfigHome, Home;
        std::string Expected;
    };
    const std::vector<TRow> rows = {
        {"ExplicitWins", "/srv/creds", "/cfg", "/home/u", "/srv/creds"},
        {"ConfigHome", std::nullopt, "/cfg", "/home/u", "/cfg/appshell/credentials"},
        {"EmptyExplicitIsUnset", "", "/cfg", "/home/u", "/cfg/appshell/credentials"},
        {"Home", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/appshell/credentials"},
        {"EmptyConfigHomeIsUnset", std::nullopt, "", "/home/u", "/home/u/.config/appshell/credentials"},
        {"RelativeConfigHomeIsIgnored", std::nullopt, "cfg", "/home/u",
         "/home/u/.config/appshell/credentials"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row sets or clears all three variables, so nothing from the environment the test
        // was started in can decide the path.
        TScopedEnv env{
            {"APPSHELL_CREDENTIALS", row.Explicit}, {"XDG_CONFIG_HOME", row.ConfigHome}, {"HOME", row.Home}};
        EXPECT_EQ(CredentialStorePath().string(), row.Expected);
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
