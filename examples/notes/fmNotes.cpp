/*
 * Keeps notes as lines of a list box, which is their only store here: adding moves the edit's text
 * into the list, and clearing empties it. The close query looks at that same list, so a view
 * without notes closes unasked.
 */
#include "fmNotes.h"

#include "admin/zylAppAdmin.h"
#include "fmNotes.form.h"
#include "vcl/actnlist.h"
#include "vcl/description.h"
#include "vcl/dialogs.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

namespace notes {

using namespace vcl;

// The published table: what the description may bind by name.
VCL_PUBLISH(TfrmNotes) {
    p.Field("Label1", &TfrmNotes::Label1);
    p.Field("edtNote", &TfrmNotes::edtNote);
    p.Field("btnAdd", &TfrmNotes::btnAdd);
    p.Field("lstNotes", &TfrmNotes::lstNotes);
    p.Field("ActionList1", &TfrmNotes::ActionList1);
    p.Field("actClear", &TfrmNotes::actClear);
    p.Field("MainMenu1", &TfrmNotes::MainMenu1);
    p.Field("mnuNotes", &TfrmNotes::mnuNotes);
    p.Field("mnuClear", &TfrmNotes::mnuClear);
    p.Method<&TfrmNotes::btnAddClick>("btnAddClick");
    p.Method<&TfrmNotes::actClearExecute>("actClearExecute");
    p.Method<&TfrmNotes::FormCloseQuery>("FormCloseQuery");
}

TfrmNotes::TfrmNotes(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmNotes_form);
}

void TfrmNotes::btnAddClick(TObject* /*Sender*/) {
    // Only a truly empty text is ignored; a single space is added as a note.
    if (edtNote->Text().empty())
        return;
    // The text goes into the list before the edit is emptied; the focus then returns for the next
    // note.
    lstNotes->Items()->Add(edtNote->Text());
    edtNote->SetText("");
    edtNote->SetFocus();
}

// Clears without asking, and closing afterwards asks nothing either.
void TfrmNotes::actClearExecute(TObject* /*Sender*/) {
    lstNotes->Items()->Clear();
}

void TfrmNotes::FormCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    // CanClose keeps the caller's value here.
    if (lstNotes->Items()->Count() == 0)
        return;
    // Any answer other than mrYes keeps the view open.
    CanClose = MessageDlg("메모장을 닫으면 목록의 메모가 사라집니다. 닫을까요?", mtConfirmation,
                          {mbYes, mbNo}) == mrYes;
}

void fmNotes_Initialize() {
    // Under the main window's second top item ("작업폼메뉴"), with the calculator picture.
    appshell::AppAdmin->RegisterView(classid<TfrmNotes>(), "메모장", 1, appshell::vkNormal, 3);
}

void fmNotes_Finalize() {
    appshell::AppAdmin->UnregisterView(classid<TfrmNotes>());
}

} // namespace notes
