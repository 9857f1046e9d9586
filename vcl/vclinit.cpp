#include "vcl/vclinit.h"

#include "vcl/actnlist.h"
#include "vcl/buttons.h"
#include "vcl/classes.h"
#include "vcl/comctrls.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "vcl/menus.h"
#include "vcl/startup_p.h"
#include "vcl/stdctrls.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <dlfcn.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace vcl {

namespace {
QApplication* OwnedQtApplication = nullptr;
std::unique_ptr<QTranslator> QtTexts;

// The system speaks Korean, and so do the texts of Qt's own widgets (an edit field's context
// menu), where Qt's translations are installed.
void LoadQtTexts() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    QtTexts = std::move(translator);
}

// Qt reads the font configuration when it first measures a text: fontconfig parses every file of
// its configuration and loads the list of installed fonts, about a third of the work of a whole
// start-up, none of which needs the Qt application. The returned thread does it while Qt starts
// and connects to the display; joining it (at the latest when it goes) leaves fontconfig ready,
// and Qt then finds its configuration loaded. fontconfig is safe to use from any thread.
//
// fontconfig reads the process's environment and C locale, and Qt writes both while it starts: it
// sets the locale from the environment, and it takes a startup notification's id out of the
// environment (so do toolkits that a platform theme may load). Setting the locale first, as Qt
// sets it, leaves Qt's setting nothing to change that fontconfig reads (the same data for every
// category); moving the id to the end of the environment makes its removal move no other variable
// under fontconfig's reading. Nothing else writes the environment while Qt 6.4 starts, with any of
// its platform themes.
//
// No thread where fontconfig is not loaded (a Qt without it), or where none can be started.
std::jthread StartReadingFontConfiguration() {
    using TFcInit = int (*)();
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym returns a data pointer
    const auto init = reinterpret_cast<TFcInit>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (init == nullptr)
        return {};
    // NOLINTBEGIN(concurrency-mt-unsafe): no other thread runs yet
    std::setlocale(LC_ALL, "");
    static constexpr const char* StartupIdName = "DESKTOP_STARTUP_ID";
    if (const char* id = std::getenv(StartupIdName)) {
        const std::string value = id;
        unsetenv(StartupIdName);
        setenv(StartupIdName, value.c_str(), 1);
    }
    // NOLINTEND(concurrency-mt-unsafe)
    try {
        return std::jthread([init]() noexcept { init(); });
    } catch (const std::system_error&) {
        return {}; // Qt reads it itself when it needs it
    }
}

// Every class a description may name.
void RegisterLayerClasses() {
    RegisterClasses({classid<TForm>(), classid<TScrollBox>(), classid<TMainMenu>(), classid<TActionList>()});
    RegisterStdCtrlsClasses();
    RegisterExtCtrlsClasses();
    RegisterButtonsClasses();
    RegisterDialogsClasses();
    RegisterStatusBarClasses();
}
} // namespace

void InitPlatform(int& argc, char** argv) {
    if (Application != nullptr)
        return;
    const std::string program = detail::ProgramName(argc > 0 ? argv[0] : nullptr);
    std::jthread fonts; // joined before the first window (below)
    if (qApp == nullptr) {
        detail::PreferX11(argc, argv);
        fonts = StartReadingFontConfiguration();
        // The menu bar stays inside the window it belongs to, also where a desktop offers a
        // global menu.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        const detail::TPlatformStart start(argc > 0 ? argv[0] : nullptr);
        OwnedQtApplication = new QApplication(argc, argv);
    }
    if (fonts.joinable())
        fonts.join();
    detail::WarnWithoutHangulFont(program);
    detail::ApplyProgramIdentity();
    QApplication::setQuitOnLastWindowClosed(false);
    LoadQtTexts();
    Application = new TApplication(nullptr);
    RegisterLayerClasses();
    RegisterCommandClasses();
    RegisterComCtrlsClasses();
    RegisterGridsClasses();
}

void DonePlatform() {
    // The application object goes first: its forms' windows need the Qt application.
    delete Application;
    Application = nullptr;
    // Peers whose deletion waited for the loop go before the Qt application does.
    if (qApp != nullptr)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QtTexts != nullptr) {
        QCoreApplication::removeTranslator(QtTexts.get());
        QtTexts.reset();
    }
    delete OwnedQtApplication;
    OwnedQtApplication = nullptr;
}

bool PlatformInitialized() {
    return Application != nullptr;
}

} // namespace vcl
