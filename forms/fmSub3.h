// Sample work form 3: a normal view without a menu.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TPanel;
class TRadioGroup;
} // namespace vcl

namespace appshell {

class TfrmSub3 : public vcl::TForm {
    VCL_CLASS(TfrmSub3, vcl::TForm)
public:
    explicit TfrmSub3(vcl::TComponent* AOwner);

    vcl::TPanel* Panel1 = nullptr;
    vcl::TRadioGroup* RadioGroup1 = nullptr;
};

// Registers the view "일반 작업폼" with the administrator, and withdraws it.
void fmSub3_Initialize();
void fmSub3_Finalize();

} // namespace appshell
