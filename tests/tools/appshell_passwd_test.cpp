// Runs the built appshell-passwd against real files: through pipes, and through a pseudo-terminal for
// the typed-twice path.

#include "auth/credential_check.h"
#include "auth/credential_store.h"
#include "auth/password_hasher.h"
#include "tests/auth/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace appshell::auth {
namespace {

namespace fs = std::filesystem;
using test::ModeOf;
using test::ReadFile;
using test::TTempDir;
using ::testing::HasSubstr;
using ::testing::Not;

using TEnv = std::map<std::string, std::string>;

struct TRun {
    int ExitCode = -1;
    std::string Out; // standard output; on a terminal everything the program wrote there
    std::string Err;
    std::string JobLog; // RunOnTerminal under TTerminalOptions::AsJob: what the stand-in shell saw
};

// The test's own environment without the store settings, plus the cheap hashing and extra.
std::vector<std::string> ChildEnvironment(const TEnv& extra) {
    TEnv env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env.erase("APPSHELL_CREDENTIALS");
    env.erase("XDG_CONFIG_HOME");
    env["APPSHELL_PWHASH_LIMITS"] = "min";
    for (const auto& [name, value] : extra)
        env[name] = value;
    std::vector<std::string> result;
    result.reserve(env.size());
    for (const auto& [name, value] : env) {
        result.push_back(name + '=');
        result.back() += value;
    }
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Standard input from a file, so the program sees "not a terminal". With killedWhenWriting the program
// may write no byte to a file: the first write to one kills it (SIGXFSZ), as a rewrite is killed midway.
TRun RunTool(std::vector<std::string> args, const std::string& input, const TEnv& extraEnv = {},
             bool killedWhenWriting = false) {
    TTempDir io;
    test::WriteFile(io.Path() / "in", input);
    const std::string in = io.Path() / "in", out = io.Path() / "out", err = io.Path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), APPSHELL_PASSWD);
    std::vector<std::string> env = ChildEnvironment(extraEnv);
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);
    pid_t pid = 0;
    // The child inherits the limit; the test's own files are written before and after.
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    if (killedWhenWriting) {
        const rlimit none{0, before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    const int spawned = posix_spawn(&pid, APPSHELL_PASSWD, &actions, nullptr, argv.data(), envp.data());
    ::setrlimit(RLIMIT_FSIZE, &before);
    posix_spawn_file_actions_destroy(&actions);
    TRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << APPSHELL_PASSWD << ": " << std::strerror(spawned);
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.ExitCode = ExitCodeOf(status);
    run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    return run;
}

// One turn of a terminal dialogue: wait for Prompt, call Before with the program's process id, then
// type Typed (raw bytes: a line ends with "\n", Ctrl-Z is "\x1a").
struct TTurn {
    std::string Prompt;
    std::string Typed;
    std::function<void(pid_t)> Before = {};
};

struct TTerminalOptions {
    // Runs the program as a job of a stand-in shell with job control: the program gets a process group
    // of its own in the foreground, and each time it stops the shell notes in TRun::JobLog whether the
    // terminal echoes ("stopped, echo on" or "stopped, echo off", a line each) and continues it in the
    // foreground, as fg does. (A session leader, as without this, would not stop on Ctrl-Z at all.)
    bool AsJob = false;
    // Ignored when the program starts, as nohup leaves SIGHUP.
    std::vector<int> Ignored = {};
    // Called with the program's process id (not under AsJob) after the dialogue, before its end.
    std::function<void(pid_t)> AfterDialogue = {};
};

// The stand-in shell of TTerminalOptions::AsJob, in a forked child of a program that may have threads:
// async-signal-safe calls only. Exits as the job did.
[[noreturn]] void StandInShell(char** argv, char** envp, const std::vector<int>& ignored, int log) {
    const pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN); // taking the terminal from outside the foreground needs this
        ::tcsetpgrp(STDIN_FILENO, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        for (int sig : ignored)
            ::signal(sig, SIG_IGN);
        ::execve(APPSHELL_PASSWD, argv, envp);
        ::_exit(127);
    }
    ::setpgid(job, job); // as well, so neither side depends on which runs first
    for (;;) {
        int status = 0;
        if (::waitpid(job, &status, WUNTRACED) < 0)
            ::_exit(125);
        if (!WIFSTOPPED(status))
            ::_exit(ExitCodeOf(status));
        termios terminal{};
        const bool echo = ::tcgetattr(STDIN_FILENO, &terminal) == 0 && (terminal.c_lflag & ECHO) != 0;
        const char* note = echo ? "stopped, echo on\n" : "stopped, echo off\n";
        (void)::write(log, note, std::strlen(note));
        ::kill(-job, SIGCONT);
    }
}

