#include "vcl/forms_p.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

namespace vcl::detail {

#if QT_CONFIG(xcb)
namespace {

// Titles handed to Qt since Xlib last checked its requests. Each is one or two Xlib requests;
// 64 of them leave Xlib a few kilobytes of records at most.
constexpr int kTitlesPerCheck = 64;
int gTitlesSinceCheck = 0;

using TXSync = int (*)(Display*, int);

// XSync of the libX11 that Qt's X11 platform has loaded; null when it is not loaded (another
// platform). The library is not linked: programs that never reach this pay nothing at start-up.
TXSync LoadedXSync() {
    static const TXSync sync = [] {
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym returns a data pointer
        return library != nullptr ? reinterpret_cast<TXSync>(dlsym(library, "XSync")) : nullptr;
    }();
    return sync;
}

} // namespace
#endif

void SetWindowTitle(QWidget* AWindow, const QString& ATitle) {
    AWindow->setWindowTitle(ATitle);
    // Without Qt's X11 platform there is no Xlib to check.
#if QT_CONFIG(xcb)
    if (++gTitlesSinceCheck < kTitlesPerCheck)
        return;
    gTitlesSinceCheck = 0;
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr)
        return;
    if (TXSync sync = LoadedXSync())
        sync(x11->display(), 0); // no events to discard: Qt reads them through XCB
#endif
}

} // namespace vcl::detail
