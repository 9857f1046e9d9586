/*
 * Builds a sample work form from its description and registers it as a normal view. Initialisation
 * stores only the class and its command data; the form itself is made by its constructor later.
 */
#include "forms/fmSub.h"

#include "admin/zylAppAdmin.h"
#include "fmSub.form.h"
#include "vcl/description.h"
#include "vcl/extctrls.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

namespace appshell {

using namespace vcl;

VCL_PUBLISH(TfrmSub1) {
    p.Field("MainMenu1", &TfrmSub1::MainMenu1);
    p.Field("xxxxx1", &TfrmSub1::xxxxx1);
    p.Field("sdsdfs1", &TfrmSub1::sdsdfs1);
    p.Field("sdfdf1", &TfrmSub1::sdfdf1);
    p.Field("dfefef1", &TfrmSub1::dfefef1);
    p.Field("fefef1", &TfrmSub1::fefef1);
    p.Field("Panel1", &TfrmSub1::Panel1);
    p.Field("Edit1", &TfrmSub1::Edit1);
    p.Field("Edit2", &TfrmSub1::Edit2);
    p.Field("Edit3", &TfrmSub1::Edit3);
    p.Field("Edit4", &TfrmSub1::Edit4);
    p.Field("Edit5", &TfrmSub1::Edit5);
    p.Field("Edit6", &TfrmSub1::Edit6);
}

TfrmSub1::TfrmSub1(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmSub_form);
}

void fmSub_Initialize() {
    // AppAdmin must already be set, so the administrator's module comes earlier in the module
    // list. The 1 picks the second top menu item, counted from 0; the last 0 is the picture.
    AppAdmin->RegisterView(classid<TfrmSub1>(), "일반 작업폼 1", 1, vkNormal, 0);
}
void fmSub_Finalize() {
    AppAdmin->UnregisterView(classid<TfrmSub1>());
}

} // namespace appshell