// Runs the program on a pseudo-terminal and holds the dialogue with it. Every wait has a deadline, so
// a program that never prompts fails the test instead of hanging it.
TRun RunOnTerminal(std::vector<std::string> args, const std::vector<TTurn>& dialogue,
                   const TTerminalOptions& options = {}) {
    TRun run;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return run;
    }
    int log[2] = {-1, -1};
    if (::pipe2(log, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        ::close(master);
        return run;
    }
    const std::string slaveName = ::ptsname(master);
    args.insert(args.begin(), APPSHELL_PASSWD);
    std::vector<std::string> env = ChildEnvironment({});
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // A new session whose controlling terminal is the slave, as in a login shell.
        ::setsid();
        const int slave = ::open(slaveName.c_str(), O_RDWR);
        if (slave < 0)
            ::_exit(126);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        ::close(master);
        if (options.AsJob)
            StandInShell(argv.data(), envp.data(), options.Ignored, log[1]);
        for (int sig : options.Ignored)
            ::signal(sig, SIG_IGN);
        ::execve(APPSHELL_PASSWD, argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(log[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Reads what is there; false at end of output (EIO once the slave side is closed) or the deadline.
    auto readSome = [&]() {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        run.Out.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    std::size_t from = 0;
    for (const TTurn& turn : dialogue) {
        while (run.Out.find(turn.Prompt, from) == std::string::npos) {
            if (!readSome()) {
                ADD_FAILURE() << "no prompt \"" << turn.Prompt << "\" in time; output so far: " << run.Out;
                ::kill(pid, SIGKILL);
                break;
            }
        }
        from = run.Out.find(turn.Prompt, from) + turn.Prompt.size();
        if (turn.Before)
            turn.Before(pid);
        (void)::write(master, turn.Typed.data(), turn.Typed.size());
    }
    if (options.AfterDialogue)
        options.AfterDialogue(pid);
    while (readSome()) {
    }
    int status = 0;
    if (std::chrono::steady_clock::now() >= deadline)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(master);
    char buffer[256];
    for (ssize_t n = 0; (n = ::read(log[0], buffer, sizeof buffer)) > 0;)
        run.JobLog.append(buffer, static_cast<std::size_t>(n));
    ::close(log[0]);
    run.ExitCode = ExitCodeOf(status);
    return run;
}

// Whether the process catches sig, from the SigCgt mask of /proc/PID/status.
bool Catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1) & 1U) != 0;
    return false;
}

// umask 0 while the program runs: the modes it sets must not depend on the caller's umask.
class TNoUmask {
public:
    TNoUmask() : FOld(::umask(0)) {}
    TNoUmask(const TNoUmask&) = delete;
    TNoUmask& operator=(const TNoUmask&) = delete;
    ~TNoUmask() { ::umask(FOld); }

private:
    mode_t FOld;
};

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Accepts(const fs::path& store, const std::string& userId, const std::string& password) {
    TFileCredentialCheck check(store, THashLimits::Minimum());
    return check.Check(userId, password).Accepted;
}

const std::string Pw1 = "correct horse battery staple";
const std::string Pw2 = "zebra staple";
const std::string Pw3 = "tr0ub4dor and three";

TEST(AppshellPasswd, AddReplaceRemoveListRoundTrip) {
    TTempDir dir;
    const fs::path store = dir.Path() / "a" / "b" / "credentials";
    const std::vector<std::string> file = {"--file", store.string()};
    auto run = [&](std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), file.begin(), file.end());
        TNoUmask noUmask;
        TRun r = RunTool(args, input);
        for (const std::string& pw : {Pw1, Pw2, Pw3}) {
            EXPECT_THAT(r.Out + r.Err, Not(HasSubstr(pw))) << "a password was printed";
        }
        return r;
    };

    TRun added = run({"add", "kim"}, Pw1 + "\n");
    ASSERT_EQ(added.ExitCode, 0) << added.Err;
    EXPECT_THAT(added.Out, HasSubstr("added kim"));
    EXPECT_EQ(ModeOf(dir.Path() / "a"), 0700u);
    EXPECT_EQ(ModeOf(dir.Path() / "a" / "b"), 0700u);
    EXPECT_EQ(ModeOf(store), 0600u);

    ASSERT_EQ(run({"add", "lee"}, Pw2 + "\n").ExitCode, 0);
    EXPECT_EQ(run({"list"}).Out, "kim\nlee\n");

    TRun replaced = run({"add", "kim"}, Pw3 + "\n");
    ASSERT_EQ(replaced.ExitCode, 0) << replaced.Err;
    EXPECT_THAT(replaced.Out, HasSubstr("replaced kim"));
    EXPECT_EQ(run({"list"}).Out, "kim\nlee\n") << "a replaced user keeps its place";
    EXPECT_TRUE(Accepts(store, "kim", Pw3));
    EXPECT_FALSE(Accepts(store, "kim", Pw1));
    EXPECT_TRUE(Accepts(store, "lee", Pw2));
    for (const std::string& pw : {Pw1, Pw2, Pw3}) {
        EXPECT_THAT(ReadFile(store), Not(HasSubstr(pw)));
    }

    TRun removed = run({"remove", "kim"});
    ASSERT_EQ(removed.ExitCode, 0) << removed.Err;
    EXPECT_EQ(run({"list"}).Out, "lee\n");
    EXPECT_FALSE(Accepts(store, "kim", Pw3));
    EXPECT_TRUE(Accepts(store, "lee", Pw2));
    EXPECT_EQ(ModeOf(store), 0600u);
    EXPECT_EQ(FilesIn(store.parent_path()), std::vector<std::string>{"credentials"})
        << "temporary files left";
}

