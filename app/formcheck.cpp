// Checks the program's form descriptions against the classes that its modules register, so that a
// description naming an unknown class, property, field or handler fails the build.
#include <iostream>

#include "admin/program.h"
#include "app/modules.h"
#include "vcl/description.h"

namespace {
int Argc = 0;
char** Argv = nullptr;
int Result = 1;

void CheckBody() { Result = vcl::RunDescriptionCheck(Argc, Argv, std::cerr); }
} // namespace

int main(int argc, char** argv) {
    Argc = argc;
    Argv = argv;
    const int rc = appshell::RunProgram(argc, argv, appshell::ProgramModules(), CheckBody);
    return rc != 0 ? rc : Result;
}
