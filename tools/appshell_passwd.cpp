// appshell-passwd: adds, replaces, removes and lists the users of the credential store.
//
//   appshell-passwd [--file PATH | --app ID] add USERID
//   appshell-passwd [--file PATH | --app ID] remove USERID
//   appshell-passwd [--file PATH | --app ID] list
//
// The password is read twice from a terminal with echo off, or once (one line) from standard input when
// that is not a terminal. It lives only in wiped buffers and is never printed.

#include "auth/credential_store.h"
#include "auth/password_hasher.h"
#include "auth/secret.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace auth = appshell::auth;
namespace fs = std::filesystem;

constexpr std::size_t MaxPasswordBytes = 4096;

constexpr std::string_view Usage =
    "usage: appshell-passwd [--file PATH | --app ID] add USERID\n"
    "       appshell-passwd [--file PATH | --app ID] remove USERID\n"
    "       appshell-passwd [--file PATH | --app ID] list\n"
    "\n"
    "The store is PATH, else $APPSHELL_CREDENTIALS, else the store of the application with the id\n"
    "ID (org.example.appshell, the sample program, when not given): $XDG_CONFIG_HOME/NAME/credentials,\n"
    "else ~/.config/NAME/credentials, where NAME is the id's last part (org.example.notes: notes).\n"
    "add reads the password twice from the terminal, or one line from standard input when that is\n"
    "not a terminal. APPSHELL_PWHASH_LIMITS=min lowers the hashing cost for tests.\n";

// A refusal or failure: printed after "appshell-passwd: ", exit code 1.
struct TFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A wrong command line: printed with the usage, exit code 2.
struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the signal handlers need while echo is off. They call only async-signal-safe functions
// (tcsetattr, sigaction, sigprocmask, raise, sigemptyset, sigaddset).
termios SavedTerminal{};
termios QuietTerminal{};
volatile sig_atomic_t EchoIsOff = 0;
// Set when the program was stopped and continued while echo was off: the terminal dropped what had
// been typed, so the prompt is shown again.
volatile sig_atomic_t Resumed = 0;
struct sigaction StopAction {};

// A fatal signal: put the terminal back, then die of the signal.
void RestoreTerminalAndDie(int sig) {
    if (EchoIsOff)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Ctrl-Z: stop with the terminal put back, so that the shell and whatever runs meanwhile echo, and once
// continued turn echo off again before anything more is read.
void StopWithTerminalRestored(int) {
    const int savedErrno = errno;
    if (EchoIsOff)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGTSTP, &byDefault, nullptr);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::raise(SIGTSTP);                           // pending: blocked while its handler runs
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr); // delivered: the process stops here until continued
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);   // another Ctrl-Z waits until this one is through
    ::sigaction(SIGTSTP, &StopAction, nullptr);
    if (EchoIsOff) {
        // TCSAFLUSH drops anything typed while echo was still on.
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &QuietTerminal);
        Resumed = 1;
    }
    errno = savedErrno;
}

constexpr std::array<int, 5> HandledSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// Holds the handled signals back for its lifetime, so that none arrives while the handlers and the
// terminal disagree; one that came meanwhile is delivered when it ends.
class TSignalsHeld {
public:
    TSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : HandledSignals)
            sigaddset(&held, sig);
        ::sigprocmask(SIG_BLOCK, &held, &FBefore);
    }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;
    ~TSignalsHeld() { ::sigprocmask(SIG_SETMASK, &FBefore, nullptr); }

private:
    sigset_t FBefore{};
};

