#include "auth/credential_store.h"

#include "auth/password_hasher.h"
#include "auth/secret.h"

#include <sodium.h>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace appshell::auth {

namespace fs = std::filesystem;

EStoreError::EStoreError(TStoreFault fault, fs::path path, int line, const std::string& message)
    : std::runtime_error(message), FFault(fault), FPath(std::move(path)), FLine(line) {}

namespace {

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// The mask drops the file type but keeps the setuid, setgid and sticky bits, so st_mode 0100644
// gives "0644".
std::string OctalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The line number goes into the text and into Line(). Being noreturn also lets the cases in
// ParseLine end without a break.
[[noreturn]] void ThrowLine(TStoreFault fault, const fs::path& path, int line, const std::string& what) {
    throw EStoreError(fault, path, line,
                      "자격 증명 파일 " + Quoted(path) + "의 " + std::to_string(line) + "번째 줄: " + what);
}

[[noreturn]] void ThrowWrite(const fs::path& path, const std::string& what, int error) {
    throw EStoreError(TStoreFault::WriteFailed, path, 0,
                      "자격 증명 파일 " + Quoted(path) + "을(를) 쓸 수 없습니다: " + what + ": " +
                          ErrnoText(error));
}

// For calls whose message needs no allocation before errno is read.
[[noreturn]] void ThrowErrno(const fs::path& path, const char* what) {
    const int error = errno;
    ThrowWrite(path, what, error);
}

const char* NonEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Closes a descriptor on every way out.
class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() {
        if (FFd >= 0)
            ::close(FFd);
    }
    [[nodiscard]] int Get() const { return FFd; }
    // Hands the descriptor to the caller and leaves -1, so the destructor cannot close a number
    // that may by then belong to another file.
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// Collects chunks until read returns 0. A short read is not the end, so it is just appended.
std::string ReadAll(int fd, const fs::path& path) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return text;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            throw EStoreError(TStoreFault::Unreadable, path, 0,
                              "자격 증명 파일 " + Quoted(path) +
                                  "을(를) 읽을 수 없습니다: " + ErrnoText(error));
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Why a hash costs too much to keep, or nothing. Lines beyond what libsodium can verify at all (4 TiB
// of memory, say) are above the ceiling too, so one rule covers both.
std::optional<std::string> CostFault(const std::string& hash) {
    const THashLimits ceiling = THashLimits::Ceiling();
    const unsigned long long ceilingKiB = ceiling.MemLimit / 1024U;
    const std::string mend = " 이런 해시는 로그인마다 검증에 몇 초 넘게 걸리거나 아예 검증할 수 없습니다. "
                             "appshell-passwd add로 암호를 다시 정하십시오.";
    // Nothing only where the memory does not fit a size_t, far above the ceiling.
    const std::optional<THashLimits> cost = HashLimitsOf(hash);
    if (!cost || cost->MemLimit / 1024U > ceilingKiB)
        return "암호 해시의 메모리 비용 m=" + (cost ? std::to_string(cost->MemLimit / 1024U) : "?") +
               " KiB이(가) 한도 " + std::to_string(ceilingKiB) + " KiB을(를) 넘습니다." + mend;
    // The memory is at most 2^20 KiB here and the passes below 2^32, so the product fits.
    const unsigned long long memoryKiB = cost->MemLimit / 1024U;
    if (memoryKiB * cost->OpsLimit > ceilingKiB * ceiling.OpsLimit)
        return "암호 해시의 계산 비용 m×t=" + std::to_string(memoryKiB) + "×" +
               std::to_string(cost->OpsLimit) + "이(가) 한도 " + std::to_string(ceilingKiB) + "×" +
               std::to_string(ceiling.OpsLimit) + "을(를) 넘습니다." + mend;
    return std::nullopt;
}

TStoreEntry ParseLine(std::string_view line, int number, const fs::path& path) {
    // Before the id's check, which would call a CR a control character: the line ends are what is wrong.
    if (line.find('\r') != std::string_view::npos)
        ThrowLine(TStoreFault::Malformed, path, number,
                  "줄 끝이 아닌 곳에 CR 문자가 있습니다. 줄은 LF나 CR LF로 끝나야 합니다.");
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        ThrowLine(TStoreFault::Malformed, path, number,
                  "\"사용자 id:해시\" 형식이 아닙니다(':'이 없습니다).");
    const std::string_view id = line.substr(0, colon);
    switch (CheckUserId(id)) {
    case TUserIdFault::None:
    case TUserIdFault::Colon: // cannot happen: the id ends at the first ':'
        break;
    case TUserIdFault::Empty:
        ThrowLine(TStoreFault::EmptyId, path, number, "사용자 id가 비어 있습니다.");
    case TUserIdFault::InvalidUtf8:
        ThrowLine(TStoreFault::Malformed, path, number, "사용자 id가 올바른 UTF-8이 아닙니다.");
    case TUserIdFault::Control:
        ThrowLine(TStoreFault::Malformed, path, number, "사용자 id에 제어 문자가 있습니다.");
    }
    std::string hash(line.substr(colon + 1));
    if (!IsArgon2idHash(hash))
        ThrowLine(TStoreFault::Malformed, path, number, "암호 해시가 올바른 Argon2id 문자열이 아닙니다.");
    if (const std::optional<std::string> fault = CostFault(hash))
        ThrowLine(TStoreFault::Malformed, path, number, *fault);
    // Valid UTF-8 was checked above, so normalisation cannot fail here.
    return {NormaliseText(id).value_or(std::string(id)), std::move(hash)};
}

// Creates the missing folders above path, each with mode 0700 (chmod as well, since the umask may have
// taken bits away that the owner needs).
void MakeFolders(const fs::path& folder, const fs::path& store) {
    // A relative path such as "credentials" has no folder part; there is nothing to make, and this
    // also ends the recursion.
    if (folder.empty())
        return;
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one. A folder that already
    // exists keeps its mode.
    if (::stat(folder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            ThrowWrite(store, Quoted(folder) + "은(는) 폴더가 아닙니다", ENOTDIR);
        return;
    }
    if (const int error = errno; error != ENOENT)
        ThrowWrite(store, Quoted(folder) + "을(를) 확인할 수 없습니다", error);
    // mkdir makes one level only, so parents come first: with just /home/kim present, .config is
    // made and then appshell. The root is its own parent, which the comparison catches.
    if (folder.has_parent_path() && folder.parent_path() != folder)
        MakeFolders(folder.parent_path(), store);
    if (::mkdir(folder.c_str(), 0700) != 0) {
        const int error = errno;
        // Something created the name between stat and mkdir, so its mode is left alone.
        if (error == EEXIST)
            return;
        ThrowWrite(store, Quoted(folder) + " 폴더를 만들 수 없습니다", error);
    }
    if (::chmod(folder.c_str(), 0700) != 0) {
        const int error = errno;
        ThrowWrite(store, Quoted(folder) + " 폴더의 권한을 정할 수 없습니다", error);
    }
}

// write may take fewer bytes than offered: if 60 of 100 go out, the next turn offers the remaining
// 40.
void WriteAll(int fd, std::string_view text, const fs::path& store) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            ThrowWrite(store, "임시 파일에 쓰지 못했습니다", error);
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Follows a chain of symbolic links at path as opening it would, each relative target taken from its
// link's folder. Stops at anything that is not a link, or does not exist: a link to nothing names the
// file to create.
fs::path FollowLinks(const fs::path& path) {
    constexpr int MaxLinks = 40; // as Linux follows in one lookup
    fs::path target = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target; // whatever went wrong, opening it says next
        if (links == MaxLinks)
            ThrowWrite(path, "심볼릭 링크가 너무 많이 이어집니다", ELOOP);
        std::error_code error;
        fs::path next = fs::read_symlink(target, error);
        if (error)
            ThrowWrite(path, "심볼릭 링크 " + Quoted(target) + "을(를) 읽을 수 없습니다", error.value());
        target = next.is_absolute() ? std::move(next) : target.parent_path() / next;
    }
}

// A rewrite's temporary file is the store's name, hidden, with ".tmp-" and random hex digits.
constexpr std::size_t TemporaryRandomBytes = 8;

std::string TemporaryPrefix(const std::string& storeName) {
    return "." + storeName + ".tmp-";
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + 2 * TemporaryRandomBytes && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the temporary files that killed rewrites left in the folder: regular files of the user's
// with the store's temporary name. Their writers held the folder's lock, as the caller does now, so
// none of them is still writing. Litter that cannot be removed is no reason to refuse the rewrite.
void RemoveStaleTemporaries(int folder, std::string_view prefix) {
    TFd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.Get() < 0)
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing.Get()), ::closedir);
    if (!dir)
        return;
    listing.Release(); // the listing owns it now
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir.get())) {
        struct stat st {};
        if (IsTemporaryName(entry->d_name, prefix) &&
            ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale)
        ::unlinkat(folder, name.c_str(), 0);
}

} // namespace

