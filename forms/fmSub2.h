// Sample work form 2: a modal view with OK and Cancel.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TPanel;
class TEdit;
class TButton;
class TListBox;
} // namespace vcl

namespace appshell {

class TfrmSub2 : public vcl::TForm {
    VCL_CLASS(TfrmSub2, vcl::TForm)
public:
    explicit TfrmSub2(vcl::TComponent* AOwner);

    vcl::TPanel* Panel1 = nullptr;
    vcl::TEdit* Edit1 = nullptr;
    vcl::TButton* Button1 = nullptr;
    vcl::TListBox* ListBox1 = nullptr;
    vcl::TButton* Button2 = nullptr;
    vcl::TButton* Cancel = nullptr;
};

// Registers the view "모달 작업폼" with the administrator, and withdraws it.
void fmSub2_Initialize();
void fmSub2_Finalize();

} // namespace appshell
