// A work form of an application built on the shell: a note pad that collects lines in a list.
#pragma once

#include "vcl/forms.h"

namespace vcl {
class TAction;
class TActionList;
class TButton;
class TEdit;
class TLabel;
class TListBox;
class TMainMenu;
class TMenuItem;
} // namespace vcl

namespace notes {

class TfrmNotes : public vcl::TForm {
    VCL_CLASS(TfrmNotes, vcl::TForm)
public:
    // Built from fmNotes.form; views are created without an owner and destroyed by the shell.
    explicit TfrmNotes(vcl::TComponent* AOwner);

    // The published fields: one for each component of the description that the code uses.
    vcl::TLabel* Label1 = nullptr;
    vcl::TEdit* edtNote = nullptr;
    vcl::TButton* btnAdd = nullptr;
    vcl::TListBox* lstNotes = nullptr;
    vcl::TActionList* ActionList1 = nullptr;
    vcl::TAction* actClear = nullptr;
    vcl::TMainMenu* MainMenu1 = nullptr;
    vcl::TMenuItem* mnuNotes = nullptr;
    vcl::TMenuItem* mnuClear = nullptr;

    // The published methods: the handlers the description names.
    void btnAddClick(vcl::TObject* Sender);
    void actClearExecute(vcl::TObject* Sender);
    // Asked before the view closes (another view opens, "현재작업닫기", the main window closes):
    // with notes in the list, the user decides; a refusal keeps the view and the main window open.
    void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
};

// The module: registers the view with the administrator, and withdraws it.
void fmNotes_Initialize();
void fmNotes_Finalize();

} // namespace notes
