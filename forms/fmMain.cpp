/*
 * Builds the main window from its form description and answers its menu clicks. The publish table
 * tells the reader which fields to fill and which handlers to connect by name, so the constructor
 * needs only one call.
 */
#include "forms/fmMain.h"

#include "admin/commandfinder.h"
#include "admin/viewmanager.h"
#include "admin/zylAppAdmin.h"
#include "fmMain.form.h"
#include "vcl/comctrls.h"
#include "vcl/description.h"
#include "vcl/imglist.h"
#include "vcl/menus.h"

namespace appshell {

using namespace vcl;

// The strings must match the component and handler names in the description, which is text the
// compiler does not check against them.
VCL_PUBLISH(TfrmMain) {
    p.Field("MainMenu1", &TfrmMain::MainMenu1);
    p.Field("mnuViews", &TfrmMain::mnuViews);
    p.Field("aaaa1", &TfrmMain::aaaa1);
    p.Field("ToolBar1", &TfrmMain::ToolBar1);
    p.Field("ImageList1", &TfrmMain::ImageList1);
    p.Field("N1", &TfrmMain::N1);
    p.Field("mnuFind", &TfrmMain::mnuFind);
    p.Method<&TfrmMain::N1Click>("N1Click");
    p.Method<&TfrmMain::mnuFindClick>("mnuFindClick");
}

TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmMain_form);
}

void TfrmMain::N1Click(TObject* /*Sender*/) {
    (void)AppAdmin->GetViewManager()->CloseActiveView();
}

void TfrmMain::mnuFindClick(TObject* Sender) {
    if (!FFinder)
        FFinder = new TCommandFinder(this);
    FFinder->Execute(Sender);
}

void fmMain_Initialize() {
    RegisterClass(classid<TfrmMain>());
}
void fmMain_Finalize() {
    UnRegisterClass(classid<TfrmMain>());
}

} // namespace appshell
