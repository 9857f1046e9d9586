#include "admin/program.h"

#include "admin/zylAppAdmin.h"
#include "vcl/forms.h"
#include "vcl/vclinit.h"

#include <exception>

namespace appshell {

int RunProgram(int& argc, char** argv, std::span<const TModule> AModules, void (*ABody)()) {
    vcl::InitPlatform(argc, argv);
    int exitCode = 0;
    std::size_t initialised = 0;
    try {
        for (const TModule& module : AModules) {
            if (module.Initialize != nullptr)
                module.Initialize();
            ++initialised;
        }
        ABody();
    } catch (...) {
        vcl::ShowLastChanceException(std::current_exception());
        exitCode = 1;
    }

    // The exit procedure: the close guard writes into the main window, so it goes first; then the
    // application's components go, before any module is finalised.
    // A failing step is reported and the later ones still run, so that one module's fault does
    // not leave the others (the administrator last of all) unfinalised.
    const auto step = [&exitCode](auto&& AWork) {
        try {
            AWork();
        } catch (...) {
            vcl::ShowLastChanceException(std::current_exception());
            exitCode = 1;
        }
    };
    step([] {
        if (AppAdmin != nullptr)
            AppAdmin->ReleaseCloseGuard();
        vcl::Application->DestroyComponents();
    });
    while (initialised > 0) {
        const TModule& module = AModules[--initialised];
        if (module.Finalize != nullptr)
            step(module.Finalize);
    }
    vcl::DonePlatform();
    return exitCode;
}

} // namespace appshell
