/*
 * Drives one TLoginAttempts through a whole run of rejections, checking both the decision to end
 * the dialog and the message that goes with it.
 */
#include "auth/credential_check.h"
#include "auth/login_attempts.h"

#include <gtest/gtest.h>

#include <string>

namespace appshell::auth {
namespace {

TEST(LoginAttempts, FiveRejectionsInARowEndTheDialogWithTheLimitText) {
    TLoginAttempts attempts;
    const std::string reason(RejectedText);
    // Counts from 1 and stops short of Limit: with 5 it makes four rejections, leaving the fifth
    // to the checks below.
    for (int i = 1; i < TLoginAttempts::Limit; ++i) {
        SCOPED_TRACE("rejection " + std::to_string(i));
        const TLoginAttempts::TDecision decision = attempts.Reject(reason);
        EXPECT_FALSE(decision.EndDialog);
        EXPECT_EQ(decision.Message, reason);
    }
    const TLoginAttempts::TDecision last = attempts.Reject(reason);
    EXPECT_TRUE(last.EndDialog);
    EXPECT_EQ(last.Message, AttemptLimitText);
    EXPECT_EQ(TLoginAttempts::Limit, 5);
}

} // namespace
} // namespace appshell::auth
