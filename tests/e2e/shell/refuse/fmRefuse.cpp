/*
 * Implements a form whose answer to a close query is steered by two buttons, and registers it as a
 * view with AppAdmin. The clicks only set flags; RefuseCloseQuery reads them the next time the
 * form is asked, and a pending throw wins over the permission to close. Each step prints a line,
 * so the output shows the order of events.
 */
#include "fmRefuse.h"

#include "admin/zylAppAdmin.h"
#include "vcl/stdctrls.h"
#include "vcl/sysutils.h"

#include <cstdio>

namespace appshell::e2e {

using namespace vcl;

VCL_PUBLISH(TfrmRefuse) {
    p.Field("btnAllow", &TfrmRefuse::btnAllow);
    p.Field("btnThrow", &TfrmRefuse::btnThrow);
    p.Method<&TfrmRefuse::AllowClick>("AllowClick");
    p.Method<&TfrmRefuse::ThrowClick>("ThrowClick");
    p.Method<&TfrmRefuse::RefuseCloseQuery>("RefuseCloseQuery");
}

namespace {
// One line per event, flushed at once: the test reads the output while the program runs.
void Say(const std::string& ALine) {
    std::fputs((ALine + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The form is both owner and parent of the button. With a width of 120, the lefts 16 and 152 leave
// a gap of 16 between the two buttons.
TButton* MakeButton(TfrmRefuse* AForm, const char* AName, const char* ACaption, int ALeft) {
    auto* button = new TButton(AForm);
    button->SetName(AName);
    button->SetParent(AForm);
    button->SetBounds(ALeft, 16, 120, 25);
    button->SetCaption(ACaption);
    return button;
}
} // namespace

TfrmRefuse::TfrmRefuse(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("frmRefuse");
    SetBounds(300, 200, 500, 300);
    btnAllow = MakeButton(this, "btnAllow", "닫기 허용", 16);
    btnAllow->OnClick = TNotifyEvent::Bind<&TfrmRefuse::AllowClick>(this);
    btnThrow = MakeButton(this, "btnThrow", "예외", 152);
    btnThrow->OnClick = TNotifyEvent::Bind<&TfrmRefuse::ThrowClick>(this);
    OnCloseQuery = TCloseQueryEvent::Bind<&TfrmRefuse::RefuseCloseQuery>(this);
    Say("view opened");
}

TfrmRefuse::~TfrmRefuse() {
    Say("view destroyed");
}

// Does not close the form itself, and nothing sets the flag back, so later queries agree too.
void TfrmRefuse::AllowClick(TObject* /*Sender*/) {
    FAllow = true;
    Say("closing allowed");
}

void TfrmRefuse::ThrowClick(TObject* /*Sender*/) {
    FThrow = true;
    Say("next close query throws");
}

// The count goes up before the throw, so a failing query is numbered as well: after one click on
// btnThrow the output is "close query 1: throws", then "close query 2: refuses".
void TfrmRefuse::RefuseCloseQuery(TObject* /*Sender*/, bool& CanClose) {
    ++FAsked;
    if (FThrow) {
        // Cleared before the throw, which leaves the function, so just one query fails per click.
        FThrow = false;
        Say(Format("close query %d: throws", FAsked));
        throw Exception("close query failed on purpose");
    }
    CanClose = FAllow;
    Say(Format("close query %d: %s", FAsked, FAllow ? "agrees" : "refuses"));
}

void fmRefuse_Initialize() {
    AppAdmin->RegisterView(classid<TfrmRefuse>(), "닫기 거부 작업폼", 1, vkNormal, 3);
}
void fmRefuse_Finalize() {
    AppAdmin->UnregisterView(classid<TfrmRefuse>());
}

} // namespace appshell::e2e