std::string StoreFolderName(std::string_view applicationId) {
    constexpr std::size_t MaxLength = 255;
    const auto refuse = [&](const char* why) {
        throw std::invalid_argument("응용 프로그램 id \"" + std::string(applicationId) +
                                    "\"을(를) 쓸 수 없습니다: " + why);
    };
    if (applicationId.size() > MaxLength)
        refuse("255자를 넘습니다.");
    std::size_t parts = 0;
    std::string_view part;
    for (std::size_t begin = 0, dot = 0; dot != std::string_view::npos; begin = dot + 1, ++parts) {
        dot = applicationId.find('.', begin);
        part = applicationId.substr(begin, dot == std::string_view::npos ? dot : dot - begin);
        if (part.empty())
            refuse("'.'으로 나뉜 부분 가운데 빈 것이 있습니다.");
        if (part.front() >= '0' && part.front() <= '9')
            refuse("숫자로 시작하는 부분이 있습니다.");
        const auto allowed = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-';
        };
        if (!std::all_of(part.begin(), part.end(), allowed))
            refuse("영문자, 숫자, '_', '-'와 부분을 나누는 '.' 말고 다른 문자가 있습니다.");
    }
    if (parts < 2)
        refuse("\"org.example.notes\"처럼 '.'으로 나뉜 부분이 둘 이상이어야 합니다.");
    return std::string(part);
}

