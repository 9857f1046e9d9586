// Private: the boundary between Qt and our code. Included only by vcl .cpp files.
#pragma once

#include <exception>
#include <utility>

class QObject;

namespace vcl::detail {

// Reports an exception that reached the Qt boundary: Application->HandleException when the
// application object exists, standard error otherwise. Never throws.
void ReportEscaped(const std::exception_ptr& AException) noexcept;

// Runs AFn and keeps whatever it throws from unwinding into Qt. Every event override, event
// filter, slot, timer and connected lambda that calls into our code goes through this.
template <class F>
void Guarded(F&& AFn) noexcept {
    try {
        std::forward<F>(AFn)();
    } catch (...) {
        ReportEscaped(std::current_exception());
    }
}

// The same for a call whose result Qt needs (an event filter's "handled"); AFallback is returned
// when AFn throws.
template <class R, class F>
R GuardedResult(R AFallback, F&& AFn) noexcept {
    try {
        return std::forward<F>(AFn)();
    } catch (...) {
        ReportEscaped(std::current_exception());
        return AFallback;
    }
}

// A signal that Qt is still delivering (a QAction triggered, a button clicked, a field edited, the
// focus moved): peers that our code
// destroys meanwhile are deleted once control is back in the event loop, since Qt still uses them
// after the signal returns.
class TQtClickScope {
public:
    TQtClickScope();
    TQtClickScope(const TQtClickScope&) = delete;
    TQtClickScope& operator=(const TQtClickScope&) = delete;
    ~TQtClickScope();
};
// Deletes AObject now, or once control is back in the event loop while a TQtClickScope is open.
void DisposePeer(QObject* AObject);

} // namespace vcl::detail