// Turns echo off for its lifetime and back on at the end, including on a fatal signal and while the
// program is stopped. Signals that were ignored when it began (SIGHUP under nohup, say) stay ignored,
// and every handled signal gets back the disposition it had before.
class TNoEcho {
public:
    TNoEcho() {
        if (::tcgetattr(STDIN_FILENO, &SavedTerminal) != 0)
            throw TFailure(std::string("cannot read the terminal settings: ") + std::strerror(errno));
        QuietTerminal = SavedTerminal;
        QuietTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
        const TSignalsHeld held;
        struct sigaction dying {};
        dying.sa_handler = RestoreTerminalAndDie;
        sigemptyset(&dying.sa_mask);
        StopAction.sa_handler = StopWithTerminalRestored;
        sigemptyset(&StopAction.sa_mask);
        for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
            const int sig = HandledSignals[i];
            ::sigaction(sig, nullptr, &FBefore[i]);
            if ((FBefore[i].sa_flags & SA_SIGINFO) == 0 && FBefore[i].sa_handler == SIG_IGN)
                continue;
            ::sigaction(sig, sig == SIGTSTP ? &StopAction : &dying, nullptr);
        }
        Resumed = 0;
        EchoIsOff = 1;
        if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &QuietTerminal) != 0) {
            const int error = errno;
            EchoIsOff = 0;
            RestoreSignals();
            throw TFailure(std::string("cannot turn off echo on the terminal: ") + std::strerror(error));
        }
    }
    TNoEcho(const TNoEcho&) = delete;
    TNoEcho& operator=(const TNoEcho&) = delete;
    ~TNoEcho() {
        const TSignalsHeld held;
        EchoIsOff = 0;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &SavedTerminal);
        RestoreSignals();
    }

private:
    void RestoreSignals() {
        for (std::size_t i = 0; i < HandledSignals.size(); ++i)
            ::sigaction(HandledSignals[i], &FBefore[i], nullptr);
    }

    std::array<struct sigaction, HandledSignals.size()> FBefore{};
};

void Prompt(std::string_view text) {
    std::cerr << text << std::flush;
}

TFailure TooLong() {
    return TFailure{"the password is longer than " + std::to_string(MaxPasswordBytes) + " bytes"};
}

// One line from standard input without its line feed, nor the carriage return before it in a CR-LF
// line (a file written on Windows), read byte by byte so nothing past the line is taken and no buffer
// outside the secret ever holds it. Nothing when input ends before any byte. The prompt, when given, is
// shown again after the program was stopped and continued meanwhile (see TNoEcho).
std::optional<auth::TSecret> ReadLine(std::string_view prompt = {}) {
    auth::TSecret line(MaxPasswordBytes + 1); // room for the '\r' of a line as long as allowed
    std::size_t size = 0;
    bool any = false;
    for (;;) {
        if (Resumed && !prompt.empty()) {
            Resumed = 0;
            Prompt(prompt);
        }
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw TFailure(std::string("cannot read the password: ") + std::strerror(errno));
        if (n == 0)
            break;
        any = true;
        if (c == '\n') {
            if (size > 0 && line.Data()[size - 1] == '\r')
                line.Resize(--size);
            break;
        }
        if (size == line.Capacity())
            throw TooLong();
        line.Data()[size++] = c;
        line.Resize(size);
    }
    if (size > MaxPasswordBytes)
        throw TooLong();
    if (!any)
        return std::nullopt;
    return line;
}

auth::TSecret ReadPassword() {
    std::optional<auth::TSecret> first;
    if (::isatty(STDIN_FILENO)) {
        std::optional<auth::TSecret> second;
        {
            TNoEcho noEcho;
            // Echo is off before the prompt appears, so nothing typed after it is shown.
            Prompt("Password: ");
            first = ReadLine("Password: ");
            Prompt("\nPassword again: ");
            second = ReadLine("Password again: ");
            Prompt("\n");
        }
        if (!first || !second)
            throw TFailure("no password given");
        if (first->View() != second->View())
            throw TFailure("the two passwords differ; nothing was changed");
    } else {
        first = ReadLine();
        if (!first)
            throw TFailure("no password given on standard input");
    }
    if (first->Size() == 0)
        throw TFailure("the password is empty; nothing was changed");
    // The store holds the hash of the NFC form, as the login check normalises what is typed.
    std::optional<auth::TSecret> normalised = auth::NormaliseSecret(first->View());
    if (!normalised)
        throw TFailure("the password is not valid UTF-8");
    return std::move(*normalised);
}

std::string ValidUserId(std::string_view raw) {
    switch (auth::CheckUserId(raw)) {
    case auth::TUserIdFault::None:
        break;
    case auth::TUserIdFault::Empty:
        throw TFailure("the user id is empty");
    case auth::TUserIdFault::InvalidUtf8:
        throw TFailure("the user id is not valid UTF-8");
    case auth::TUserIdFault::Colon:
        throw TFailure("the user id holds ':', which separates id and hash in the store");
    case auth::TUserIdFault::Control:
        throw TFailure("the user id holds a control character");
    }
    return auth::NormaliseText(raw).value();
}

