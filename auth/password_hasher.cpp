#include "auth/password_hasher.h"

#include <sodium.h>

#include <cstdlib>
#include <stdexcept>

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
    throw std::invalid_argument(R"(APPSHELL_PWHASH_LIMITS must be "min" or "interactive", not ")" +
                                std::string(name) + "\"");
}

TSodiumHasher::TSodiumHasher(THashLimits limits) : FLimits(limits) {
    EnsureSodium();
}

std::string TSodiumHasher::Hash(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), FLimits.OpsLimit, FLimits.MemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing failed (out of memory?)");
    return out;
}

bool TSodiumHasher::Verify(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool TSodiumHasher::NeedsRehash(const std::string& hash) {
    // -1 (not a valid string) counts as needing a new hash too; the store refuses such lines anyway.
    return crypto_pwhash_str_needs_rehash(hash.c_str(), FLimits.OpsLimit, FLimits.MemLimit) != 0;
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
