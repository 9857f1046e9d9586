// Password bytes that are wiped when they go, and the Unicode normalisation both sides of a login use.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace appshell::auth {

// A fixed-capacity byte buffer for a password. It never reallocates, so no stray copy is left behind in
// freed memory, and its bytes are wiped with sodium_memzero when it goes or is moved from.
class TSecret {
public:
    explicit TSecret(std::size_t capacity);
    TSecret(TSecret&& other) noexcept;
    TSecret& operator=(TSecret&& other) noexcept;
    TSecret(const TSecret&) = delete;
    TSecret& operator=(const TSecret&) = delete;
    ~TSecret();

    [[nodiscard]] char* Data() { return FData.get(); }
    [[nodiscard]] std::size_t Capacity() const { return FCapacity; }
    [[nodiscard]] std::size_t Size() const { return FSize; }
    // Shrinking wipes the bytes given up; growth is limited to the capacity.
    void Resize(std::size_t size);
    [[nodiscard]] std::string_view View() const { return {FData.get(), FSize}; }

private:
    void Wipe();

    std::unique_ptr<char[]> FData;
    std::size_t FCapacity = 0;
    std::size_t FSize = 0;
};

// Unicode NFC of UTF-8 text, or nothing when the text is not valid UTF-8. Hangul typed through an input
// method and Hangul pasted from elsewhere can differ in form; both sides of a comparison go through this.
[[nodiscard]] std::optional<TSecret> NormaliseSecret(std::string_view text);
[[nodiscard]] std::optional<std::string> NormaliseText(std::string_view text);

enum class TUserIdFault { None, Empty, InvalidUtf8, Colon, Control };

// Why a user id cannot be stored: ':' separates the id from its hash on a line, and control characters
// (line breaks among them) would break the line structure or hide in a list.
[[nodiscard]] TUserIdFault CheckUserId(std::string_view userId);

} // namespace appshell::auth
