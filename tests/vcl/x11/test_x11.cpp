// The layer on a real X server (Qt's xcb platform), where Qt's offscreen platform shows nothing of
// what X11 costs. Run by the whole-program test e2e.vcl_x11, which gives it a desktop.
#include "vcl/forms.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <optional>

using namespace vcl;

namespace {

// How many requests Xlib has sent on Qt's connection since it last saw one answered: it keeps a
// record of each until a round trip of its own (requests Qt sent over XCB in between are counted
// too, so this is an upper bound). Xlib is the one Qt's X11 platform has loaded; nothing is linked.
// Empty where there is no Xlib to ask.
std::optional<unsigned long> XlibRequestsUnanswered() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr || x11->display() == nullptr || library == nullptr)
        return std::nullopt;
    using TSequence = unsigned long (*)(Display*);
    const auto next = reinterpret_cast<TSequence>(dlsym(library, "XNextRequest"));
    const auto answered = reinterpret_cast<TSequence>(dlsym(library, "XLastKnownRequestProcessed"));
    if (next == nullptr || answered == nullptr)
        return std::nullopt;
    return next(x11->display()) - 1 - answered(x11->display());
}

} // namespace

TEST(X11, RunsOnTheX11Platform) {
    EXPECT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
}

// Qt sends a title through Xlib too, which kept a record of each such request until a round trip
// of its own: some 32 bytes for every caption a window was given. The records are counted, not the
// heap: what the heap holds at a moment also depends on how far the X server and the window manager
// have got with their answers to the titles, and on the threads Qt's painting has started.
TEST(X11, CaptionChangesLeaveNothingBehind) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    form.Show();
    constexpr int captions = 4000;
    for (int i = 0; i < captions; ++i) {
        form.SetCaption(i % 2 == 0 ? "작업 하나" : "작업 둘");
        Application->ProcessMessages();
    }
    const std::optional<unsigned long> unanswered = XlibRequestsUnanswered();
    ASSERT_TRUE(unanswered.has_value()) << "no Xlib on Qt's connection";
    // Without round trips there would be one record per caption at least.
    EXPECT_LT(*unanswered, captions / 4U);
}
