// 거래처 관리: a customer register on the shell. The frame (main window, login dialog), the data
// module and two views of its own; no sample views.
#include "admin/program.h"
#include "admin/zylAppAdmin.h"
#include "auth/credential_check.h"
#include "customersicon.h"
#include "dmCustomers.h"
#include "fmCustomers.h"
#include "fmNewCustomer.h"
#include "forms/fmLogin.h"
#include "forms/fmMain.h"
#include "vcl/forms.h"
#include "vcl/vclinit.h"

#include <array>
#include <string>

namespace {

using namespace appshell;

// Initialised top to bottom, finalised bottom to top: the data file closes after both views have
// gone, and the register's command comes before the new customer's.
constexpr std::array<TModule, 6> Modules{{
    {"zylAppAdmin", zylAppAdmin_Initialize, zylAppAdmin_Finalize},
    {"fmMain", fmMain_Initialize, fmMain_Finalize},
    {"fmLogin", fmLogin_Initialize, fmLogin_Finalize},
    {"dmCustomers", customers::dmCustomers_Initialize, customers::dmCustomers_Finalize},
    {"fmCustomers", customers::fmCustomers_Initialize, customers::fmCustomers_Finalize},
    {"fmNewCustomer", customers::fmNewCustomer_Initialize, customers::fmNewCustomer_Finalize},
}};

[[maybe_unused]] void MainBody() {
    // The main window's caption names the program, then the open view: "거래처 관리-거래처 대장".
    vcl::Application->SetTitle("거래처 관리");
    // Users of this program, not of the sample's: ~/.config/customers/credentials.
    TfrmLogin::SetCheckFactory([] { return auth::MakeCredentialCheck(customers::ApplicationId); });
    AppAdmin->LoginFormClassName = "TfrmLogin";
    AppAdmin->MainFormClassName = "TfrmMain";
    AppAdmin->Run();
}

} // namespace

int main(int argc, char** argv) {
#ifdef CUSTOMERS_FORM_CHECK
    return RunFormCheck(argc, argv, Modules);
#else
    vcl::SetProgramIdentity({std::string(customers::ApplicationId), customers::IconPictures()});
    return RunProgram(argc, argv, Modules, MainBody);
#endif
}
