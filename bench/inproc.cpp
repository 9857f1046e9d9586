// In-process open and close of the sample program's normal views, with real widgets, on one side:
// appshell (the shell's menu command through its view manager, then "현재작업닫기") or the raw-Qt
// comparator (its menu action creates, embeds and shows the view; closing destroys it). Each
// cycle lets the loop paint and delete what was left for it, as a person watching would see.
//
//   bench-inproc --side=appshell|qt [Google Benchmark options]   times one cycle per view
//   bench-inproc --side=appshell|qt --rss=1000,10000 [--rss-view=V] resident memory after cycles
//     (of view V, 0 or 2, alone; without it the two take turns)
//   bench-inproc --side=appshell|qt --grab=DIR                    PNGs of the windows, to compare
//   bench-inproc --side=appshell|qt --account=VIEW,N              N cycles of one view: one line of
//     JSON with what the main thread spent on them (wall, user and system time, page faults,
//     context switches) and what the process's other threads did meanwhile
//   bench-inproc --side=appshell|qt --repeat=VIEW,N               N cycles of one view, for a profiler
//     (under callgrind each cycle is written out as a dump of its own, so that a count per cycle
//     can be read from out.2 ... out.N+1; out.1 is the first cycle, which fills the caches)
#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "app/modules.h"
#include "forms/fmMain.h"
#include "qtwindows.h"
#include "vcl/forms.h"
#include "vcl/menus.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// What both sides offer: the three commands of the view menu in registry order, the close command.
struct TSide {
    virtual ~TSide() = default;
    virtual void Command(int AIndex) = 0;
    virtual void CloseView() = 0;
};

struct TAppshellSide final : TSide {
    appshell::TfrmMain* Main = static_cast<appshell::TfrmMain*>(vcl::Application->MainForm());
    void Command(int AIndex) override { Main->aaaa1->Items(AIndex)->Click(); }
    void CloseView() override { Main->N1->Click(); }
};

struct TQtSide final : TSide {
    qtcmp::TMainWindow* Main;
    QAction* Close = nullptr;
    explicit TQtSide(qtcmp::TMainWindow* AMain) : Main(AMain) {
        // The first menu's first item is "현재작업닫기".
        auto* bar = Main->findChild<QMenuBar*>();
        Close = bar->actions().at(0)->menu()->actions().at(0);
    }
    void Command(int AIndex) override { Main->Command(AIndex)->trigger(); }
    void CloseView() override { Close->trigger(); }
};

TSide* Side = nullptr;

// Paints what changed and deletes what was left for the loop.
void Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The two normal views: command 0 "일반 작업폼 1" (with a menu) and command 2 "일반 작업폼".
void Cycle(int ACommand) {
    Side->Command(ACommand);
    Pump();
    Side->CloseView();
    Pump();
}

void BM_OpenClose(benchmark::State& AState) {
    const int command = static_cast<int>(AState.range(0));
    Cycle(command); // the first opening builds caches on both sides alike
    for (auto _ : AState)
        Cycle(command);
}
BENCHMARK(BM_OpenClose)->ArgName("view")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The bytes malloc has handed out and not had back: flat while resident memory grows means the
// heap is settling (fragments, caches), not leaking.
long HeapInUseKb() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

// One line of JSON: resident memory and heap in use before any cycle and after each count of
// cycles, a cycle being an open and close of one normal view: AView (0 or 2) alone, or the two
// taking turns (AView < 0).
void RunResident(const std::vector<long>& ACounts, int AView) {
    for (int i = 0; i < 5; ++i)
        Pump();
    std::vector<std::pair<long, long>> rss{{0, ResidentKb()}};
    std::vector<std::pair<long, long>> heap{{0, HeapInUseKb()}};
    long done = 0;
    for (long count : ACounts) {
        for (; done < count; ++done)
            Cycle(AView >= 0 ? AView : (done % 2 == 0 ? 0 : 2));
        rss.emplace_back(count, ResidentKb());
        heap.emplace_back(count, HeapInUseKb());
    }
    auto print = [](const char* AName, const std::vector<std::pair<long, long>>& AValues) {
        std::printf("\"%s\": {", AName);
        for (std::size_t i = 0; i < AValues.size(); ++i)
            std::printf("%s\"%ld\": %ld", i == 0 ? "" : ", ", AValues[i].first, AValues[i].second);
        std::printf("}");
    };
    std::printf("{");
    print("rss_kb", rss);
    std::printf(", ");
    print("heap_kb", heap);
    std::printf("}\n");
    std::fflush(stdout);
}

