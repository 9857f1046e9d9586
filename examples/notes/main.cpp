// The note pad's program: the shell's frame and one view of its own.
#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "auth/credential_check.h"
#include "fmNotes.h"
#include "fmSchedule.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"

#include <array>

namespace {

using namespace appshell;

// Initialised top to bottom, finalised bottom to top.
constexpr std::array<TModule, 5> Modules{{
    {"zylAppAdmin", zylAppAdmin_Initialize, zylAppAdmin_Finalize},
    {"fmMain", fmMain_Initialize, fmMain_Finalize},
    {"fmLogin", fmLogin_Initialize, fmLogin_Finalize},
    {"fmNotes", notes::fmNotes_Initialize, notes::fmNotes_Finalize},
    {"fmSchedule", notes::fmSchedule_Initialize, notes::fmSchedule_Finalize},
}};

// What the program does between the modules' initialisation and their finalisation.
[[maybe_unused]] void MainBody() {
    // The note pad's own users: ~/.config/notes/credentials, the id's last part naming the folder.
    TfrmLogin::SetCheckFactory([] { return auth::MakeCredentialCheck("org.example.notes"); });
    AppAdmin->LoginFormClassName = "TfrmLogin"; // "" starts without the login dialog
    AppAdmin->MainFormClassName = "TfrmMain";
    AppAdmin->Run(); // returns when the main window has closed
}

} // namespace

int main(int argc, char** argv) {
#ifdef NOTES_FORM_CHECK
    return RunFormCheck(argc, argv, Modules); // the build's check of the descriptions
#else
    return RunProgram(argc, argv, Modules, MainBody);
#endif
}
