/*
 * Counts rejections; from the fifth on, the decision ends the dialog with AttemptLimitText.
 */
#include "auth/login_attempts.h"

namespace appshell::auth {

TLoginAttempts::TDecision TLoginAttempts::Reject(std::string_view reason) {
    if (++FRejections >= Limit)
        return {true, std::string(AttemptLimitText)};
    return {false, std::string(reason)};
}

} // namespace appshell::auth