// What a line on standard input sets the password to: the line without its end, a CR-LF end included.
TEST(AppshellPasswd, PasswordIsTheLineOnStandardInput) {
    struct TRow {
        const char* Name;
        std::string Input;
        std::string Password;
    };
    const std::string longest(4096, 'x');
    const std::vector<TRow> rows = {
        {"LineFeed", Pw1 + "\n", Pw1},
        {"CrLf", Pw1 + "\r\n", Pw1},
        {"NoLineEnd", Pw1, Pw1},
        {"OnlyOneCrIsDropped", Pw1 + "\r\r\n", Pw1 + "\r"},
        {"CrElsewhereIsKept", "zebra\rstaple\n", "zebra\rstaple"},
        {"CrWithoutLineFeedIsKept", Pw1 + "\r", Pw1 + "\r"},
        {"FirstLineOnly", Pw1 + "\n" + Pw2 + "\n", Pw1},
        {"LongestWithCrLf", longest + "\r\n", longest},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        const fs::path store = dir.Path() / "credentials";
        const TRun run = RunTool({"--file", store.string(), "add", "kim"}, row.Input);
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(Accepts(store, "kim", row.Password));
    }
}

// A rewrite waits while another writer (a login's rehash) holds the store, then builds on what that
// writer left instead of overwriting it.
TEST(AppshellPasswd, WaitsForTheStoresLockAndKeepsTheOtherWritersChange) {
    TTempDir dir;
    const fs::path store = dir.Path() / "credentials";
    TSodiumHasher hasher(THashLimits::Minimum());
    WriteStore(store, {{"kim", hasher.Hash(Pw1)}});
    std::atomic<bool> done = false;
    TRun added;
    std::thread tool;
    {
        const TStoreLock held(store);
        tool = std::thread([&] {
            added = RunTool({"--file", store.string(), "add", "lee"}, Pw2 + "\n");
            done = true;
        });
        // However long it waits here, the tool cannot have finished: the store is held.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(done);
        WriteStore(held, {{"kim", hasher.Hash(Pw3)}}); // the other writer's change
    }
    tool.join();
    EXPECT_EQ(added.ExitCode, 0) << added.Err;
    EXPECT_TRUE(Accepts(store, "kim", Pw3)) << "the other writer's change was undone";
    EXPECT_TRUE(Accepts(store, "lee", Pw2));
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"credentials"})
        << "the lock leaves nothing behind";
}

TEST(AppshellPasswd, UserIdIsStoredInNfc) {
    TTempDir dir;
    const std::string store = (dir.Path() / "credentials").string();
    const std::string nfd = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB\xE1\x84\x80\xE1\x85\xB3\xE1\x86\xAF";
    const std::string nfc = "\xED\x95\x9C\xEA\xB8\x80"; // "한글"
    ASSERT_EQ(RunTool({"--file", store, "add", nfd}, Pw1 + "\n").ExitCode, 0);
    EXPECT_EQ(RunTool({"--file", store, "list"}, "").Out, nfc + "\n");
    EXPECT_EQ(RunTool({"--file", store, "remove", nfc}, "").ExitCode, 0);
}

