// A normal view for whole-program tests of the main window's close guard: its close query refuses
// until "닫기 허용" is clicked, and throws after "예외" is clicked (once). Every answer is printed
// on standard output, so that a test sees each time the view is asked.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TButton;
} // namespace vcl

namespace appshell::e2e {

class TfrmRefuse : public vcl::TForm {
    VCL_CLASS(TfrmRefuse, vcl::TForm)
public:
    explicit TfrmRefuse(vcl::TComponent* AOwner);
    ~TfrmRefuse() override;

    vcl::TButton* btnAllow = nullptr;
    vcl::TButton* btnThrow = nullptr;

    void AllowClick(vcl::TObject* Sender);
    void ThrowClick(vcl::TObject* Sender);
    void RefuseCloseQuery(vcl::TObject* Sender, bool& CanClose);

private:
    int FAsked = 0;
    bool FAllow = false;
    bool FThrow = false;
};

// Registers the view "닫기 거부 작업폼" (menu "작업폼메뉴", image 3), and withdraws it.
void fmRefuse_Initialize();
void fmRefuse_Finalize();

} // namespace appshell::e2e
