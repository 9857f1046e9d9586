// The sample program: the shell with its main window, login dialog and three work forms.
#include <array>

#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "forms/fmSub.h"
#include "forms/fmSub2.h"
#include "forms/fmSub3.h"

// Test and benchmark builds of the program name other classes (an unregistered one, or no login).
#ifndef APPSHELL_LOGIN_FORM_CLASS
#define APPSHELL_LOGIN_FORM_CLASS "TfrmLogin"
#endif
#ifndef APPSHELL_MAIN_FORM_CLASS
#define APPSHELL_MAIN_FORM_CLASS "TfrmMain"
#endif

namespace {

using namespace appshell;

// Initialised top to bottom, finalised bottom to top. The administrator comes before every module
// that registers a view; the view modules' order gives the commands' order.
constexpr std::array<TModule, 6> Modules{{
    {"zylAppAdmin", zylAppAdmin_Initialize, zylAppAdmin_Finalize},
    {"fmMain", fmMain_Initialize, fmMain_Finalize},
    {"fmLogin", fmLogin_Initialize, fmLogin_Finalize},
    {"fmSub", fmSub_Initialize, fmSub_Finalize},
    {"fmSub2", fmSub2_Initialize, fmSub2_Finalize},
    {"fmSub3", fmSub3_Initialize, fmSub3_Finalize},
}};

void MainBody() {
    AppAdmin->LoginFormClassName = APPSHELL_LOGIN_FORM_CLASS;
    AppAdmin->MainFormClassName = APPSHELL_MAIN_FORM_CLASS;
    AppAdmin->Run();
}

} // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, Modules, MainBody); }
