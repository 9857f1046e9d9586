// The command finder at scale, on the real main window with 10 to 10,000 registered views: one
// keystroke from the field's new text to the popup painted again (the list filtered and its visible
// rows drawn), typed as a Korean user types (the syllables as the input method composes them,
// initial consonants, the 2-set keys with the input method off); the matching alone; and opening the
// finder (the commands collected and prepared, the popup shown and painted). A frame at 60 Hz is
// 16.7 ms. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "admin/commandfinder.h"
#include "admin/commandmatch.h"
#include "admin/zylAppAdmin.h"
#include "forms/fmSub.h"
#include "offscreen_main.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/popupform.h"
#include "vcl/stdctrls.h"

#include <QCoreApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace appshell {
// The administrator's private side: the benchmark builds the view commands of a main window alone.
struct TAppAdminTestAccess {
    static void BuildViewCommands(TAppAdmin& A) { A.BuildViewCommands(); }
};
} // namespace appshell

namespace {

using namespace vcl;
using appshell::TAppAdmin;
using appshell::TCommandFinder;
using Clock = std::chrono::steady_clock;

// Captions as an application's work forms have them: a subject, what is done with it, a number.
std::string Caption(int AIndex) {
    static constexpr std::array<const char*, 12> Subjects{"거래처", "매출", "매입", "재고", "급여", "회계",
                                                          "생산",   "품질", "영업", "구매", "자재", "인사"};
    static constexpr std::array<const char*, 8> Tasks{"관리", "전표 입력", "현황", "조회",
                                                      "마감", "보고서",    "등록", "승인"};
    const auto i = static_cast<std::size_t>(AIndex);
    return std::string(Subjects[i % Subjects.size()]) + " " + Tasks[i / Subjects.size() % Tasks.size()] +
           " " + std::to_string(AIndex);
}

// The field's content after each key, pre-edit included: 매출 전표 typed through the input method,
// then cleared; ㅁㅈ as initials; aocnf (매출 in 2-set keys) with the input method off; a query that
// matches nothing; and the empty field, which lists every command.
const std::vector<std::string>& Keystrokes() {
    static const std::vector<std::string> keys{
        "ㅁ",      "매",        "맻",        "매추",  "매출",   "매출 ", "매출 ㅈ", "매출 저",
        "매출 전", "매출 전ㅍ", "매출 전표", "",      "ㅁ",     "ㅁㅈ",  "",        "a",
        "ao",      "aoc",       "aocn",      "aocnf", "aocnfx", "",
    };
    return keys;
}

void Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window with AViews view commands, its finder open.
struct TFinderScene {
    explicit TFinderScene(int AViews) {
        for (int i = 0; i < AViews; ++i)
            Admin.RegisterView(classid<appshell::TfrmSub1>(), Caption(i), 1, appshell::vkNormal, i % 3);
        Main = Application->CreateForm(FindClass("TfrmMain"));
        appshell::TAppAdminTestAccess::BuildViewCommands(Admin);
        Main->Show();
        Pump();
        Finder = new TCommandFinder(Main);
        Finder->Execute();
        Pump();
    }
    ~TFinderScene() {
        delete Main;
        Pump();
    }
    TFinderScene(const TFinderScene&) = delete;
    TFinderScene& operator=(const TFinderScene&) = delete;

    // The popup drawn now, as the next frame draws it.
    void Paint() const { detail::TControlAccess::Peer(Finder->Popup())->repaint(); }

    TAppAdmin Admin;
    TCustomForm* Main = nullptr;
    TCommandFinder* Finder = nullptr; // owned by Main
};

// One keystroke per iteration, the next of Keystrokes(): the text set (the finder filters on it)
// and the popup painted. "slowest_us" is the keystroke that costs most, by the median of its own
// times (a single time is as often the machine's as the finder's); "worst_us" the slowest single
// time of the run, whatever made it so.
void BM_FinderKeystroke(benchmark::State& AState) {
    const int views = static_cast<int>(AState.range(0));
    TFinderScene scene(views);
    const std::vector<std::string>& keys = Keystrokes();
    std::vector<std::vector<double>> times(keys.size());
    std::size_t next = 0;
    for (auto _ : AState) {
        const auto start = Clock::now();
        scene.Finder->SearchField()->SetText(keys[next]);
        scene.Paint();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        AState.SetIterationTime(seconds);
        times[next].push_back(seconds);
        next = (next + 1) % keys.size();
    }
    double slowest = 0;
    double worst = 0;
    for (std::vector<double>& t : times) {
        if (t.empty())
            continue;
        std::sort(t.begin(), t.end());
        slowest = std::max(slowest, t[t.size() / 2]);
        worst = std::max(worst, t.back());
    }
    AState.counters["views"] = views;
    AState.counters["slowest_us"] = slowest * 1e6;
    AState.counters["worst_us"] = worst * 1e6;
}
BENCHMARK(BM_FinderKeystroke)
    ->ArgName("views")
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The matching alone, over the same keystrokes.
void BM_FinderMatch(benchmark::State& AState) {
    const int views = static_cast<int>(AState.range(0));
    appshell::TCommandMatcher matcher;
    for (int i = 0; i < views; ++i)
        matcher.Add(Caption(i));
    const std::vector<std::string>& keys = Keystrokes();
    std::vector<int> matches;
    std::size_t next = 0;
    for (auto _ : AState) {
        matcher.Filter(keys[next], matches);
        benchmark::DoNotOptimize(matches.data());
        next = (next + 1) % keys.size();
    }
    AState.counters["views"] = views;
}
BENCHMARK(BM_FinderMatch)->ArgName("views")->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Opening the finder: the window's commands collected and prepared for matching, the popup shown
// with every command listed, and painted.
void BM_FinderOpen(benchmark::State& AState) {
    const int views = static_cast<int>(AState.range(0));
    TFinderScene scene(views);
    for (auto _ : AState) {
        scene.Finder->Popup()->Hide();
        Pump();
        const auto start = Clock::now();
        scene.Finder->Execute();
        scene.Paint();
        AState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    AState.counters["views"] = views;
}
BENCHMARK(BM_FinderOpen)
    ->ArgName("views")
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarksOffscreen(argc, argv);
}
