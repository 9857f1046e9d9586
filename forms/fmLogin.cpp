#include "forms/fmLogin.h"

#include "fmLogin.form.h"
#include "vcl/description.h"
#include "vcl/dialogs.h"
#include "vcl/stdctrls.h"

#include <cstring>
#include <string>

namespace appshell {

using namespace vcl;

VCL_PUBLISH(TfrmLogin) {
    p.Field("Edit1", &TfrmLogin::Edit1);
    p.Field("Edit2", &TfrmLogin::Edit2);
    p.Field("Button1", &TfrmLogin::Button1);
    p.Field("Button2", &TfrmLogin::Button2);
    p.Field("Label1", &TfrmLogin::Label1);
    p.Field("Label2", &TfrmLogin::Label2);
    p.Method<&TfrmLogin::Button1Click>("Button1Click");
    p.Method<&TfrmLogin::Button2Click>("Button2Click");
}

namespace {
TfrmLogin::TCheckFactory& CheckFactory() {
    // Built on first use and then kept, so a factory set here applies to later dialogs and to open
    // ones that have not yet made their check.
    static TfrmLogin::TCheckFactory factory = [] { return auth::MakeCredentialCheck(); };
    return factory;
}

// Overwrites the bytes of a copy of a secret before the string lets go of them.
void Wipe(std::string& ASecret) {
    if (!ASecret.empty())
        explicit_bzero(ASecret.data(), ASecret.size());
    ASecret.clear();
}
} // namespace

TfrmLogin::TfrmLogin(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmLogin_form);
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::SetCheckFactory(TCheckFactory AFactory) {
    if (!AFactory)
        AFactory = [] { return auth::MakeCredentialCheck(); };
    CheckFactory() = std::move(AFactory);
}

void TfrmLogin::Button1Click(TObject* /*Sender*/) {
    if (!FCheck) {
        try {
            FCheck = CheckFactory()();
        } catch (const std::exception& e) {
            // The program's own settings are unusable (the store's place, the hashing cost): nothing
            // was checked, and it is not the user's fault, so it does not count as an attempt.
            Edit2->SetText("");
            MessageDlg(e.what(), mtError, {mbOK});
            Edit2->SetFocus();
            return;
        }
    }
    auth::TCheckResult result;
    {
        std::string userId = Edit1->Text();
        std::string password = Edit2->Text();
        try {
            result = FCheck->Check(userId, password);
        } catch (const std::exception& e) {
            // Nothing is accepted on a failure inside the check.
            result = auth::TCheckResult::Reject(e.what());
        }
        Wipe(password);
    }
    if (result.Accepted) {
        SetModalResult(mrOk);
        return;
    }

    const auth::TLoginAttempts::TDecision decision = FAttempts.Reject(result.Reason);
    Edit2->SetText("");
    MessageDlg(decision.Message, mtError, {mbOK});
    if (decision.EndDialog) {
        SetModalResult(mrCancel);
        return;
    }
    Edit2->SetFocus();
}

void TfrmLogin::Button2Click(TObject* /*Sender*/) {
    Application->Terminate();
}

void fmLogin_Initialize() {
    RegisterClass(classid<TfrmLogin>());
}
void fmLogin_Finalize() {
    UnRegisterClass(classid<TfrmLogin>());
}

} // namespace appshell
