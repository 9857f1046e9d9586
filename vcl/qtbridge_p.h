// Private: the boundary between Qt and our code. Included only by vcl .cpp files.
#pragma once

#include <exception>
#include <utility>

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

} // namespace vcl::detail
