// The dialog that the form tests show, modally and not: an edit field, a default OK button, a
// second button with a result of its own, and a button whose Cancel flag a test may set.
#pragma once

#include "vcl/classes.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vcltest {

class TDialog : public vcl::TForm {
public:
    explicit TDialog(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
        SetBounds(100, 100, 320, 200);
        Edit1 = Add<vcl::TEdit>(8, 8);
        Ok = Add<vcl::TButton>(8, 40);
        Ok->SetCaption("확인");
        Ok->SetDefault(true);
        Ok->SetModalResult(vcl::mrOk);
        Retry = Add<vcl::TButton>(90, 40);
        Retry->SetModalResult(vcl::mrRetry);
        Quit = Add<vcl::TButton>(170, 40);
        Quit->SetModalResult(vcl::mrAbort);
        Ok->OnClick = vcl::TNotifyEvent::Bind<&TDialog::Clicked>(this);
        Retry->OnClick = vcl::TNotifyEvent::Bind<&TDialog::Clicked>(this);
        Quit->OnClick = vcl::TNotifyEvent::Bind<&TDialog::Clicked>(this);
    }

    template <class T>
    T* Add(int ALeft, int ATop) {
        auto* c = new T(this);
        c->SetParent(this);
        c->SetLeft(ALeft);
        c->SetTop(ATop);
        return c;
    }

    void Clicked(vcl::TObject* Sender) {
        Clicks.push_back(static_cast<vcl::TComponent*>(Sender));
        ResultSeenByHandler = ModalResult();
    }

    vcl::TEdit* Edit1;
    vcl::TButton* Ok;
    vcl::TButton* Retry;
    vcl::TButton* Quit;
    std::vector<vcl::TComponent*> Clicks;
    vcl::TModalResult ResultSeenByHandler = -1;
};

// Runs AWork inside the dialog's modal loop once its window is active (keys go to the focused
// control then, as they do for a person), then ends the loop with mrIgnore if it still runs.
inline vcl::TModalResult RunModal(TDialog& ADialog, std::function<void()> AWork) {
    auto dialog = std::make_shared<vcl::TComponentRef<TDialog>>(&ADialog);
    auto step = std::make_shared<std::function<void()>>();
    *step = [dialog, step, AWork = std::move(AWork)] {
        TDialog* d = dialog->Get();
        if (d == nullptr || !d->Modal())
            return;
        if (!d->Active()) {
            vcl::Application->Post(*step); // once more, after the window system's events
            return;
        }
        AWork();
        vcl::Application->Post([dialog] {
            if (dialog->Get() != nullptr && dialog->Get()->Modal())
                dialog->Get()->SetModalResult(vcl::mrIgnore);
        });
    };
    vcl::Application->Post([step] {
        (*step)();
        *step = nullptr; // breaks the cycle once it has run
    });
    return ADialog.ShowModal();
}

} // namespace vcltest
