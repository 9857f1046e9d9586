// The login dialog's attempt rule, kept apart from any window so it is tested without a display.
#pragma once

#include <string>
#include <string_view>

namespace appshell::auth {

inline constexpr std::string_view AttemptLimitText = "로그인 시도 횟수를 초과했습니다.";

// Counts rejections in a row for one showing of the login dialog. An acceptance ends the dialog, so the
// count never needs resetting: the next dialog starts with a new counter.
class TLoginAttempts {
public:
    static constexpr int Limit = 5;

    struct TDecision {
        bool EndDialog = false; // true: the dialog ends with result 2, as after "취소"
        std::string Message;    // the text to show in a message box
    };

    // Records one rejection. Below the limit the dialog stays open and shows reason (the check's text);
    // the Limit-th rejection in a row ends it with AttemptLimitText.
    [[nodiscard]] TDecision Reject(std::string_view reason);
    [[nodiscard]] int Rejections() const { return FRejections; }

private:
    int FRejections = 0;
};

} // namespace appshell::auth
