// Small file helpers shared by the credential tests (tests/auth and tests/tools).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace appshell::auth::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the object goes.
class TTempDir {
public:
    TTempDir() {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string. An empty TMPDIR counts as unset.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/appshell-auth-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    // A copy would remove the same folder a second time, or while the other object still uses it.
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    ~TTempDir() {
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    [[nodiscard]] const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type: a
// regular file's 0100600 comes back as 0600.
inline unsigned ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot stat " + path.string());
    return st.st_mode & 07777;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces existing content. The stream is a temporary, so it is flushed and closed before the
// function returns.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Sets (or, with nullopt, unsets) environment variables for one scope and puts the old values back.
class TScopedEnv {
public:
    TScopedEnv(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
        for (const auto& [name, value] : values) {
            // The old value is copied before Set runs, because setenv and unsetenv may invalidate
            // the pointer getenv returned.
            const char* old = std::getenv(name);
            FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            Set(name, value);
        }
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;
    ~TScopedEnv() {
        for (const auto& [name, value] : FSaved)
            Set(name.c_str(), value);
    }

private:
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

} // namespace appshell::auth::test
