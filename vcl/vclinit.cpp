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

#include <memory>
#include <string>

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
    if (qApp == nullptr) {
        detail::PreferX11(argc, argv);
        // The menu bar stays inside the window it belongs to, also where a desktop offers a
        // global menu.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
        const detail::TPlatformStart start(argc > 0 ? argv[0] : nullptr);
        OwnedQtApplication = new QApplication(argc, argv);
    }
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
