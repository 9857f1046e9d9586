#include "auth/credential_check.h"

#include "auth/credential_store.h"
#include "auth/secret.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace appshell::auth {

TFileCredentialCheck::TFileCredentialCheck(std::filesystem::path storePath,
                                           std::unique_ptr<TPasswordHasher> hasher)
    : FStorePath(std::move(storePath)), FHasher(std::move(hasher)) {
    EnsureSodium();
    // A random password nobody knows; the result is never compared with anything that could match.
    char random[32];
    randombytes_buf(random, sizeof random);
    FDummyHash = FHasher->Hash(std::string_view(random, sizeof random));
    sodium_memzero(random, sizeof random);
}

TFileCredentialCheck::TFileCredentialCheck(std::filesystem::path storePath, THashLimits limits)
    : TFileCredentialCheck(std::move(storePath), std::make_unique<TSodiumHasher>(limits)) {}

TCheckResult TFileCredentialCheck::Check(std::string_view userId, std::string_view password) {
    std::vector<TStoreEntry> entries;
    try {
        entries = LoadStore(FStorePath);
    } catch (const EStoreError& error) {
        return TCheckResult::Reject(error.what());
    }

    const std::optional<std::string> id = NormaliseText(userId);
    const std::optional<TSecret> secret = NormaliseSecret(password);
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const TStoreEntry& e) { return id && e.UserId == *id; });
    const bool known = entry != entries.end() && secret;

    // Exactly one verification on every path, so the time taken does not tell whether the id exists.
    // Input that is not valid UTF-8 matches no one; its raw bytes go against the dummy hash.
    const std::string& hash = known ? entry->Hash : FDummyHash;
    const bool verified = FHasher->Verify(hash, secret ? secret->View() : password);
    if (!known || !verified)
        return TCheckResult::Reject(std::string(RejectedText));

    if (FHasher->NeedsRehash(hash))
        Rehash(entry->UserId, hash, secret->View());
    return TCheckResult::Accept();
}

// Brings a hash made with older limits up to the current ones. Under the store's lock the store is read
// again and the line replaced only if it still holds the hash that was verified, so a change made with
// appshell-passwd in the meantime is not undone, nor one it makes while this rewrite runs. The lock is
// not waited for: this runs on the login's thread, and any local user who can open the store's folder
// can hold its lock indefinitely. A held lock, like any failure, leaves the old hash in place: the login
// stays valid and the next one tries again.
void TFileCredentialCheck::Rehash(const std::string& userId, const std::string& oldHash,
                                  std::string_view password) {
    try {
        const std::string newHash = FHasher->Hash(password);
        const TStoreLock lock(FStorePath, TStoreLock::DontWait);
        if (!lock.Held())
            return;
        std::vector<TStoreEntry> entries = LoadStore(FStorePath);
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const TStoreEntry& e) { return e.UserId == userId; });
        if (entry == entries.end() || entry->Hash != oldHash)
            return;
        entry->Hash = newHash;
        WriteStore(FStorePath, entries);
    } catch (const std::exception&) {
    }
}

std::unique_ptr<TCredentialCheck> MakeCredentialCheck() {
    return std::make_unique<TFileCredentialCheck>(CredentialStorePath(), THashLimits::FromEnvironment());
}

} // namespace appshell::auth
