// A form that floats over another as a finder or a picker does: a borderless window that stays
// above its parent form, has no place of its own in the task bar, and closes (through the close
// procedure) as soon as another window takes the activation from it.
#pragma once

#include "vcl/forms.h"

namespace vcl {

class TPopupForm : public TCustomForm {
    VCL_CLASS(TPopupForm, TCustomForm)
public:
    // Created hidden, without a border (BorderStyle stays bsNone). AOwner (may be null) owns it.
    explicit TPopupForm(TComponent* AOwner);
    ~TPopupForm() override;

    // The form it floats over: not owned, cleared when it goes; null stands for the
    // application's main form.
    [[nodiscard]] TCustomForm* PopupParent() const { return FPopupParent; }
    void SetPopupParent(TCustomForm* AForm);

protected:
    void InitPeer() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomForm* FPopupParent = nullptr;
};

} // namespace vcl