TEST(AppshellPasswd, StorePathFollowsTheEnvironment) {
    struct TRow {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Env; // values relative to the temp folder
        std::string Store;                                    // where the store must land
        std::vector<std::string> NewFolders;                  // created, each with mode 0700
        std::string Untouched;                                // must not have been created
    };
    const std::vector<TRow> rows = {
        {"ConfigHome", {{"XDG_CONFIG_HOME", "xdg"}}, "xdg/appshell/credentials", {"xdg", "xdg/appshell"}, ""},
        {"ExplicitOverConfigHome",
         {{"APPSHELL_CREDENTIALS", "explicit/credentials"}, {"XDG_CONFIG_HOME", "xdg"}},
         "explicit/credentials",
         {"explicit"},
         "xdg"},
        {"Home",
         {{"HOME", "home"}},
         "home/.config/appshell/credentials",
         {"home/.config", "home/.config/appshell"},
         ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        TEnv env;
        for (const auto& [name, value] : row.Env)
            env[name] = (dir.Path() / value).string();
        if (row.Name == std::string("Home"))
            fs::create_directory(dir.Path() / "home");
        TNoUmask noUmask;
        const TRun added = RunTool({"add", "kim"}, Pw1 + "\n", env);
        ASSERT_EQ(added.ExitCode, 0) << added.Err;
        EXPECT_EQ(ModeOf(dir.Path() / row.Store), 0600u);
        for (const std::string& folder : row.NewFolders)
            EXPECT_EQ(ModeOf(dir.Path() / folder), 0700u) << folder;
        if (!row.Untouched.empty()) {
            EXPECT_FALSE(fs::exists(dir.Path() / row.Untouched));
        }
        EXPECT_EQ(RunTool({"list"}, "", env).Out, "kim\n");
    }
}

// A store that is a symbolic link stays one store: the tool and a login that strengthens a hash rewrite
// the file the link names, in that file's folder, and leave the link as it was; the checks of owner and
// mode apply to that file.
TEST(AppshellPasswd, SymlinkedStoreStaysOneStore) {
    enum class TLink { Absolute, Relative, Chain, Dangling };
    enum class TRewrite { Add, Remove, Login };
    struct TRow {
        const char* Name;
        TLink Link;
        TRewrite Rewrite;
        unsigned TargetMode = 0600;
        bool ForeignOwner = false; // the target given to another user (root only)
    };
    const std::vector<TRow> rows = {
        {"AddThroughAbsoluteLink", TLink::Absolute, TRewrite::Add},
        {"RemoveThroughRelativeLink", TLink::Relative, TRewrite::Remove},
        {"LoginThroughAbsoluteLink", TLink::Absolute, TRewrite::Login},
        {"LoginThroughChainOfLinks", TLink::Chain, TRewrite::Login},
        {"AddThroughChainOfLinks", TLink::Chain, TRewrite::Add},
        {"AddThroughLinkToNothingCreatesTheTarget", TLink::Dangling, TRewrite::Add},
        {"TargetReadableByGroup", TLink::Absolute, TRewrite::Add, 0640},
        {"TargetOwnedByAnother", TLink::Relative, TRewrite::Add, 0600, true},
    };
    const THashLimits stronger{crypto_pwhash_OPSLIMIT_MIN + 1, crypto_pwhash_MEMLIMIT_MIN};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        if (row.ForeignOwner && ::geteuid() != 0) {
            continue; // giving a file away takes root
        }
        TTempDir dir;
        const fs::path home = dir.Path() / "home", middle = dir.Path() / "middle", real = dir.Path() / "real";
        const fs::path link = home / "credentials", target = real / "credentials";
        for (const fs::path& folder : {home, middle, real})
            fs::create_directory(folder);
        // What each link holds, to see that it still holds it.
        std::vector<std::pair<fs::path, fs::path>> links;
        switch (row.Link) {
        case TLink::Absolute:
        case TLink::Dangling:
            links = {{link, target}};
            break;
        case TLink::Relative:
            links = {{link, "../real/credentials"}};
            break;
        case TLink::Chain:
            links = {{link, "../middle/credentials"}, {middle / "credentials", target}};
            break;
        }
        for (const auto& [at, to] : links)
            fs::create_symlink(to, at);
        TSodiumHasher hasher(THashLimits::Minimum());
        if (row.Link != TLink::Dangling) {
            WriteStore(target, {{"kim", hasher.Hash(Pw1)}, {"park", hasher.Hash(Pw3)}});
            ASSERT_EQ(::chmod(target.c_str(), row.TargetMode), 0);
            if (row.ForeignOwner) {
                ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
            }
        }
        const std::string before = ReadFile(target);
        const bool refused = row.TargetMode != 0600 || row.ForeignOwner;

        bool rewritten = false;
        switch (row.Rewrite) {
        case TRewrite::Add: {
            const TRun run = RunTool({"--file", link.string(), "add", "lee"}, Pw2 + "\n");
            EXPECT_EQ(run.ExitCode, refused ? 1 : 0) << run.Err;
            rewritten = run.ExitCode == 0;
            if (!refused) {
                EXPECT_TRUE(Accepts(target, "lee", Pw2));
            }
            break;
        }
        case TRewrite::Remove: {
            const TRun run = RunTool({"--file", link.string(), "remove", "kim"}, "");
            EXPECT_EQ(run.ExitCode, refused ? 1 : 0) << run.Err;
            rewritten = run.ExitCode == 0;
            EXPECT_FALSE(Accepts(target, "kim", Pw1));
            break;
        }
        case TRewrite::Login: {
            TFileCredentialCheck check(link, stronger);
            EXPECT_EQ(check.Check("kim", Pw1).Accepted, !refused);
            rewritten = ReadFile(target) != before;
            if (!refused) {
                EXPECT_FALSE(TSodiumHasher(stronger).NeedsRehash(LoadStore(target).front().Hash))
                    << "the target keeps the weaker hash";
            }
            break;
        }
        }
        EXPECT_EQ(rewritten, !refused);
        if (refused) {
            EXPECT_EQ(ReadFile(target), before);
            EXPECT_EQ(ModeOf(target), row.TargetMode);
        } else {
            EXPECT_EQ(ModeOf(target), 0600u);
            struct stat st {};
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, ::geteuid());
            if (row.Link != TLink::Dangling) {
                EXPECT_TRUE(Accepts(target, "park", Pw3)) << "the target lost the entries it had";
            }
        }
        for (const auto& [at, to] : links) {
            EXPECT_TRUE(fs::is_symlink(at)) << at << " was replaced";
            EXPECT_EQ(fs::read_symlink(at), to);
        }
        EXPECT_EQ(FilesIn(home), std::vector<std::string>{"credentials"}) << "written beside the link";
        EXPECT_EQ(FilesIn(real), std::vector<std::string>{"credentials"}) << "temporary files left";
    }
}

