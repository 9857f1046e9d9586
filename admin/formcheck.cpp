// The build-time check of form descriptions, apart from RunProgram so that only the check program
// pulls in the standard streams.
#include "admin/program.h"
#include "vcl/description.h"

#include <cstdlib>
#include <iostream>

namespace appshell {

namespace {
int CheckArgc = 0;
char** CheckArgv = nullptr;
int CheckResult = 1;
void CheckBody() {
    CheckResult = vcl::RunDescriptionCheck(CheckArgc, CheckArgv, std::cerr);
}
} // namespace

int RunFormCheck(int& argc, char** argv, std::span<const TModule> AModules) {
    // The check shows nothing: it needs no display, run by the build or by hand (unless told
    // otherwise).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CheckArgc = argc;
    CheckArgv = argv;
    const int rc = RunProgram(argc, argv, AModules, CheckBody);
    return rc != 0 ? rc : CheckResult;
}

} // namespace appshell
