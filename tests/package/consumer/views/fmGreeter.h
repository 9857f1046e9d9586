// The one view of the program: a button that puts a greeting into a label.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TButton;
class TLabel;
} // namespace vcl

namespace greeter {

class TfrmGreeter : public vcl::TForm {
    VCL_CLASS(TfrmGreeter, vcl::TForm)
public:
    explicit TfrmGreeter(vcl::TComponent* AOwner);

    vcl::TLabel* lblGreeting = nullptr;
    vcl::TButton* btnGreet = nullptr;

    void btnGreetClick(vcl::TObject* Sender);
};

void fmGreeter_Initialize();
void fmGreeter_Finalize();

} // namespace greeter
