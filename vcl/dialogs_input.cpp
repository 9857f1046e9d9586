// Input queries (the dialogs unit's one-line question), made of the layer's own form and controls.
#include "vcl/controls_p.h"
#include "vcl/dialogs.h"
#include "vcl/forms_p.h"
#include "vcl/stdctrls.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace vcl {

bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& AValue) {
    if (qApp == nullptr || Application == nullptr)
        throw EInvalidOperation("No application object");
    // The form it interrupts; the query shows in its middle.
    const TCustomForm* over = GetParentForm(detail::FindControl(detail::InterruptedWindow()), true);
    if (over == nullptr)
        over = Application->MainForm();

    const auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption(ACaption);
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons(TBorderIcons{biSystemMenu});
    auto* prompt = new TLabel(form.get());
    prompt->SetParent(form.get());
    prompt->SetCaption(APrompt);
    prompt->SetBounds(8, 10, prompt->Width(), prompt->Height());
    const int width = std::max(300, prompt->Width() + 16);
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(8, prompt->Top() + prompt->Height() + 6, width - 16, 21);
    edit->SetText(AValue);
    prompt->SetFocusControl(edit);
    const int buttonsTop = edit->Top() + edit->Height() + 12;
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetCaption("확인");
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    ok->SetBounds(width - 8 - 75 - 6 - 75, buttonsTop, 75, 25);
    auto* cancel = new TButton(form.get());
    cancel->SetParent(form.get());
    cancel->SetCaption("취소");
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    cancel->SetBounds(width - 8 - 75, buttonsTop, 75, 25);
    form->SetClientWidth(width);
    form->SetClientHeight(buttonsTop + 25 + 8);
    if (over != nullptr && over->Visible())
        form->SetBounds(over->Left() + (over->Width() - form->Width()) / 2,
                        over->Top() + (over->Height() - form->Height()) / 2, form->Width(), form->Height());
    else
        form->SetPosition(poScreenCenter);
    // The field is the first control: the keyboard starts there, its text selected.

    if (form->ShowModal() != mrOk)
        return false;
    AValue = edit->Text();
    return true;
}

std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault) {
    std::string value = ADefault;
    return InputQuery(ACaption, APrompt, value) ? value : ADefault;
}

} // namespace vcl
