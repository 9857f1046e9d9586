// How the shell's own machinery grows: building the view commands for 10 to 10,000 registered views
// (on the real main window, hidden, and once more with its first showing, next to the same in raw
// Qt), FindClass among 10 to
// 10,000 registered classes, reading each form description (the text alone, and the form built
// from it), and one firing of a close event through the close guard's interceptor.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "admin/interceptor.h"
#include "admin/viewcheck.h"
#include "admin/zylAppAdmin.h"
#include "fmLogin.form.h"
#include "fmMain.form.h"
#include "fmSub.form.h"
#include "fmSub2.form.h"
#include "fmSub3.form.h"
#include "forms/fmSub.h"
#include "offscreen_main.h"
#include "vcl/comctrls.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/typinfo.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace appshell {
// The administrator's private side: the benchmark times its command building alone, into the
// main window's menu and tool bar as the program's set-up builds them.
struct TAppAdminTestAccess {
    static void BuildViewCommands(TAppAdmin& A) {
        A.FToolBar = FirstToolBarOf(*vcl::Application->MainForm());
        A.BuildViewCommands();
    }
};
} // namespace appshell

namespace {

using namespace vcl;
using appshell::TAppAdmin;
using Clock = std::chrono::steady_clock;

void Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- View commands -----------------------------------------------------------------------------

// AViews registrations of the sample view, then a fresh main window (the application's main form)
// whose commands are built in the timed part; with AShow its first showing is timed too.
void BuildCommands(benchmark::State& AState, bool AShow) {
    const int views = static_cast<int>(AState.range(0));
    TAppAdmin admin;
    for (int i = 0; i < views; ++i)
        admin.RegisterView(classid<appshell::TfrmSub1>(), "View " + std::to_string(i), 1, appshell::vkNormal,
                           i % 3);
    for (auto _ : AState) {
        TCustomForm* main = Application->CreateForm(FindClass("TfrmMain"));
        const auto start = Clock::now();
        appshell::TAppAdminTestAccess::BuildViewCommands(admin);
        if (AShow) {
            main->Show();
            Pump();
        }
        AState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        delete main;
        Pump();
    }
    AState.counters["views"] = views;
}

void BM_BuildCommands(benchmark::State& AState) {
    BuildCommands(AState, false);
}
void BM_BuildCommandsAndShow(benchmark::State& AState) {
    BuildCommands(AState, true);
}
BENCHMARK(BM_BuildCommands)
    ->ArgName("views")
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCommandsAndShow)
    ->ArgName("views")
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same in raw Qt, for reference: a window with a menu bar and a tool bar row, one action per
// view in the menu and one tool button (a widget) per view, each as wide as the widest caption
// needs, in rows, shown once. What grows faster than the number of views here is Qt's own.
void BM_QtBuildCommandsAndShow(benchmark::State& AState) {
    const int views = static_cast<int>(AState.range(0));
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(0xFFE02020u);
    const QIcon icon(QPixmap::fromImage(picture));
    for (auto _ : AState) {
        auto* window = new QWidget;
        window->setGeometry(264, 156, 870, 637);
        auto* bar = new QMenuBar(window);
        bar->setNativeMenuBar(false);
        bar->addMenu(QStringLiteral("기본메뉴"))->addAction(QStringLiteral("현재작업닫기"));
        QMenu* work = bar->addMenu(QStringLiteral("작업폼메뉴"));
        auto* row = new QWidget(window);
        const auto start = Clock::now();
        std::vector<QToolButton*> buttons;
        buttons.reserve(static_cast<std::size_t>(views));
        int width = 23;
        for (int i = 0; i < views; ++i) {
            const QString caption = QStringLiteral("View %1").arg(i);
            auto* action = new QAction(icon, caption, window);
            action->setToolTip(caption);
            work->addAction(action);
            auto* button = new QToolButton(row);
            button->setDefaultAction(action);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            width = std::max(width, button->sizeHint().width());
            buttons.push_back(button);
        }
        // As wide as the widest caption needs, all alike, in as many rows as the window's width
        // asks for, as the shell's tool bar makes them.
        const int perRow = std::max(1, 870 / width);
        for (int i = 0; i < views; ++i)
            buttons[static_cast<std::size_t>(i)]->setGeometry((i % perRow) * width, (i / perRow) * 36, width,
                                                              36);
        row->setGeometry(0, bar->sizeHint().height(), 870, ((views + perRow - 1) / perRow) * 36);
        window->show();
        Pump();
        AState.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        delete window;
        Pump();
    }
    AState.counters["views"] = views;
}
BENCHMARK(BM_QtBuildCommandsAndShow)
    ->ArgName("views")
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// --- Class lookup --------------------------------------------------------------------------------

