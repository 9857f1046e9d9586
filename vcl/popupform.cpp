#include "vcl/popupform.h"

#include "vcl/controls_p.h"
#include "vcl/qtbridge_p.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vcl {

VCL_PUBLISH(TPopupForm) {}

namespace {

// Lives on the popup's window (a child object of it): keeps the window above its parent form
// each time it shows, and closes the form once it has lost the activation.
class TPopupWatch final : public QObject {
public:
    explicit TPopupWatch(QWidget* AWindow) : QObject(AWindow) { AWindow->installEventFilter(this); }

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        auto* window = static_cast<QWidget*>(parent());
        if (AWatched != window)
            return false;
        if (AEvent->type() == QEvent::Show)
            detail::Guarded([window] { StayAbove(window); });
        else if (AEvent->type() == QEvent::WindowDeactivate)
            // Not inside the window's own deactivation: once it is over, and if the window has not
            // been activated again meanwhile.
            QMetaObject::invokeMethod(
                this,
                [w = QPointer<QWidget>(window)] {
                    detail::Guarded([&] {
                        if (w == nullptr || !w->isVisible() || w->isActiveWindow())
                            return;
                        if (auto* form = dyn_cast<TPopupForm>(detail::ControlOfWidget(w)))
                            form->Close();
                    });
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    static void StayAbove(QWidget* AWindow) {
        const auto* form = dyn_cast<TPopupForm>(detail::ControlOfWidget(AWindow));
        if (form == nullptr)
            return;
        TCustomForm* over = form->PopupParent();
        if (over == nullptr && Application != nullptr)
            over = Application->MainForm();
        QWidget* overWindow = over != nullptr && over != form ? detail::TControlAccess::Peer(over) : nullptr;
        if (overWindow != nullptr)
            overWindow = overWindow->window();
        if (overWindow == nullptr || overWindow->windowHandle() == nullptr)
            return;
        AWindow->winId();
        if (QWindow* own = AWindow->windowHandle())
            own->setTransientParent(overWindow->windowHandle());
    }
};

} // namespace

TPopupForm::TPopupForm(TComponent* AOwner) : TCustomForm(AOwner) {
    SetBorderStyle(bsNone);
}

TPopupForm::~TPopupForm() {
    SetPopupParent(nullptr);
}

void TPopupForm::SetPopupParent(TCustomForm* AForm) {
    if (AForm == FPopupParent)
        return;
    if (FPopupParent != nullptr)
        FPopupParent->RemoveFreeNotification(this);
    FPopupParent = AForm;
    if (FPopupParent != nullptr)
        FPopupParent->FreeNotification(this);
}

void TPopupForm::InitPeer() {
    TCustomForm::InitPeer();
    QWidget* window = detail::TControlAccess::Peer(this);
    if (window == nullptr || !window->isWindow())
        return;
    // A tool window: the window manager keeps it above the window it belongs to and lists it
    // nowhere of its own.
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    new TPopupWatch(window);
}

void TPopupForm::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupParent)
        FPopupParent = nullptr;
}

} // namespace vcl