// Where the time of N cycles of one view goes, beyond the instructions: the main thread's user and
// system time, its page faults and context switches (getrusage of the thread), and the CPU time
// of the whole process, which shows what its other threads (Qt's X event reader) did meanwhile.
void RunAccount(int AView, long ACount) {
    for (int i = 0; i < 20; ++i)
        Cycle(AView); // caches, as in the timed runs
    auto usage = [](int AWho) {
        rusage u{};
        getrusage(AWho, &u);
        return u;
    };
    auto us = [](const timeval& T) {
        return static_cast<double>(T.tv_sec) * 1e6 + static_cast<double>(T.tv_usec);
    };
    QElapsedTimer wall;
    const rusage thread0 = usage(RUSAGE_THREAD);
    const rusage process0 = usage(RUSAGE_SELF);
    wall.start();
    for (long i = 0; i < ACount; ++i)
        Cycle(AView);
    const double wallUs = static_cast<double>(wall.nsecsElapsed()) / 1e3;
    const rusage thread1 = usage(RUSAGE_THREAD);
    const rusage process1 = usage(RUSAGE_SELF);
    const auto n = static_cast<double>(ACount);
    const double processCpu =
        us(process1.ru_utime) + us(process1.ru_stime) - us(process0.ru_utime) - us(process0.ru_stime);
    const double threadCpu =
        us(thread1.ru_utime) + us(thread1.ru_stime) - us(thread0.ru_utime) - us(thread0.ru_stime);
    std::printf("{\"wall_us\": %.1f, \"user_us\": %.1f, \"system_us\": %.1f, \"other_threads_us\": %.1f, "
                "\"minor_faults\": %.2f, \"voluntary_switches\": %.2f, \"involuntary_switches\": %.2f}\n",
                wallUs / n, (us(thread1.ru_utime) - us(thread0.ru_utime)) / n,
                (us(thread1.ru_stime) - us(thread0.ru_stime)) / n, (processCpu - threadCpu) / n,
                static_cast<double>(thread1.ru_minflt - thread0.ru_minflt) / n,
                static_cast<double>(thread1.ru_nvcsw - thread0.ru_nvcsw) / n,
                static_cast<double>(thread1.ru_nivcsw - thread0.ru_nivcsw) / n);
    std::fflush(stdout);
}

// Counts the events the application delivers, by type and by the receiver's class.
class TEventCounter final : public QObject {
public:
    std::map<std::pair<int, std::string>, long> Counts;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        ++Counts[{static_cast<int>(AEvent->type()), AWatched->metaObject()->className()}];
        return false;
    }
};

// What the application delivers in N cycles of one view: one line of JSON, the events a cycle by
// type and receiving class, the most frequent first.
void RunEvents(int AView, long ACount) {
    for (int i = 0; i < 20; ++i)
        Cycle(AView);
    TEventCounter counter;
    qApp->installEventFilter(&counter);
    for (long i = 0; i < ACount; ++i)
        Cycle(AView);
    qApp->removeEventFilter(&counter);
    std::vector<std::pair<long, std::pair<int, std::string>>> sorted;
    long total = 0;
    for (const auto& [key, count] : counter.Counts) {
        sorted.emplace_back(count, key);
        total += count;
    }
    std::sort(sorted.rbegin(), sorted.rend());
    const auto n = static_cast<double>(ACount);
    std::printf("{\"events\": %.1f, \"by_type\": [", static_cast<double>(total) / n);
    for (std::size_t i = 0; i < sorted.size(); ++i)
        std::printf("%s[%d, \"%s\", %.2f]", i == 0 ? "" : ", ", sorted[i].second.first,
                    sorted[i].second.second.c_str(), static_cast<double>(sorted[i].first) / n);
    std::printf("]}\n");
    std::fflush(stdout);
}

QWidget* VisibleWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr)
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && w->inherits("QMenu") == false)
            return w;
    return nullptr;
}

void Grab(const std::string& ADir, const char* AName) {
    for (int i = 0; i < 5; ++i)
        Pump();
    if (QWidget* w = VisibleWindow())
        w->grab().save(QString::fromStdString(ADir + "/" + AName + ".png"));
}

