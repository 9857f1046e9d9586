// The layer on a real X server (Qt's xcb platform), where Qt's offscreen platform shows nothing of
// what X11 costs. Run by the whole-program test e2e.vcl_x11, which gives it a desktop.
#include "vcl/forms.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

using namespace vcl;

namespace {

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

} // namespace

TEST(X11, RunsOnTheX11Platform) {
    EXPECT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
}

// Qt sends a title through Xlib too, which kept a record of each such request until a round trip
// of its own: some 32 bytes for every caption a window was given.
TEST(X11, CaptionChangesLeaveNothingBehind) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
#endif
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    form.Show();
    int n = 0;
    auto changeCaptions = [&](int ACount) {
        for (int i = 0; i < ACount; ++i, ++n) {
            form.SetCaption(n % 2 == 0 ? "작업 하나" : "작업 둘");
            Application->ProcessMessages();
        }
    };
    changeCaptions(500); // caches, buffers and the heap settle
    const std::size_t before = HeapInUse();
    changeCaptions(4000);
    const std::size_t after = HeapInUse();
    // The records came to 4000 × 32 bytes; what is left is noise of the heap.
    EXPECT_LT(after, before + std::size_t{16} * 1024)
        << "heap in use grew from " << before << " to " << after << " bytes";
}