// A rewrite killed midway leaves its temporary file behind; the next rewrite removes it, and nothing
// else: not a file of another name or another store, not a link, not another user's file.
TEST(AppshellPasswd, NextRewriteRemovesWhatAKilledOneLeft) {
    TTempDir dir;
    const fs::path store = dir.Path() / "credentials";
    TSodiumHasher hasher(THashLimits::Minimum());
    WriteStore(store, {{"kim", hasher.Hash(Pw1)}});
    const std::string before = ReadFile(store);

    const TRun killed = RunTool({"--file", store.string(), "add", "lee"}, Pw2 + "\n", {}, true);
    ASSERT_EQ(killed.ExitCode, 128 + SIGXFSZ) << killed.Err;
    EXPECT_EQ(ReadFile(store), before);
    std::vector<std::string> left = FilesIn(dir.Path());
    std::erase(left, "credentials");
    ASSERT_EQ(left.size(), 1u) << "the killed rewrite left no temporary file";
    EXPECT_THAT(left.front(), ::testing::MatchesRegex("\\.credentials\\.tmp-[0-9a-f]{16}"));

    std::vector<std::string> kept = {".credentials.tmp-0123456789abcde", ".credentials.tmp-0123456789ABCDEF",
                                     ".other.tmp-0123456789abcdef", "credentials.tmp-0123456789abcdef"};
    for (const std::string& name : kept)
        test::WriteFile(dir.Path() / name, "");
    kept.emplace_back(".credentials.tmp-fedcba9876543210");
    fs::create_symlink("credentials", dir.Path() / kept.back());
    if (::geteuid() == 0) {
        kept.emplace_back(".credentials.tmp-00112233445566aa");
        test::WriteFile(dir.Path() / kept.back(), "");
        ASSERT_EQ(::chown((dir.Path() / kept.back()).c_str(), 65534, 65534), 0);
    }

    const TRun next = RunTool({"--file", store.string(), "add", "lee"}, Pw2 + "\n");
    ASSERT_EQ(next.ExitCode, 0) << next.Err;
    EXPECT_TRUE(Accepts(store, "lee", Pw2));
    kept.emplace_back("credentials");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FilesIn(dir.Path()), kept);
}