// The main window, each normal view open in it, and the modal view's dialog.
void RunGrab(const std::string& ADir) {
    Grab(ADir, "main");
    Side->Command(0);
    Grab(ADir, "sub1");
    Side->CloseView();
    Side->Command(2);
    Grab(ADir, "sub3");
    Side->CloseView();
    QTimer::singleShot(50, [ADir] {
        Grab(ADir, "sub2");
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    Side->Command(1);
    Grab(ADir, "main-after");
}

struct TOptions {
    bool Appshell = true;
    int RepeatView = -1;
    long RepeatCount = 0;
    int AccountView = -1;
    long AccountCount = 0;
    int EventsView = -1;
    long EventsCount = 0;
    std::vector<long> Resident;
    int ResidentView = -1;
    std::string GrabDir;
};
TOptions Options;
int BenchArgc = 0;
char** BenchArgv = nullptr;

// Until the main window is on the screen and painted, on either side: cycles before that paint
// nothing, which a slow start (a profiler, a busy machine) would otherwise count.
void WaitShown() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QWidget* window = VisibleWindow();
        if (window != nullptr && window->windowHandle() != nullptr && window->windowHandle()->isExposed())
            break;
        if (waited.elapsed() > 20000)
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    for (int i = 0; i < 5; ++i)
        Pump();
}

void RunChosen() {
    WaitShown();
    if (!Options.GrabDir.empty()) {
        // A blinking caret would make two pictures of the same window differ.
        QApplication::setCursorFlashTime(0);
        RunGrab(Options.GrabDir);
    } else if (Options.RepeatView >= 0) {
        // A profiler slows the cycles down so far that caret blinks would paint in between.
        QApplication::setCursorFlashTime(0);
        Cycle(Options.RepeatView); // caches, as in the timed runs
        CALLGRIND_DUMP_STATS;
        for (long i = 0; i < Options.RepeatCount; ++i) {
            Cycle(Options.RepeatView);
            CALLGRIND_DUMP_STATS;
        }
    } else if (Options.AccountView >= 0) {
        RunAccount(Options.AccountView, Options.AccountCount);
    } else if (Options.EventsView >= 0) {
        RunEvents(Options.EventsView, Options.EventsCount);
    } else if (!Options.Resident.empty()) {
        RunResident(Options.Resident, Options.ResidentView);
    } else {
        benchmark::Initialize(&BenchArgc, BenchArgv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
}

void AppshellBody() {
    using appshell::AppAdmin;
    AppAdmin->LoginFormClassName.clear();
    AppAdmin->MainFormClassName = "TfrmMain";
    // Runs once the loop has shown the main window.
    vcl::Application->Post([] {
        TAppshellSide side;
        Side = &side;
        RunChosen();
        Side = nullptr;
        vcl::Application->Terminate();
    });
    AppAdmin->Run();
}

int RunQt(int& argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    qtcmp::ApplyProgramIdentity();
    qtcmp::TMainWindow window(qtcmp::TitleFromExeName(QString::fromLocal8Bit(argv[0])));
    window.show();
    window.raise();
    window.activateWindow();
    QTimer::singleShot(0, [&] {
        TQtSide side(&window);
        Side = &side;
        RunChosen();
        Side = nullptr;
        QCoreApplication::quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    // Our options are taken out; the rest goes to Google Benchmark.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--side=appshell") {
            Options.Appshell = true;
        } else if (arg == "--side=qt") {
            Options.Appshell = false;
        } else if (arg.rfind("--rss=", 0) == 0) {
            std::stringstream list(arg.substr(6));
            for (std::string item; std::getline(list, item, ',');)
                Options.Resident.push_back(std::stol(item));
        } else if (arg.rfind("--rss-view=", 0) == 0) {
            Options.ResidentView = std::stoi(arg.substr(11));
        } else if (arg.rfind("--account=", 0) == 0) {
            const std::string value = arg.substr(10);
            const std::size_t comma = value.find(',');
            Options.AccountView = std::stoi(value.substr(0, comma));
            Options.AccountCount = comma == std::string::npos ? 200 : std::stol(value.substr(comma + 1));
        } else if (arg.rfind("--events=", 0) == 0) {
            const std::string value = arg.substr(9);
            const std::size_t comma = value.find(',');
            Options.EventsView = std::stoi(value.substr(0, comma));
            Options.EventsCount = comma == std::string::npos ? 200 : std::stol(value.substr(comma + 1));
        } else if (arg.rfind("--repeat=", 0) == 0) {
            const std::string value = arg.substr(9);
            const std::size_t comma = value.find(',');
            Options.RepeatView = std::stoi(value.substr(0, comma));
            Options.RepeatCount = comma == std::string::npos ? 1 : std::stol(value.substr(comma + 1));
        } else if (arg.rfind("--grab=", 0) == 0) {
            Options.GrabDir = arg.substr(7);
        } else {
            rest.push_back(argv[i]);
        }
    }
    rest.push_back(nullptr);
    BenchArgc = static_cast<int>(rest.size()) - 1;
    BenchArgv = rest.data();
    int qtArgc = 1;
    if (Options.Appshell)
        return appshell::RunProgram(qtArgc, argv, appshell::ProgramModules(), AppshellBody);
    return RunQt(qtArgc, argv);
}
