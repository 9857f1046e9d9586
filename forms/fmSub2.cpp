/*
 * Builds the modal sample form from its description and registers it with the administrator, whose
 * module must be initialised first.
 */
#include "forms/fmSub2.h"

#include "admin/zylAppAdmin.h"
#include "fmSub2.form.h"
#include "vcl/description.h"
#include "vcl/extctrls.h"
#include "vcl/stdctrls.h"

namespace appshell {

using namespace vcl;

VCL_PUBLISH(TfrmSub2) {
    p.Field("Panel1", &TfrmSub2::Panel1);
    p.Field("Edit1", &TfrmSub2::Edit1);
    p.Field("Button1", &TfrmSub2::Button1);
    p.Field("ListBox1", &TfrmSub2::ListBox1);
    p.Field("Button2", &TfrmSub2::Button2);
    p.Field("Cancel", &TfrmSub2::Cancel);
}

TfrmSub2::TfrmSub2(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmSub2_form);
}

void fmSub2_Initialize() {
    // vkModal is what sets this view apart from the other samples; its buttons have no handlers
    // here, so their behaviour comes from the description.
    AppAdmin->RegisterView(classid<TfrmSub2>(), "모달 작업폼", 1, vkModal, 1);
}
void fmSub2_Finalize() {
    AppAdmin->UnregisterView(classid<TfrmSub2>());
}

} // namespace appshell
