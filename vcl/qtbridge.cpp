/*
 * Tracks how many Qt signal deliveries are open, so that peers are deleted at once or deferred,
 * and reports exceptions stopped at the Qt boundary.
 */
#include "vcl/forms.h"
#include "vcl/qtbridge_p.h"

#include <QObject>

#include <cstdio>

namespace vcl::detail {

namespace {
// A count, not a flag, because scopes nest: when an inner one closes, 2 drops to 1 and deletion
// stays deferred.
int gClickDepth = 0;
} // namespace

TQtClickScope::TQtClickScope() {
    ++gClickDepth;
}
TQtClickScope::~TQtClickScope() {
    --gClickDepth;
}

void DisposePeer(QObject* AObject) {
    if (AObject == nullptr)
        return;
    if (gClickDepth > 0)
        AObject->deleteLater();
    else
        delete AObject;
}

void ReportEscaped(const std::exception_ptr& AException) noexcept {
    if (Application != nullptr) {
        Application->HandleException(AException);
        return;
    }
    // An exception_ptr cannot be inspected directly, so it is rethrown here to get at its message.
    try {
        std::rethrow_exception(AException);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unhandled exception: %s\n", e.what());
    } catch (...) {
        std::fputs("unhandled exception\n", stderr);
    }
}

} // namespace vcl::detail
