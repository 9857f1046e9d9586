#include "auth/credential_check.h"

#include "auth/credential_store.h"
#include "auth/secret.h"

#include <sodium.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace appshell::auth {

namespace {

// A hash of a random password nobody knows; it is never compared with anything that could match.
std::string RandomHash(TPasswordHasher& hasher, const std::optional<THashLimits>& limits) {
    char random[32];
    randombytes_buf(random, sizeof random);
    const std::string_view password(random, sizeof random);
    std::string hash;
    try {
        hash = limits ? hasher.HashWithLimits(password, *limits) : hasher.Hash(password);
    } catch (...) {
        sodium_memzero(random, sizeof random);
        throw;
    }
    sodium_memzero(random, sizeof random);
    return hash;
}

std::pair<unsigned long long, std::size_t> CostKey(const THashLimits& limits) {
    return {limits.OpsLimit, limits.MemLimit};
}

// The entry whose cost an unknown id is given: picked by a hash of the id, so one id always gets the
// same entry and repeating it shows no spread of times that a known id would not show. Nothing when the
// store is empty.
const TStoreEntry* EntryPickedBy(std::string_view userId, const std::vector<TStoreEntry>& entries) {
    if (entries.empty())
        return nullptr;
    unsigned char digest[crypto_generichash_BYTES_MIN];
    const auto* bytes = reinterpret_cast<const unsigned char*>(userId.data()); // NOLINT(*-reinterpret-cast)
    crypto_generichash(digest, sizeof digest, bytes, userId.size(), nullptr, 0);
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < sizeof number; ++i)
        number = number << 8U | digest[i];
    return &entries[number % entries.size()];
}

} // namespace

TFileCredentialCheck::TFileCredentialCheck(std::filesystem::path storePath,
                                           std::unique_ptr<TPasswordHasher> hasher)
    : FStorePath(std::move(storePath)), FHasher(std::move(hasher)) {
    EnsureSodium();
    FDummyHash = RandomHash(*FHasher, std::nullopt);
    if (const std::optional<THashLimits> limits = HashLimitsOf(FDummyHash))
        FDummies.emplace(CostKey(*limits), FDummyHash);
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

    // Exactly one verification on every path, so the time taken does not tell whether the id exists. A
    // known id is verified against its own hash, which costs whatever that hash was made with; anything
    // else against a dummy made with the cost of a stored entry: the id's own when only its password is
    // not valid UTF-8 (its raw bytes match no one), else the entry the id picks. The id picks in its
    // normalised form, so the composed and decomposed spellings of one unknown id cost the same, as
    // they do for a known id. The dummies for every cost in the store are made first, so the one-off
    // hashing of a cost not met before falls on a known id as on an unknown one.
    for (const TStoreEntry& e : entries)
        (void)DummyCosting(e.Hash);
    const TStoreEntry* costOf = entry != entries.end() ? &*entry : EntryPickedBy(id ? *id : userId, entries);
    const std::string& hash = known ? entry->Hash : costOf ? DummyCosting(costOf->Hash) : FDummyHash;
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
        std::vector<TStoreEntry> entries = LoadStore(lock.Target());
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const TStoreEntry& e) { return e.UserId == userId; });
        if (entry == entries.end() || entry->Hash != oldHash)
            return;
        entry->Hash = newHash;
        WriteStore(lock, entries);
    } catch (const std::exception&) {
    }
}

// The dummy made with the cost of hash, made the first time that cost is met. A cost the hasher cannot
// make (a hand-written line with less memory than libsodium allows) falls back to the current cost.
const std::string& TFileCredentialCheck::DummyCosting(const std::string& hash) {
    const std::optional<THashLimits> limits = HashLimitsOf(hash);
    if (!limits)
        return FDummyHash;
    const auto key = CostKey(*limits);
    if (const auto found = FDummies.find(key); found != FDummies.end())
        return found->second;
    std::string dummy;
    try {
        dummy = RandomHash(*FHasher, limits);
    } catch (const std::exception&) {
        dummy = FDummyHash;
    }
    return FDummies.emplace(key, std::move(dummy)).first->second;
}

std::unique_ptr<TCredentialCheck> MakeCredentialCheck(std::string_view applicationId) {
    return std::make_unique<TFileCredentialCheck>(CredentialStorePath(applicationId),
                                                  THashLimits::FromEnvironment());
}

std::unique_ptr<TCredentialCheck> MakeCredentialCheck() {
    return MakeCredentialCheck(DefaultApplicationId);
}

} // namespace appshell::auth
