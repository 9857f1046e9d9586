// The application's hint (the application unit): what the control or menu item under the pointer
// or the keyboard says, shown in the status bars that ask for it.
#include "vcl/comctrls.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/hints_p.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QStatusTipEvent>
#include <QWidget>

namespace vcl {

namespace {
// The status bar with AutoHint that takes the hint, in AControl or below it.
bool HintInStatusBars(TControl* AControl, const std::string& AHint) {
    if (auto* bar = dyn_cast<TStatusBar>(AControl); bar != nullptr && bar->ExecuteHint(AHint))
        return true;
    if (auto* wc = dyn_cast<TWinControl>(AControl))
        for (int i = 0; i < wc->ControlCount(); ++i)
            if (HintInStatusBars(wc->Controls(i), AHint))
                return true;
    return false;
}
} // namespace

void TApplication::SetHint(const std::string& AHint) {
    if (AHint == FHint)
        return;
    FHint = AHint;
    if (OnHint.Assigned()) {
        OnHint(this);
        return;
    }
    // The active window's form first, then the main form.
    TCustomForm* active = GetParentForm(detail::FindControl(QApplication::activeWindow()), true);
    if (active != nullptr && HintInStatusBars(active, AHint))
        return;
    if (FMainForm != nullptr && FMainForm != active)
        HintInStatusBars(FMainForm, AHint);
}

namespace detail {

bool THintTracker::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (Application == nullptr)
        return false;
    // The filter sees every event of the program: the others leave at once.
    switch (AEvent->type()) {
    case QEvent::StatusTip:
    case QEvent::Enter:
    case QEvent::FocusIn:
    case QEvent::Leave:
    case QEvent::Hide:
        break;
    default:
        return false;
    }
    Guarded([&] {
        // Qt delivers the event once the filter is done: an OnHint that destroys a form leaves its
        // widgets for Qt until then.
        TQtClickScope scope;
        if (AEvent->type() == QEvent::StatusTip) {
            // A menu item highlighted, by the pointer or the keyboard ("" when none is). Qt sends it
            // to the widget that opened the menu, or to the item's owner, and hands it on up the
            // parents, the same tip each time.
            Application->SetHint(GetLongHint(static_cast<QStatusTipEvent*>(AEvent)->tip().toStdString()));
            return;
        }
        if (!AWatched->isWidgetType())
            return;
        auto* widget = static_cast<QWidget*>(AWatched);
        switch (AEvent->type()) {
        case QEvent::Enter:
            Entered(widget);
            break;
        case QEvent::FocusIn:
            if (widget == QApplication::focusWidget())
                Entered(widget);
            break;
        case QEvent::Leave:
            Left(widget);
            break;
        case QEvent::Hide:
            if (qobject_cast<QMenu*>(widget) != nullptr && QApplication::activePopupWidget() == nullptr)
                Application->SetHint(std::string());
            break;
        default:
            break;
        }
    });
    return false;
}

void THintTracker::Entered(QWidget* AWidget) {
    FBackTo = nullptr;
    const TControl* control = FindControl(AWidget);
    if (control == nullptr)
        return; // a window of Qt's own (a message box)
    std::string hint;
    for (const TControl* c = control; c != nullptr; c = c->Parent())
        if (!c->Hint().empty()) {
            hint = GetLongHint(c->Hint());
            break;
        }
    Application->SetHint(hint);
}

// Leaving a window leaves every control. Leaving a child for its parent, Qt tells only of the
// leaving; entering a sibling it tells of the entering next, before it goes back to its loop.
void THintTracker::Left(QWidget* AWidget) {
    if (AWidget->isWindow()) {
        FBackTo = nullptr;
        if (FindControl(AWidget) != nullptr)
            Application->SetHint(std::string());
        return;
    }
    FBackTo = AWidget->parentWidget();
    if (FBackQueued)
        return;
    FBackQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FBackQueued = false;
            Guarded([this] {
                if (QWidget* back = FBackTo.data())
                    Entered(back);
            });
        },
        Qt::QueuedConnection);
}

} // namespace detail
} // namespace vcl
