// The credential store: a text file, one user a line, "USERID:HASH" with an Argon2id hash string.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace appshell::auth {

struct TStoreEntry {
    std::string UserId; // NFC
    std::string Hash;   // Argon2id string
};

enum class TStoreFault {
    Missing,        // no file at the path
    Unreadable,     // open or read failed
    NotRegularFile, // a folder, a device, a pipe
    ForeignOwner,   // owned by another user than the one running
    Writable,       // writable by group or others
    Readable,       // readable by group or others: the hashes could be guessed at offline
    EmptyId,        // a line starts with ':'
    Malformed,      // any other bad line
    WriteFailed,    // replacing the file failed
};

// A store that cannot be used. what() is the text to show a user (Korean); it names the path and, for a
// bad line, the line number (counting from 1).
class EStoreError : public std::runtime_error {
public:
    EStoreError(TStoreFault fault, std::filesystem::path path, int line, const std::string& message);
    [[nodiscard]] TStoreFault Fault() const { return FFault; }
    [[nodiscard]] const std::filesystem::path& Path() const { return FPath; }
    // 0 when the fault is not about one line.
    [[nodiscard]] int Line() const { return FLine; }

private:
    TStoreFault FFault;
    std::filesystem::path FPath;
    int FLine;
};

// The application id of the sample program, the id of its desktop entry.
inline constexpr std::string_view DefaultApplicationId = "org.example.appshell";

// The folder of an application's own store under the configuration home: the last part of its
// application id ("org.example.notes" gives "notes"; the sample program's gives "appshell", where its
// store has always been). Throws std::invalid_argument when applicationId is not an application id as
// desktop entries name them: two parts or more, separated by '.', each of ASCII letters, digits, '_'
// and '-' and not beginning with a digit, 255 characters at most.
[[nodiscard]] std::string StoreFolderName(std::string_view applicationId);

// The store's path for the application applicationId: $APPSHELL_CREDENTIALS (for every application),
// else $XDG_CONFIG_HOME/<folder>/credentials, else ~/.config/<folder>/credentials, with the folder
// StoreFolderName gives. Empty variables count as unset, and so does a relative XDG_CONFIG_HOME (the
// base directory rules ignore it). Throws std::invalid_argument for a bad id, std::runtime_error when
// not even a home folder can be found, or when the path would be relative (a relative
// APPSHELL_CREDENTIALS or HOME).
[[nodiscard]] std::filesystem::path CredentialStorePath(std::string_view applicationId);
// The sample program's: CredentialStorePath(DefaultApplicationId).
[[nodiscard]] std::filesystem::path CredentialStorePath();

// Reads the store, in file order. A store that is missing, unreadable, not a regular file, owned by
// someone else, readable or writable by group or others, or holds a bad line (see ParseStore) throws
// EStoreError: such a store is refused whole, never read in part.
[[nodiscard]] std::vector<TStoreEntry> LoadStore(const std::filesystem::path& path);

// The entries of a store's text, in order, as LoadStore reads them once the file has passed its checks;
// the file system is not touched, and path only names the store in a fault's message. Lines end with LF
// or CR LF (a file edited on Windows; no id or hash can hold a CR); empty lines are skipped. A bad line
// throws EStoreError with its number: no "id:hash" form, an empty or unusable id, an id seen before
// (after NFC), a CR elsewhere than before LF, a hash that is not a sound Argon2id string, or one that
// costs more to verify than THashLimits::Ceiling().
[[nodiscard]] std::vector<TStoreEntry> ParseStore(std::string_view text, const std::filesystem::path& path);

// Holds the store for one read-change-write: an exclusive advisory lock (flock) on the store's
// folder. Everything that rewrites the store takes it around reading the entries it changes and
// writing them back, so two writers (appshell-passwd and a login's rehash) never interleave and undo
// each other's change. The folder is locked rather than the file, which each rewrite replaces, and
// nothing is left behind. Released when destroyed. Readers take no lock: a rewrite replaces the file
// whole.
//
// A symbolic link at the path is followed once, here, to the end of a chain: the store is the link's
// target, whose folder is locked and in which the rewrite replaces the target, so the link stays a
// link and never forks from the file it names. Read and write Target() under the lock.
class TStoreLock {
public:
    // Waits while another holds the lock. A folder that does not exist is made first (mode 0700) with
    // makeFolders, else there is nothing to lock and no lock is held. Throws EStoreError (WriteFailed)
    // when the folder cannot be opened or locked, or the link not read.
    explicit TStoreLock(const std::filesystem::path& path, bool makeFolders = false);

    enum TDontWait { DontWait };
    // Takes the lock only if nobody holds it, for a rewrite that may be skipped: anyone who can open
    // the folder can hold its lock for as long as they like. Makes no folder. Held() tells whether
    // the lock was taken. Throws EStoreError (WriteFailed) when the folder cannot be opened or locked
    // for another reason than being held.
    TStoreLock(const std::filesystem::path& path, TDontWait);

    ~TStoreLock();
    TStoreLock(const TStoreLock&) = delete;
    TStoreLock& operator=(const TStoreLock&) = delete;

    [[nodiscard]] bool Held() const { return FFd >= 0; }
    // The store's path with a symbolic link at it followed; the path itself where there is none. A
    // link to nothing names the file that a rewrite creates.
    [[nodiscard]] const std::filesystem::path& Target() const { return FTarget; }

private:
    void Lock(const std::filesystem::path& path, bool makeFolders, bool wait);
    friend void WriteStore(const TStoreLock& lock, const std::vector<TStoreEntry>& entries);

    int FFd = -1; // the target's folder
    std::filesystem::path FTarget;
};

// Replaces the store at lock.Target() with entries so that a reader sees the old file or the new one,
// never a mix: a temporary file in the same folder, created with mode 0600 before anything is
// written, then flushed, then renamed over the store, and the folder flushed. Temporary files that
// killed rewrites left there (regular files of the user's, named as this one names its own) are
// removed first: every rewrite holds the lock, so none of them is still being written. Throws
// EStoreError, and std::logic_error when the lock is not held.
void WriteStore(const TStoreLock& lock, const std::vector<TStoreEntry>& entries);

// The same under a lock of its own, taken (waiting, making missing folders) around the rewrite.
void WriteStore(const std::filesystem::path& path, const std::vector<TStoreEntry>& entries);

} // namespace appshell::auth
