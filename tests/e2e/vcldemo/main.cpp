// A small program on the form-library layer alone: one window built from its description, with a
// label, an edit field, a default button, a panel, a list box and a radio group.
//
// What it does, for its whole-program test: the button adds the field's text to the list and
// prints "added: <text>"; the text "오류" makes the button's handler fail instead (the loop
// reports it and goes on); a radio button prints "color: <index>"; closing the window prints
// "closing" and the program ends with 0. With APPSHELL_VCLDEMO_FAIL_AT_START set, start-up fails
// and the last-chance handler ends the program with 1.
#include "fmDemo.form.h"
#include "formprogram.h"
#include "vcl/description.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/vclinit.h"

#include <cstdlib>
#include <exception>
#include <string>

using namespace vcl;

namespace {

using e2e::Say;

class TfrmDemo : public TForm {
    VCL_CLASS(TfrmDemo, TForm)
public:
    explicit TfrmDemo(TComponent* AOwner) : TForm(AOwner) { ReadComponent(this, fmDemo_form); }

    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TButton* Button1 = nullptr;
    TListBox* ListBox1 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;

    void Button1Click(TObject* /*Sender*/) {
        const std::string text = Edit1->Text();
        if (text == "오류")
            throw EConvertError("잘못된 이름: " + text);
        ListBox1->Items()->Add(text);
        Say("added: " + text);
        Edit1->SetText("");
    }

    void RadioGroup1Click(TObject* /*Sender*/) { Say("color: " + std::to_string(RadioGroup1->ItemIndex())); }

    void FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) { Say("closing"); }
};

} // namespace

VCL_PUBLISH(TfrmDemo) {
    p.Field("Panel1", &TfrmDemo::Panel1);
    p.Field("Label1", &TfrmDemo::Label1);
    p.Field("Edit1", &TfrmDemo::Edit1);
    p.Field("Button1", &TfrmDemo::Button1);
    p.Field("ListBox1", &TfrmDemo::ListBox1);
    p.Field("RadioGroup1", &TfrmDemo::RadioGroup1);
    p.Method<&TfrmDemo::Button1Click>("Button1Click");
    p.Method<&TfrmDemo::RadioGroup1Click>("RadioGroup1Click");
    p.Method<&TfrmDemo::FormClose>("FormClose");
}

int main(int argc, char** argv) {
    InitPlatform(argc, argv);
    int code = 0;
    try {
        Application->Initialize();
        if (std::getenv("APPSHELL_VCLDEMO_FAIL_AT_START") != nullptr)
            throw EClassNotFound("Class TfrmMissing not found");
        Application->CreateForm(classid<TfrmDemo>());
        Application->Run();
        Say("exit");
    } catch (...) {
        ShowLastChanceException(std::current_exception());
        code = 1;
    }
    // The exit procedure: the main window and all it owns go before the platform does.
    Application->DestroyComponents();
    DonePlatform();
    return code;
}