// The current entries; a store that does not exist yet is empty when missingIsEmpty.
std::vector<auth::TStoreEntry> Load(const fs::path& path, bool missingIsEmpty) {
    try {
        return auth::LoadStore(path);
    } catch (const auth::EStoreError& error) {
        if (missingIsEmpty && error.Fault() == auth::TStoreFault::Missing)
            return {};
        throw;
    }
}

void Add(const fs::path& path, std::string_view rawId) {
    const std::string id = ValidUserId(rawId);
    // Refuse a broken store before asking for a password that could not be saved.
    std::vector<auth::TStoreEntry> entries = Load(path, true);
    auth::TSodiumHasher hasher(auth::THashLimits::FromEnvironment());
    std::string hash;
    {
        const auth::TSecret password = ReadPassword();
        hash = hasher.Hash(password.View());
    }
    // Read again: the hashing took a moment, and a store changed meanwhile must not be overwritten stale.
    // The lock keeps anyone else from changing it between this reading and the rewrite.
    const auth::TStoreLock lock(path, true);
    entries = Load(lock.Target(), true);
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const auth::TStoreEntry& e) { return e.UserId == id; });
    const bool replaced = entry != entries.end();
    if (replaced)
        entry->Hash = hash;
    else
        entries.push_back({id, hash});
    auth::WriteStore(lock, entries);
    std::cout << (replaced ? "replaced " : "added ") << id << " in " << path.string() << "\n";
}

void Remove(const fs::path& path, std::string_view rawId) {
    const std::string id = ValidUserId(rawId);
    const auth::TStoreLock lock(path);
    std::vector<auth::TStoreEntry> entries = Load(lock.Target(), false);
    const auto removed = std::remove_if(entries.begin(), entries.end(),
                                        [&](const auth::TStoreEntry& e) { return e.UserId == id; });
    if (removed == entries.end())
        throw TFailure("no user " + id + " in " + path.string());
    entries.erase(removed, entries.end());
    auth::WriteStore(lock, entries);
    std::cout << "removed " << id << " from " << path.string() << "\n";
}

void List(const fs::path& path) {
    for (const auth::TStoreEntry& entry : Load(path, false))
        std::cout << entry.UserId << "\n";
}

int Run(int argc, char** argv) {
    std::optional<fs::path> file;
    std::optional<std::string> app;
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (arg == "--file") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty())
                throw TUsageError("--file needs a path");
            file = argv[++i];
        } else if (arg.rfind("--file=", 0) == 0) {
            if (arg.size() == 7)
                throw TUsageError("--file needs a path");
            file = std::string(arg.substr(7));
        } else if (arg == "--app") {
            if (i + 1 >= argc)
                throw TUsageError("--app needs an application id");
            app = argv[++i];
        } else if (arg.rfind("--app=", 0) == 0) {
            app = std::string(arg.substr(6));
        } else if (arg.size() > 1 && arg[0] == '-' && words.empty()) {
            throw TUsageError("unknown option " + std::string(arg));
        } else {
            words.push_back(arg);
        }
    }
    if (words.empty())
        throw TUsageError("no command given");
    const std::string_view command = words[0];
    const std::size_t wanted = command == "list" ? 1 : 2;
    if (command != "add" && command != "remove" && command != "list")
        throw TUsageError("unknown command " + std::string(command));
    if (words.size() != wanted)
        throw TUsageError(std::string(command) + (wanted == 1 ? " takes no argument" : " takes one USERID"));

    if (file && app)
        throw TUsageError("--file and --app name the store two ways; give one");
    if (app) {
        try {
            (void)auth::StoreFolderName(*app);
        } catch (const std::invalid_argument& error) {
            throw TUsageError(error.what());
        }
    }
    const fs::path path = file ? *file : auth::CredentialStorePath(app ? *app : auth::DefaultApplicationId);
    if (command == "add")
        Add(path, words[1]);
    else if (command == "remove")
        Remove(path, words[1]);
    else
        List(path);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const TUsageError& error) {
        std::cerr << "appshell-passwd: " << error.what() << "\n" << Usage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "appshell-passwd: " << error.what() << "\n";
        return 1;
    }
}