// Two applications with different ids keep separate stores: --app names the one to manage, the
// sample program's when it is not given, and each program reads its own.
TEST(AppshellPasswd, ApplicationsWithOtherIdsKeepSeparateStores) {
    TTempDir dir;
    const fs::path config = dir.Path() / "config";
    const TEnv env{{"XDG_CONFIG_HOME", config.string()}};
    ASSERT_EQ(RunTool({"--app", "org.example.notes", "add", "kim"}, Pw1 + "\n", env).ExitCode, 0);
    ASSERT_EQ(RunTool({"add", "lee"}, Pw2 + "\n", env).ExitCode, 0);
    ASSERT_EQ(RunTool({"--app=org.example.appshell", "add", "park"}, Pw3 + "\n", env).ExitCode, 0);
    EXPECT_EQ(RunTool({"--app", "org.example.notes", "list"}, "", env).Out, "kim\n");
    EXPECT_EQ(RunTool({"list"}, "", env).Out, "lee\npark\n");
    EXPECT_EQ(FilesIn(config), (std::vector<std::string>{"appshell", "notes"}));
    EXPECT_EQ(ModeOf(config / "notes" / "credentials"), 0600u);

    const test::TScopedEnv programEnv{{"XDG_CONFIG_HOME", config.string()},
                                      {"APPSHELL_CREDENTIALS", std::nullopt},
                                      {"APPSHELL_PWHASH_LIMITS", "min"}};
    const std::unique_ptr<TCredentialCheck> notes = MakeCredentialCheck("org.example.notes");
    const std::unique_ptr<TCredentialCheck> sample = MakeCredentialCheck();
    EXPECT_TRUE(notes->Check("kim", Pw1).Accepted);
    EXPECT_FALSE(notes->Check("lee", Pw2).Accepted);
    EXPECT_TRUE(sample->Check("lee", Pw2).Accepted);
    EXPECT_FALSE(sample->Check("kim", Pw1).Accepted);

    // One store for all when the variable names it.
    const TEnv shared{{"XDG_CONFIG_HOME", config.string()},
                      {"APPSHELL_CREDENTIALS", (dir.Path() / "shared").string()}};
    ASSERT_EQ(RunTool({"--app", "org.example.notes", "add", "choi"}, Pw1 + "\n", shared).ExitCode, 0);
    EXPECT_EQ(RunTool({"list"}, "", shared).Out, "choi\n");
}

// A relative store path is refused before anything is asked or written: the tool and the program, started
// in other folders, would not agree on the file.
TEST(AppshellPasswd, RelativeStorePathIsRefused) {
    const std::pair<std::string, std::string> rows[] = {{"APPSHELL_CREDENTIALS", "relative-store"},
                                                        {"HOME", "relative-home"}};
    for (const auto& [name, value] : rows) {
        SCOPED_TRACE(name);
        const TRun run = RunTool({"add", "kim"}, Pw1 + "\n", {{name, value}});
        EXPECT_EQ(run.ExitCode, 1);
        std::string says = name;
        says.append("의 값 \"").append(value).append("\"이(가) 상대 경로");
        EXPECT_THAT(run.Err, HasSubstr(says));
        EXPECT_FALSE(fs::exists(value)) << "written relative to the working folder";
    }
}

// Every refusal exits non-zero with a message, prints no password and leaves the store as it was.
struct TRefusal {
    const char* Name;
    std::vector<std::string> Args; // "@" stands for the store's path
    std::string Input;
    int ExitCode;
    std::string Message;
    enum { Present, Absent } Store = Present;
    unsigned Mode = 0600; // of the store present before the run
};

void PrintTo(const TRefusal& row, std::ostream* out) {
    *out << row.Name;
}

class Refusal : public ::testing::TestWithParam<TRefusal> {};

