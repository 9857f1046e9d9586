// Checks the program's form descriptions against the classes that its modules register, so that a
// description naming an unknown class, property, field or handler fails the build.
#include "admin/program.h"
#include "app/modules.h"

int main(int argc, char** argv) {
    return appshell::RunFormCheck(argc, argv, appshell::ProgramModules());
}
