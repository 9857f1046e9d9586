#include "auth/password_hasher.h"

#include <sodium.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace appshell::auth {

void EnsureSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

THashLimits THashLimits::FromEnvironment() {
    const char* value = std::getenv("APPSHELL_PWHASH_LIMITS");
    const std::string_view name = value ? value : "";
    if (name.empty() || name == "interactive")
        return Interactive();
    if (name == "min")
        return Minimum();
    // Korean, as the login dialog shows it.
    throw std::invalid_argument("APPSHELL_PWHASH_LIMITS의 값 \"" + std::string(name) +
                                "\"을(를) 쓸 수 없습니다. \"min\"이나 \"interactive\"여야 합니다.");
}

TSodiumHasher::TSodiumHasher(THashLimits limits) : FLimits(limits) {
    EnsureSodium();
}

std::string TSodiumHasher::Hash(std::string_view password) {
    return HashWithLimits(password, FLimits);
}

std::string TSodiumHasher::HashWithLimits(std::string_view password, const THashLimits& limits) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), limits.OpsLimit, limits.MemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing failed (out of memory?)");
    return out;
}

bool TSodiumHasher::Verify(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

namespace {

// The cost written into an Argon2id string: "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$salt$hash".
constexpr unsigned long long Argon2Version = 0x13; // what libsodium writes, "v=19"

struct TStoredCost {
    unsigned long long Version = 0;
    unsigned long long MemoryKiB = 0;
    unsigned long long Passes = 0;
};

bool ReadNumber(std::string_view& text, std::string_view key, unsigned long long& out) {
    if (!text.starts_with(key))
        return false;
    text.remove_prefix(key.size());
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || end == text.data())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

std::optional<TStoredCost> StoredCost(std::string_view hash) {
    TStoredCost cost;
    if (!hash.starts_with(crypto_pwhash_argon2id_STRPREFIX))
        return std::nullopt;
    hash.remove_prefix(std::string_view(crypto_pwhash_argon2id_STRPREFIX).size());
    if (!ReadNumber(hash, "v=", cost.Version) || !ReadNumber(hash, "$m=", cost.MemoryKiB) ||
        !ReadNumber(hash, ",t=", cost.Passes))
        return std::nullopt;
    return cost;
}

} // namespace

bool TSodiumHasher::NeedsRehash(const std::string& hash) {
    // -1 (not a valid string) counts as needing a new hash too; the store refuses such lines anyway.
    const int differs = crypto_pwhash_str_needs_rehash(hash.c_str(), FLimits.OpsLimit, FLimits.MemLimit);
    if (differs <= 0)
        return differs != 0;
    // Other limits than ours: only weaker ones are replaced. A hash made with a higher cost (by a store
    // managed with stronger settings) keeps it; a program started with lower limits must not
    // rewrite it weaker.
    const std::optional<TStoredCost> cost = StoredCost(hash);
    return !cost || cost->Version < Argon2Version || cost->MemoryKiB < FLimits.MemLimit / 1024U ||
           cost->Passes < FLimits.OpsLimit;
}

std::optional<THashLimits> HashLimitsOf(std::string_view text) {
    const std::optional<TStoredCost> cost = StoredCost(text);
    if (!cost || cost->MemoryKiB > SIZE_MAX / 1024U)
        return std::nullopt;
    return THashLimits{cost->Passes, static_cast<std::size_t>(cost->MemoryKiB) * 1024U};
}

bool IsArgon2idHash(const std::string& text) {
    EnsureSodium();
    if (text.size() >= crypto_pwhash_STRBYTES || text.find('\0') != std::string::npos ||
        text.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) != 0)
        return false;
    // needs_rehash decodes the whole string and answers -1 only when it cannot; the limits are irrelevant.
    return crypto_pwhash_str_needs_rehash(text.c_str(), crypto_pwhash_OPSLIMIT_MIN,
                                          crypto_pwhash_MEMLIMIT_MIN) != -1;
}

} // namespace appshell::auth
