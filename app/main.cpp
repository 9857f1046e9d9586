// The sample program: the shell with its main window, login dialog and three work forms.
#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "app/modules.h"

// Test and benchmark builds of the program name other classes (an unregistered one, or no login).
#ifndef APPSHELL_LOGIN_FORM_CLASS
#define APPSHELL_LOGIN_FORM_CLASS "TfrmLogin"
#endif
#ifndef APPSHELL_MAIN_FORM_CLASS
#define APPSHELL_MAIN_FORM_CLASS "TfrmMain"
#endif

namespace {

void MainBody() {
    using appshell::AppAdmin;
    AppAdmin->LoginFormClassName = APPSHELL_LOGIN_FORM_CLASS;
    AppAdmin->MainFormClassName = APPSHELL_MAIN_FORM_CLASS;
    AppAdmin->Run();
}

} // namespace

int main(int argc, char** argv) {
    return appshell::RunProgram(argc, argv, appshell::ProgramModules(), MainBody);
}
