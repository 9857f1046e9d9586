// A window of three fields on the form-library layer, for the whole-program test of ImeMode: a name
// (imHanguel), a code (imAlpha) and a field that takes no input method (imDisable). The button "끝"
// (also Enter) prints "name=<text>", "code=<text>" and "plain=<text>" and ends the program with 0.
#include "fmImeMode.form.h"
#include "formprogram.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <string>

using namespace vcl;

namespace {

using e2e::Say;

class TfrmImeMode : public TForm {
    VCL_CLASS(TfrmImeMode, TForm)
public:
    explicit TfrmImeMode(TComponent* AOwner) : TForm(AOwner) { ReadComponent(this, fmImeMode_form); }

    TEdit* NameEdit = nullptr;
    TEdit* CodeEdit = nullptr;
    TEdit* PlainEdit = nullptr;

    void DoneButtonClick(TObject* /*Sender*/) {
        Say("name=" + NameEdit->Text());
        Say("code=" + CodeEdit->Text());
        Say("plain=" + PlainEdit->Text());
        Close();
    }
};

} // namespace

VCL_PUBLISH(TfrmImeMode) {
    p.Field("NameEdit", &TfrmImeMode::NameEdit);
    p.Field("CodeEdit", &TfrmImeMode::CodeEdit);
    p.Field("PlainEdit", &TfrmImeMode::PlainEdit);
    p.Method<&TfrmImeMode::DoneButtonClick>("DoneButtonClick");
}

int main(int argc, char** argv) {
    return e2e::RunForm<TfrmImeMode>(argc, argv);
}
