// Password hashing behind the credential store: an interface so tests can count or replace the work,
// and the libsodium Argon2id implementation.
#pragma once

#include <sodium/crypto_pwhash.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace appshell::auth {

// Argon2id cost. The defaults are libsodium's interactive limits; tests lower them to the minimum.
struct THashLimits {
    unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    std::size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

    [[nodiscard]] static THashLimits Interactive() { return {}; }
    [[nodiscard]] static THashLimits Minimum() {
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    }
    // The most a stored hash may cost: libsodium's limits for sensitive use (1 GiB, 4 passes), about
    // 2.5 s a verification on a current desktop, which every login pays, an unknown id's too. A hash
    // may take at most this memory, and at most this memory times these passes in work (the time of a
    // verification grows with both).
    [[nodiscard]] static THashLimits Ceiling() {
        return {crypto_pwhash_OPSLIMIT_SENSITIVE, crypto_pwhash_MEMLIMIT_SENSITIVE};
    }
    // APPSHELL_PWHASH_LIMITS: unset, empty or "interactive" gives Interactive(), "min" gives Minimum()
    // (for tests, which would otherwise spend most of their time hashing). Any other value throws
    // std::invalid_argument (a Korean message naming the value) rather than silently picking a cost.
    [[nodiscard]] static THashLimits FromEnvironment();
};

class TPasswordHasher {
public:
    virtual ~TPasswordHasher() = default;
    // A fresh Argon2id string carrying its own salt and cost. Throws std::runtime_error when hashing fails
    // (in practice: not enough memory for the limits).
    [[nodiscard]] virtual std::string Hash(std::string_view password) = 0;
    // The same with other limits than the hasher's own; throws std::runtime_error as well when libsodium
    // cannot hash with limits.
    [[nodiscard]] virtual std::string HashWithLimits(std::string_view password,
                                                     const THashLimits& limits) = 0;
    [[nodiscard]] virtual bool Verify(const std::string& hash, std::string_view password) = 0;
    // True when hash was made with a lower cost than this hasher's (or is not a sound Argon2id string);
    // a hash of a higher cost is kept.
    [[nodiscard]] virtual bool NeedsRehash(const std::string& hash) = 0;
};

class TSodiumHasher final : public TPasswordHasher {
public:
    explicit TSodiumHasher(THashLimits limits = {});
    [[nodiscard]] std::string Hash(std::string_view password) override;
    [[nodiscard]] std::string HashWithLimits(std::string_view password, const THashLimits& limits) override;
    [[nodiscard]] bool Verify(const std::string& hash, std::string_view password) override;
    [[nodiscard]] bool NeedsRehash(const std::string& hash) override;
    [[nodiscard]] const THashLimits& Limits() const { return FLimits; }

private:
    THashLimits FLimits;
};

// True when text is a well-formed Argon2id hash string (the only kind the store holds).
[[nodiscard]] bool IsArgon2idHash(const std::string& text);

// The limits an Argon2id string was made with (memory and passes; libsodium always uses one lane), so
// that hashing with them costs what verifying that string costs. Nothing when text is not such a string.
[[nodiscard]] std::optional<THashLimits> HashLimitsOf(std::string_view text);

// sodium_init is idempotent and thread-safe; every entry point that needs libsodium calls this first.
void EnsureSodium();

} // namespace appshell::auth