fs::path CredentialStorePath(std::string_view applicationId) {
    const std::string folder = StoreFolderName(applicationId);
    // A relative path would mean another file in every working folder: the program started from a
    // launcher and the tool run in a shell would not agree on the store.
    const auto absolute = [](const char* value, const char* from) {
        if (value[0] != '/')
            throw std::runtime_error("자격 증명 파일의 위치를 정할 수 없습니다: " + std::string(from) +
                                     "의 값 \"" + value + "\"이(가) 상대 경로입니다. 절대 경로를 쓰십시오.");
        return fs::path(value);
    };
    if (const char* explicitPath = NonEmpty("APPSHELL_CREDENTIALS"))
        return absolute(explicitPath, "APPSHELL_CREDENTIALS");
    // The base directory rules say to ignore a relative XDG_CONFIG_HOME, and every other program on
    // the desktop then looks in ~/.config; so does this one.
    if (const char* config = NonEmpty("XDG_CONFIG_HOME"); config && config[0] == '/')
        return fs::path(config) / folder / "credentials";
    if (const char* home = NonEmpty("HOME"))
        return absolute(home, "HOME") / ".config" / folder / "credentials";
    const passwd* user = ::getpwuid(::geteuid());
    if (!user || !user->pw_dir || !*user->pw_dir)
        throw std::runtime_error(
            "자격 증명 파일의 위치를 정할 수 없습니다: APPSHELL_CREDENTIALS도, XDG_CONFIG_HOME도, HOME도 "
            "없습니다.");
    return absolute(user->pw_dir, "사용자 정보의 홈 폴더") / ".config" / folder / "credentials";
}

fs::path CredentialStorePath() {
    return CredentialStorePath(DefaultApplicationId);
}

std::vector<TStoreEntry> LoadStore(const fs::path& path) {
    // O_NONBLOCK keeps a FIFO planted at the path from hanging the login; fstat refuses it below.
    TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw EStoreError(TStoreFault::Missing, path, 0,
                              "자격 증명 파일 " + Quoted(path) + "이(가) 없습니다.");
        throw EStoreError(TStoreFault::Unreadable, path, 0,
                          "자격 증명 파일 " + Quoted(path) + "을(를) 열 수 없습니다: " + ErrnoText(error));
    }
    // Checked on the open descriptor, so the file judged is the file read.
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        const int error = errno;
        throw EStoreError(TStoreFault::Unreadable, path, 0,
                          "자격 증명 파일 " + Quoted(path) +
                              "을(를) 확인할 수 없습니다: " + ErrnoText(error));
    }
    if (!S_ISREG(st.st_mode))
        throw EStoreError(TStoreFault::NotRegularFile, path, 0,
                          "자격 증명 파일 " + Quoted(path) + "이(가) 일반 파일이 아닙니다.");
    if (st.st_uid != ::geteuid())
        throw EStoreError(TStoreFault::ForeignOwner, path, 0,
                          "자격 증명 파일 " + Quoted(path) + "의 소유자가 현재 사용자가 아닙니다(uid " +
                              std::to_string(st.st_uid) + ").");
    // Open to group or others, for writing or for reading: refused alike, with the way to mend it.
    const auto shared = [&](TStoreFault fault, const std::string& can) {
        return EStoreError(fault, path, 0,
                           "자격 증명 파일 " + Quoted(path) + "을(를) 소유자가 아닌 사용자도 " + can +
                               " 수 있습니다(권한 " + OctalMode(st.st_mode) + "). chmod 600으로 고치십시오.");
    };
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw shared(TStoreFault::Writable, "쓸");
    if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0)
        throw shared(TStoreFault::Readable, "읽을");

    return ParseStore(ReadAll(fd.Get(), path), path);
}

