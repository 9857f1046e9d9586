#include "vcl/forms.h"
#include "vcl/qtbridge_p.h"

#include <cstdio>

namespace vcl::detail {

void ReportEscaped(const std::exception_ptr& AException) noexcept {
    if (Application != nullptr) {
        Application->HandleException(AException);
        return;
    }
    try {
        std::rethrow_exception(AException);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "unhandled exception: %s\n", e.what());
    } catch (...) {
        std::fputs("unhandled exception\n", stderr);
    }
}

} // namespace vcl::detail
