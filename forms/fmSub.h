// Sample work form 1: a normal view with its own main menu.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TMainMenu;
class TMenuItem;
class TPanel;
class TEdit;
} // namespace vcl

namespace appshell {

class TfrmSub1 : public vcl::TForm {
    VCL_CLASS(TfrmSub1, vcl::TForm)
public:
    explicit TfrmSub1(vcl::TComponent* AOwner);

    vcl::TMainMenu* MainMenu1 = nullptr;
    vcl::TMenuItem* xxxxx1 = nullptr;
    vcl::TMenuItem* sdsdfs1 = nullptr;
    vcl::TMenuItem* sdfdf1 = nullptr;
    vcl::TMenuItem* dfefef1 = nullptr;
    vcl::TMenuItem* fefef1 = nullptr;
    vcl::TPanel* Panel1 = nullptr;
    vcl::TEdit* Edit1 = nullptr;
    vcl::TEdit* Edit2 = nullptr;
    vcl::TEdit* Edit3 = nullptr;
    vcl::TEdit* Edit4 = nullptr;
    vcl::TEdit* Edit5 = nullptr;
    vcl::TEdit* Edit6 = nullptr;
};

// Registers the view "일반 작업폼 1" with the administrator, and withdraws it.
void fmSub_Initialize();
void fmSub_Finalize();

} // namespace appshell
