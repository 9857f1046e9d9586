// A program on the form-library layer alone with the data controls: a page control holding a
// string grid and a list view, and a date picker, a tree view and two bars, from its description.
//
// What it prints, for its whole-program test: "cell <col>,<row> = <text>" for each change of a
// grid cell's editor, "page <index>" when the page changes, "item <caption>" when a list item is
// selected, "node <text>" when the tree's selection moves, "closing" when the window closes; the
// program ends with 0.
#include "fmData.form.h"
#include "formprogram.h"
#include "vcl/comctrls.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/grids.h"

#include <string>

using namespace vcl;

namespace {

using e2e::Say;

class TfrmData : public TForm {
    VCL_CLASS(TfrmData, TForm)
public:
    explicit TfrmData(TComponent* AOwner) : TForm(AOwner) {
        ReadComponent(this, fmData_form);
        const char* const heads[] = {"번호", "이름", "지역", "메모"};
        for (int c = 0; c < Grid1->ColCount(); ++c)
            Grid1->SetCells(c, 0, heads[c]);
        for (int r = 1; r < Grid1->RowCount(); ++r)
            Grid1->SetCells(0, r, std::to_string(r));
    }

    TPageControl* Pages1 = nullptr;
    TStringGrid* Grid1 = nullptr;
    TListView* List1 = nullptr;
    TTreeView* Tree1 = nullptr;

    void Grid1SetEditText(TObject* /*Sender*/, int ACol, int ARow, const std::string& Value) {
        Say("cell " + std::to_string(ACol) + "," + std::to_string(ARow) + " = " + Value);
    }
    void Pages1Change(TObject* /*Sender*/) { Say("page " + std::to_string(Pages1->ActivePageIndex())); }
    void List1SelectItem(TObject* /*Sender*/, TListItem* Item, bool Selected) {
        if (Selected)
            Say("item " + Item->Caption());
    }
    void Tree1Change(TObject* /*Sender*/, TTreeNode* Node) {
        Say("node " + (Node != nullptr ? Node->Text() : ""));
    }
    void FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) { Say("closing"); }
};

} // namespace

VCL_PUBLISH(TfrmData) {
    p.Field("Pages1", &TfrmData::Pages1);
    p.Field("Grid1", &TfrmData::Grid1);
    p.Field("List1", &TfrmData::List1);
    p.Field("Tree1", &TfrmData::Tree1);
    p.Method<&TfrmData::Grid1SetEditText>("Grid1SetEditText");
    p.Method<&TfrmData::Pages1Change>("Pages1Change");
    p.Method<&TfrmData::List1SelectItem>("List1SelectItem");
    p.Method<&TfrmData::Tree1Change>("Tree1Change");
    p.Method<&TfrmData::FormClose>("FormClose");
}

int main(int argc, char** argv) {
    return e2e::RunForm<TfrmData>(argc, argv);
}
