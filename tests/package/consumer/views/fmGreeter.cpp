#include "fmGreeter.h"

#include "admin/zylAppAdmin.h"
#include "fmGreeter.form.h"
#include "vcl/description.h"
#include "vcl/stdctrls.h"

namespace greeter {

using namespace vcl;

VCL_PUBLISH(TfrmGreeter) {
    p.Field("lblGreeting", &TfrmGreeter::lblGreeting);
    p.Field("btnGreet", &TfrmGreeter::btnGreet);
    p.Method<&TfrmGreeter::btnGreetClick>("btnGreetClick");
}

TfrmGreeter::TfrmGreeter(TComponent* AOwner) : TForm(AOwner) {
    ReadComponent(this, fmGreeter_form);
}

void TfrmGreeter::btnGreetClick(TObject* /*Sender*/) {
    lblGreeting->SetCaption("안녕하세요");
}

void fmGreeter_Initialize() {
    // Under the main window's "작업폼메뉴", with the calculator picture: the tool bar's only button.
    appshell::AppAdmin->RegisterView(classid<TfrmGreeter>(), "인사", 1, appshell::vkNormal, 3);
}

void fmGreeter_Finalize() {
    appshell::AppAdmin->UnregisterView(classid<TfrmGreeter>());
}

} // namespace greeter