std::vector<TStoreEntry> ParseStore(std::string_view text, const fs::path& path) {
    std::vector<TStoreEntry> entries;
    std::map<std::string, int> firstLine;
    int number = 0;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        TStoreEntry entry = ParseLine(line, number, path);
        const auto [seen, fresh] = firstLine.emplace(entry.UserId, number);
        if (!fresh)
            ThrowLine(TStoreFault::Malformed, path, number,
                      "사용자 id가 " + std::to_string(seen->second) + "번째 줄에 이미 있습니다.");
        entries.push_back(std::move(entry));
    }
    return entries;
}

TStoreLock::TStoreLock(const fs::path& path, bool makeFolders) {
    Lock(path, makeFolders, true);
}

TStoreLock::TStoreLock(const fs::path& path, TDontWait) {
    Lock(path, false, false);
}

void TStoreLock::Lock(const fs::path& path, bool makeFolders, bool wait) {
    FTarget = FollowLinks(path);
    const fs::path folder = FTarget.parent_path().empty() ? fs::path(".") : FTarget.parent_path();
    if (makeFolders)
        MakeFolders(FTarget.parent_path(), FTarget);
    FFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFd < 0) {
        const int error = errno;
        if (error == ENOENT && !makeFolders)
            return; // no folder, so no store to change
        ThrowWrite(FTarget, "폴더 " + Quoted(folder) + "을(를) 잠글 수 없습니다", error);
    }
    while (::flock(FFd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        ::close(FFd);
        FFd = -1;
        if (error == EWOULDBLOCK && !wait)
            return;
        ThrowWrite(FTarget, "폴더 " + Quoted(folder) + "을(를) 잠글 수 없습니다", error);
    }
}

TStoreLock::~TStoreLock() {
    if (FFd >= 0)
        ::close(FFd); // closing releases the lock
}

void WriteStore(const TStoreLock& lock, const std::vector<TStoreEntry>& entries) {
    if (!lock.Held())
        throw std::logic_error("WriteStore: the store's lock is not held");
    EnsureSodium();
    // Everything happens in the locked folder, by its descriptor, whatever its path comes to name.
    const int folder = lock.FFd;
    const fs::path& path = lock.Target();
    const std::string name = path.filename().string();
    const std::string prefix = TemporaryPrefix(name);
    RemoveStaleTemporaries(folder, prefix);

    // The temporary name is random so two writers never share one, and O_EXCL refuses a file (or a
    // symbolic link) someone placed there beforehand.
    std::string tempName;
    int rawFd = -1;
    for (int attempt = 0; rawFd < 0 && attempt < 16; ++attempt) {
        unsigned char random[TemporaryRandomBytes];
        randombytes_buf(random, sizeof random);
        char hex[2 * sizeof random + 1];
        sodium_bin2hex(hex, sizeof hex, random, sizeof random);
        tempName = prefix + hex;
        rawFd =
            ::openat(folder, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (const int error = errno; rawFd < 0 && error != EEXIST)
            ThrowWrite(path, "임시 파일 " + Quoted(path.parent_path() / tempName) + "을(를) 만들 수 없습니다",
                       error);
    }
    if (rawFd < 0)
        ThrowWrite(path, "임시 파일을 만들 수 없습니다", EEXIST);
    TFd fd(rawFd);
    try {
        // A umask can only take bits away from 0600; put back any the owner needs to rewrite it later.
        if (::fchmod(fd.Get(), 0600) != 0)
            ThrowErrno(path, "임시 파일의 권한을 정할 수 없습니다");
        std::string text;
        for (const TStoreEntry& entry : entries)
            text += entry.UserId + ":" + entry.Hash + "\n";
        WriteAll(fd.Get(), text, path);
        if (::fsync(fd.Get()) != 0)
            ThrowErrno(path, "임시 파일을 디스크에 기록하지 못했습니다");
        if (::close(fd.Release()) != 0)
            ThrowErrno(path, "임시 파일을 닫지 못했습니다");
        if (::renameat(folder, tempName.c_str(), folder, name.c_str()) != 0)
            ThrowErrno(path, "임시 파일의 이름을 바꾸지 못했습니다");
    } catch (...) {
        ::unlinkat(folder, tempName.c_str(), 0);
        throw;
    }
    // Makes the rename itself durable. Some file systems cannot sync a folder; the data is in place anyway.
    ::fsync(folder);
}

void WriteStore(const fs::path& path, const std::vector<TStoreEntry>& entries) {
    const TStoreLock lock(path, true);
    WriteStore(lock, entries);
}

} // namespace appshell::auth
