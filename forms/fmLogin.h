// The login dialog: a user id and a password, checked before the main window becomes usable.
#pragma once

#include "auth/credential_check.h"
#include "auth/login_attempts.h"
#include "vcl/forms.h"

#include <functional>
#include <memory>

namespace vcl {
class TEdit;
class TButton;
class TLabel;
} // namespace vcl

namespace appshell {

class TfrmLogin : public vcl::TForm {
    VCL_CLASS(TfrmLogin, vcl::TForm)
public:
    explicit TfrmLogin(vcl::TComponent* AOwner);
    ~TfrmLogin() override;

    vcl::TEdit* Edit1 = nullptr; // user id
    vcl::TEdit* Edit2 = nullptr; // password
    vcl::TButton* Button1 = nullptr;
    vcl::TButton* Button2 = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TLabel* Label2 = nullptr;

    // "확인": submits both fields to the credential check; the dialog ends with mrOk only when the
    // check accepts them.
    void Button1Click(vcl::TObject* Sender);
    // "취소": the button has already set the result to mrCancel; the program is asked to end.
    void Button2Click(vcl::TObject* Sender);

    // Where the dialog gets its check from; by default the credential store named by the
    // environment. Tests install their own; an empty factory restores the default. The factory's
    // result is owned by the dialog.
    using TCheckFactory = std::function<std::unique_ptr<auth::TCredentialCheck>()>;
    static void SetCheckFactory(TCheckFactory AFactory);

private:
    std::unique_ptr<auth::TCredentialCheck> FCheck; // made at the first confirmation
    auth::TLoginAttempts FAttempts;
};

void fmLogin_Initialize();
void fmLogin_Finalize();

} // namespace appshell