TEST_P(Refusal, LeavesTheStoreAsItWas) {
    const TRefusal& row = GetParam();
    TTempDir dir;
    const fs::path store = dir.Path() / "credentials";
    if (row.Store != TRefusal::Absent) {
        TSodiumHasher hasher(THashLimits::Minimum());
        WriteStore(store, {{"kim", hasher.Hash(Pw1)}});
        ASSERT_EQ(::chmod(store.c_str(), row.Mode), 0);
    }
    const std::string before = row.Store == TRefusal::Absent ? "" : ReadFile(store);

    std::vector<std::string> args = row.Args;
    std::replace(args.begin(), args.end(), std::string("@"), store.string());
    const TRun run = RunTool(args, row.Input);

    EXPECT_EQ(run.ExitCode, row.ExitCode);
    EXPECT_THAT(run.Err, HasSubstr("appshell-passwd: "));
    EXPECT_THAT(run.Err, HasSubstr(row.Message));
    EXPECT_THAT(run.Out + run.Err, Not(HasSubstr(Pw2)));
    if (row.Store == TRefusal::Absent) {
        EXPECT_TRUE(fs::is_empty(dir.Path())) << "nothing may be created";
    } else {
        EXPECT_EQ(ReadFile(store), before);
        EXPECT_EQ(ModeOf(store), row.Mode);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"credentials"});
    }
}

const std::string Typed = Pw2 + "\n";

INSTANTIATE_TEST_SUITE_P(
    AppshellPasswd, Refusal,
    ::testing::Values(
        TRefusal{"NoCommand", {"--file", "@"}, "", 2, "no command"},
        TRefusal{"UnknownCommand", {"--file", "@", "rename", "kim"}, "", 2, "unknown command"},
        TRefusal{"UnknownOption", {"--force", "--file", "@", "list"}, "", 2, "unknown option"},
        TRefusal{"AddWithoutId", {"--file", "@", "add"}, Typed, 2, "takes one USERID"},
        TRefusal{"ListWithArgument", {"--file", "@", "list", "kim"}, "", 2, "takes no argument"},
        TRefusal{"FileWithoutPath", {"list", "--file"}, "", 2, "--file needs a path"},
        TRefusal{"AppWithoutId", {"list", "--app"}, "", 2, "--app needs an application id"},
        TRefusal{"FileAndApp", {"--file", "@", "--app", "org.example.notes", "list"}, "", 2, "give one"},
        TRefusal{"AppOfOnePart", {"--app", "notes", "list"}, "", 2, "둘 이상"},
        TRefusal{"AppThatIsAPath", {"--app=org.example/../../x", "add", "lee"}, Typed, 2, "다른 문자"},
        TRefusal{"EmptyPassword", {"--file", "@", "add", "lee"}, "\n", 1, "empty"},
        TRefusal{"NoPasswordAtAll", {"--file", "@", "add", "lee"}, "", 1, "no password"},
        TRefusal{"PasswordTooLong",
                 {"--file", "@", "add", "lee"},
                 std::string(5000, 'x') + "\n",
                 1,
                 "longer than"},
        TRefusal{"PasswordTooLongBeforeCrLf",
                 {"--file", "@", "add", "lee"},
                 std::string(4097, 'x') + "\r\n",
                 1,
                 "longer than"},
        TRefusal{"PasswordNotUtf8", {"--file", "@", "add", "lee"}, "zebra \xFF\n", 1, "not valid UTF-8"},
        TRefusal{"EmptyId", {"--file", "@", "add", ""}, Typed, 1, "user id is empty"},
        TRefusal{"IdWithColon", {"--file", "@", "add", "le:e"}, Typed, 1, "':'"},
        TRefusal{"IdWithTab", {"--file", "@", "add", "le\te"}, Typed, 1, "control character"},
        TRefusal{"IdWithLineFeed", {"--file", "@", "add", "le\ne"}, Typed, 1, "control character"},
        TRefusal{"IdWithDelete", {"--file", "@", "add", "lee\x7F"}, Typed, 1, "control character"},
        TRefusal{"IdWithC1Control", {"--file", "@", "add", "lee\xC2\x85"}, Typed, 1, "control character"},
        TRefusal{"IdNotUtf8", {"--file", "@", "add", "lee\xFF"}, Typed, 1, "not valid UTF-8"},
        TRefusal{"RemoveUnknownUser", {"--file", "@", "remove", "park"}, "", 1, "no user park"},
        TRefusal{"ListGroupWritableStore", {"--file", "@", "list"}, "", 1, "0620", TRefusal::Present, 0620},
        TRefusal{"AddToGroupWritableStore",
                 {"--file", "@", "add", "lee"},
                 Typed,
                 1,
                 "0620",
                 TRefusal::Present,
                 0620},
        TRefusal{"ListGroupReadableStore", {"--file", "@", "list"}, "", 1, "0640", TRefusal::Present, 0640},
        TRefusal{"AddToOthersReadableStore",
                 {"--file", "@", "add", "lee"},
                 Typed,
                 1,
                 "chmod 600",
                 TRefusal::Present,
                 0604},
        TRefusal{"ListMissingStore", {"--file", "@", "list"}, "", 1, "없습니다", TRefusal::Absent},
        TRefusal{
            "RemoveFromMissingStore", {"--file", "@", "remove", "kim"}, "", 1, "없습니다", TRefusal::Absent}),
    [](const ::testing::TestParamInfo<TRefusal>& row) { return std::string(row.param.Name); });

