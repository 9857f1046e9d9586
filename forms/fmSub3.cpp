/*
 * Builds a sample form with a panel and a radio group from its description and registers it as a
 * normal view, once AppAdmin has been set.
 */
#include "forms/fmSub3.h"

#include "admin/zylAppAdmin.h"
#include "fmSub3.form.h"
#include "vcl/description.h"
#include "vcl/extctrls.h"

namespace appshell {

using namespace vcl;

VCL_PUBLISH(TfrmSub3) {
    p.Field("Panel1", &TfrmSub3::Panel1);
    p.Field("RadioGroup1", &TfrmSub3::RadioGroup1);
}

TfrmSub3::TfrmSub3(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmSub3_form);
}

void fmSub3_Initialize() {
    AppAdmin->RegisterView(classid<TfrmSub3>(), "일반 작업폼", 1, vkNormal, 2);
}
void fmSub3_Finalize() {
    AppAdmin->UnregisterView(classid<TfrmSub3>());
}

} // namespace appshell
