#include "auth/secret.h"

#include <sodium.h>
#include <utf8proc.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace appshell::auth {

TSecret::TSecret(std::size_t capacity)
    : FData(std::make_unique<char[]>(capacity == 0 ? 1 : capacity)), FCapacity(capacity) {}

TSecret::TSecret(TSecret&& other) noexcept
    : FData(std::move(other.FData)), FCapacity(std::exchange(other.FCapacity, 0)),
      FSize(std::exchange(other.FSize, 0)) {}

TSecret& TSecret::operator=(TSecret&& other) noexcept {
    if (this != &other) {
        Wipe();
        FData = std::move(other.FData);
        FCapacity = std::exchange(other.FCapacity, 0);
        FSize = std::exchange(other.FSize, 0);
    }
    return *this;
}

TSecret::~TSecret() {
    Wipe();
}

void TSecret::Wipe() {
    if (FData)
        sodium_memzero(FData.get(), FCapacity == 0 ? 1 : FCapacity);
    FSize = 0;
}

void TSecret::Resize(std::size_t size) {
    if (size > FCapacity)
        throw std::length_error("TSecret::Resize beyond capacity");
    if (size < FSize)
        sodium_memzero(FData.get() + size, FSize - size);
    FSize = size;
}

namespace {

// utf8proc_map would do this in one call, but it reallocates its buffer at the end and frees the old
// block unwiped; for a password the work buffer has to stay ours so it can be wiped.
std::optional<TSecret> Nfc(std::string_view text) {
    const auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): utf8proc reads bytes as unsigned char.
    const auto* input = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    const auto length = static_cast<utf8proc_ssize_t>(text.size());
    const utf8proc_ssize_t count = utf8proc_decompose(input, length, nullptr, 0, options);
    if (count < 0)
        return std::nullopt;
    // Code points first, then the same buffer re-encoded as UTF-8 in place (never longer than 4 bytes
    // a code point), plus utf8proc's terminating NUL.
    const std::size_t workBytes = (static_cast<std::size_t>(count) + 1) * sizeof(utf8proc_int32_t);
    auto work = std::make_unique<utf8proc_int32_t[]>(static_cast<std::size_t>(count) + 1);
    std::optional<TSecret> result;
    utf8proc_ssize_t decomposed = utf8proc_decompose(input, length, work.get(), count, options);
    if (decomposed >= 0) {
        const utf8proc_ssize_t encoded = utf8proc_reencode(work.get(), decomposed, options);
        if (encoded >= 0) {
            result.emplace(static_cast<std::size_t>(encoded));
            std::memcpy(result->Data(), work.get(), static_cast<std::size_t>(encoded));
            result->Resize(static_cast<std::size_t>(encoded));
        }
    }
    sodium_memzero(work.get(), workBytes);
    return result;
}

} // namespace

std::optional<TSecret> NormaliseSecret(std::string_view text) {
    return Nfc(text);
}

std::optional<std::string> NormaliseText(std::string_view text) {
    std::optional<TSecret> nfc = Nfc(text);
    if (!nfc)
        return std::nullopt;
    return std::string(nfc->View());
}

TUserIdFault CheckUserId(std::string_view userId) {
    if (userId.empty())
        return TUserIdFault::Empty;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): utf8proc reads bytes as unsigned char.
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(userId.data());
    auto left = static_cast<utf8proc_ssize_t>(userId.size());
    TUserIdFault fault = TUserIdFault::None;
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0 || cp < 0)
            return TUserIdFault::InvalidUtf8;
        // Keep scanning after a ':' or control character: invalid UTF-8 later on is the more basic fault.
        if (fault == TUserIdFault::None) {
            if (cp == ':')
                fault = TUserIdFault::Colon;
            else if (utf8proc_category(cp) == UTF8PROC_CATEGORY_CC)
                fault = TUserIdFault::Control;
        }
        p += n;
        left -= n;
    }
    return fault;
}

} // namespace appshell::auth
