// The sample program: the shell with its main window, login dialog and three work forms.
#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "app/appicon.h"
#include "app/modules.h"
#include "vcl/vclinit.h"

#include <cstdio>
#include <cstring>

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

constexpr const char* Usage =
    "사용법: appshell [--help | --version]\n"
    "\n"
    "로그인 창에서 사용자 id와 암호를 확인한 뒤, 모듈의 업무 화면을 메뉴와 도구 모음에서\n"
    "여는 주 창을 보입니다.\n"
    "\n"
    "  --help      이 도움말을 보이고 끝냅니다\n"
    "  --version   판 번호를 보이고 끝냅니다\n"
    "\n"
    "환경 변수:\n"
    "  APPSHELL_CREDENTIALS  로그인 정보 파일 (없으면 "
    "$XDG_CONFIG_HOME/appshell/credentials)\n"
    "  QT_QPA_PLATFORM       화면 플랫폼: xcb (X11) 또는 wayland. 정하지 않으면 X 서버가\n"
    "                        있을 때 X11을 씁니다\n";

// --help and --version answer without a display; any other argument goes to the platform.
bool Answered(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("appshell " APPSHELL_VERSION);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (Answered(argc, argv))
        return 0;
    vcl::SetProgramIdentity({APPSHELL_APP_ID, appshell::AppIconPictures()});
    return appshell::RunProgram(argc, argv, appshell::ProgramModules(), MainBody);
}