// On a terminal the password is asked twice with echo off: what is typed never shows.
TEST(AppshellPasswd, TerminalAsksTwiceWithoutEcho) {
    struct TRow {
        const char* Name;
        std::string Second;
        int ExitCode;
    };
    for (const TRow& row : {TRow{"Same", Pw2, 0}, TRow{"Differs", Pw3, 1}}) {
        SCOPED_TRACE(row.Name);
        TTempDir dir;
        const fs::path store = dir.Path() / "credentials";
        const TRun run = RunOnTerminal({"--file", store.string(), "add", "lee"},
                                       {{"Password: ", Pw2 + "\n"}, {"Password again: ", row.Second + "\n"}});
        EXPECT_EQ(run.ExitCode, row.ExitCode) << run.Out;
        EXPECT_THAT(run.Out, Not(HasSubstr(Pw2)));
        EXPECT_THAT(run.Out, Not(HasSubstr(Pw3)));
        if (row.ExitCode == 0) {
            EXPECT_TRUE(Accepts(store, "lee", Pw2));
        } else {
            EXPECT_THAT(run.Out, HasSubstr("differ"));
            EXPECT_FALSE(fs::exists(store));
        }
    }
}

// Ctrl-Z at the prompt: while stopped the terminal echoes again, for the shell; continued, the program
// turns echo off again before it asks anew, so the password still never shows.
TEST(AppshellPasswd, StoppedAtThePromptGivesTheTerminalBackAndIsQuietWhenContinued) {
    TTempDir dir;
    const fs::path store = dir.Path() / "credentials";
    const TRun run =
        RunOnTerminal({"--file", store.string(), "add", "lee"},
                      {{"Password: ", "\x1a"}, {"Password: ", Pw2 + "\n"}, {"Password again: ", Pw2 + "\n"}},
                      {.AsJob = true});
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_EQ(run.JobLog, "stopped, echo on\n");
    EXPECT_THAT(run.Out, Not(HasSubstr(Pw2)));
    EXPECT_TRUE(Accepts(store, "lee", Pw2));
}

// Under nohup SIGHUP is ignored; a hangup must not end the program, neither at the prompt nor after it
// (here while it waits for the store's lock), where the signals it handled get their old dispositions.
TEST(AppshellPasswd, SignalIgnoredAtTheStartStaysIgnored) {
    TTempDir dir;
    const fs::path store = dir.Path() / "credentials";
    std::optional<TStoreLock> held;
    held.emplace(store);
    const auto hangUp = [](pid_t pid) { ::kill(pid, SIGHUP); };
    const TRun run =
        RunOnTerminal({"--file", store.string(), "add", "lee"},
                      {{"Password: ", Pw2 + "\n", hangUp}, {"Password again: ", Pw2 + "\n"}},
                      {.Ignored = {SIGHUP}, .AfterDialogue = [&](pid_t pid) {
                           // Done with the terminal once it catches SIGINT no more; then it waits for the
                           // lock.
                           const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                           while (Catches(pid, SIGINT) && std::chrono::steady_clock::now() < deadline)
                               std::this_thread::sleep_for(std::chrono::milliseconds(10));
                           EXPECT_FALSE(Catches(pid, SIGINT)) << "the prompts never ended";
                           hangUp(pid);
                           held.reset();
                       }});
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    EXPECT_TRUE(Accepts(store, "lee", Pw2));
}

} // namespace
} // namespace appshell::auth
