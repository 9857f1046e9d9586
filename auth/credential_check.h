// The check behind the login dialog: (user id, password) in, accepted or rejected with a reason out.
#pragma once

#include "auth/password_hasher.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace appshell::auth {

// Shown for a wrong user id or a wrong password alike, so the text does not tell which one was wrong.
inline constexpr std::string_view RejectedText = "사용자 id 또는 암호가 올바르지 않습니다.";

struct TCheckResult {
    bool Accepted = false;
    // Empty when accepted. Otherwise a text for the dialog to show: RejectedText, or what is wrong with the
    // store (naming its path and, where it applies, the line).
    std::string Reason;

    [[nodiscard]] static TCheckResult Accept() { return {true, {}}; }
    [[nodiscard]] static TCheckResult Reject(std::string reason) { return {false, std::move(reason)}; }
};

class TCredentialCheck {
public:
    virtual ~TCredentialCheck() = default;
    // The caller keeps and wipes its own copy of password; the check wipes every copy it makes.
    [[nodiscard]] virtual TCheckResult Check(std::string_view userId, std::string_view password) = 0;
};

// The real check over the store file. The file is read anew on every check, so changes made with
// appshell-passwd apply at the next attempt, and a store that is missing, unreadable, malformed or not
// safely owned rejects everything with the store's fault as the reason.
class TFileCredentialCheck final : public TCredentialCheck {
public:
    // Takes ownership of hasher. Hashes once right away: the dummy hash with the hasher's own limits, what
    // an unknown user id is verified against while the store is empty.
    TFileCredentialCheck(std::filesystem::path storePath, std::unique_ptr<TPasswordHasher> hasher);
    TFileCredentialCheck(std::filesystem::path storePath, THashLimits limits = {});

    [[nodiscard]] TCheckResult Check(std::string_view userId, std::string_view password) override;
    [[nodiscard]] const std::filesystem::path& StorePath() const { return FStorePath; }

private:
    void Rehash(const std::string& userId, const std::string& oldHash, std::string_view password);
    const std::string& DummyCosting(const std::string& hash);

    std::filesystem::path FStorePath;
    std::unique_ptr<TPasswordHasher> FHasher;
    std::string FDummyHash;
    // One dummy hash per cost (passes, memory) met in the store, made the first time that cost is seen.
    std::map<std::pair<unsigned long long, std::size_t>, std::string> FDummies;
};

// The check an application uses: the store of the application with the id applicationId
// ("org.example.notes" keeps its users in ~/.config/notes/credentials unless APPSHELL_CREDENTIALS says
// otherwise; see CredentialStorePath) with THashLimits::FromEnvironment(). Throws std::runtime_error
// (std::invalid_argument for a bad id or a bad APPSHELL_PWHASH_LIMITS) when a setting is unusable. The
// caller owns the result.
[[nodiscard]] std::unique_ptr<TCredentialCheck> MakeCredentialCheck(std::string_view applicationId);
// The sample program's, which the login dialog uses unless told otherwise (TfrmLogin::SetCheckFactory).
[[nodiscard]] std::unique_ptr<TCredentialCheck> MakeCredentialCheck();

} // namespace appshell::auth
