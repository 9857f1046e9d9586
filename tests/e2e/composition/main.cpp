// A window of two plain fields (EditA, EditB), a 2 by 2 editable grid and a button "끝" for the
// whole-program test of a syllable being composed when the focus moves. The button prints
// "a=<text>", "b=<text>" and "cell<col><row>=<text>" for each cell, and ends the program with 0.
#include "fmFields.form.h"
#include "formprogram.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"

#include <string>

using namespace vcl;

namespace {

using e2e::Say;

class TfrmFields : public TForm {
    VCL_CLASS(TfrmFields, TForm)
public:
    explicit TfrmFields(TComponent* AOwner) : TForm(AOwner) { ReadComponent(this, fmFields_form); }

    TEdit* EditA = nullptr;
    TEdit* EditB = nullptr;
    TStringGrid* Grid = nullptr;

    void DoneButtonClick(TObject* /*Sender*/) {
        Say("a=" + EditA->Text());
        Say("b=" + EditB->Text());
        for (int row = 0; row < Grid->RowCount(); ++row)
            for (int col = 0; col < Grid->ColCount(); ++col)
                Say("cell" + std::to_string(col) + std::to_string(row) + "=" + Grid->Cells(col, row));
        Close();
    }
};

} // namespace

VCL_PUBLISH(TfrmFields) {
    p.Field("EditA", &TfrmFields::EditA);
    p.Field("EditB", &TfrmFields::EditB);
    p.Field("Grid", &TfrmFields::Grid);
    p.Method<&TfrmFields::DoneButtonClick>("DoneButtonClick");
}

int main(int argc, char** argv) {
    return e2e::RunForm<TfrmFields>(argc, argv);
}