// AState.range(0) classes of our own registered next to the program's; each lookup names one of
// them in other letter case than it was registered with.
void BM_FindClass(benchmark::State& AState) {
    const int count = static_cast<int>(AState.range(0));
    std::vector<std::unique_ptr<TMetaClass>> classes;
    std::vector<std::string> lookups;
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "TBenchClass%05d", i);
        classes.push_back(std::make_unique<TMetaClass>(name, classid<TComponent>(), nullptr));
        RegisterClass(classes.back().get());
        std::snprintf(name, sizeof name, "tbenchCLASS%05d", (i * 7919) % count);
        lookups.emplace_back(name);
    }
    std::size_t next = 0;
    for (auto _ : AState) {
        benchmark::DoNotOptimize(FindClass(lookups[next]));
        if (++next == lookups.size())
            next = 0;
    }
    for (const auto& c : classes)
        UnRegisterClass(c.get());
    AState.counters["classes"] = count;
}
BENCHMARK(BM_FindClass)->ArgName("classes")->RangeMultiplier(10)->Range(10, 10000);

// --- Form descriptions ---------------------------------------------------------------------------

struct TFormCase {
    const char* ClassName;
    const TDescription* Text;
};
const TFormCase FormCases[] = {{"TfrmMain", &fmMain_form},
                               {"TfrmLogin", &fmLogin_form},
                               {"TfrmSub1", &fmSub_form},
                               {"TfrmSub2", &fmSub2_form},
                               {"TfrmSub3", &fmSub3_form}};

void BM_ParseDescription(benchmark::State& AState) {
    const TFormCase& form = FormCases[AState.range(0)];
    AState.SetLabel(form.ClassName);
    for (auto _ : AState)
        benchmark::DoNotOptimize(ParseDescription(*form.Text));
}
BENCHMARK(BM_ParseDescription)->ArgName("form")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The form built from its description (classes looked up, components made, properties set, fields
// and handlers bound) and destroyed again, hidden: no widget is made yet.
void BM_ReadForm(benchmark::State& AState) {
    const TFormCase& form = FormCases[AState.range(0)];
    AState.SetLabel(form.ClassName);
    const TClass cls = FindClass(form.ClassName);
    for (auto _ : AState) {
        TComponent* instance = cls->Create(nullptr);
        benchmark::DoNotOptimize(instance);
        delete instance;
    }
}
BENCHMARK(BM_ReadForm)->ArgName("form")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// --- Close interceptor ---------------------------------------------------------------------------

struct TSink : TObject {
    int Calls = 0;
    void Closed(TObject* /*Sender*/, TCloseAction& Action) {
        ++Calls;
        Action = caHide;
    }
};

// The form's OnClose as the close procedure fires it, with the close guard's interceptor installed.
void BM_CloseThroughInterceptor(benchmark::State& AState) {
    TForm form(nullptr);
    TSink sink;
    appshell::TCloseEventInterceptor guard(&form, "OnClose", MakeMethod(&sink, MethodCode<&TSink::Closed>()),
                                           false);
    for (auto _ : AState) {
        TCloseAction action = caHide;
        form.OnClose(&form, action);
        benchmark::DoNotOptimize(action);
    }
    benchmark::DoNotOptimize(sink.Calls);
}
BENCHMARK(BM_CloseThroughInterceptor);

// The same handler bound straight to OnClose: what the interceptor adds is the difference.
void BM_CloseDirect(benchmark::State& AState) {
    TForm form(nullptr);
    TSink sink;
    form.OnClose = TCloseEvent::Bind<&TSink::Closed>(&sink);
    for (auto _ : AState) {
        TCloseAction action = caHide;
        form.OnClose(&form, action);
        benchmark::DoNotOptimize(action);
    }
    benchmark::DoNotOptimize(sink.Calls);
}
BENCHMARK(BM_CloseDirect);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarksOffscreen(argc, argv);
}
