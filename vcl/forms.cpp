// Forms: their published tables, their life, the focus inside them, the close procedure and the
// modal loop. The window a form shows in and its place on the screen are in forms_window.cpp.
#include "vcl/forms.h"

#include "vcl/actnlist.h"
#include "vcl/controls_p.h"
#include "vcl/forms_p.h"
#include "vcl/menus.h"
#include "vcl/qtbridge_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <exception>
#include <memory>
#include <vector>

namespace vcl {

const TIdentMap& ModalResultIdents() {
    static const TIdentMap map{"TModalResult",
                               {{"mrNone", mrNone},
                                {"mrOk", mrOk},
                                {"mrCancel", mrCancel},
                                {"mrAbort", mrAbort},
                                {"mrRetry", mrRetry},
                                {"mrIgnore", mrIgnore},
                                {"mrYes", mrYes},
                                {"mrNo", mrNo},
                                {"mrAll", mrAll},
                                {"mrNoToAll", mrNoToAll},
                                {"mrYesToAll", mrYesToAll}}};
    return map;
}

VCL_PUBLISH(TScrollingWinControl) {
    p.Property("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll);
}

VCL_PUBLISH(TCustomForm) {
    p.Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
    p.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
    p.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
    p.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
    p.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons);
    p.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition);
    p.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
    p.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle);
    p.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview);
    p.Property("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder);
    p.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    p.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    p.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
    p.Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
    p.Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled);
    p.Property("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult, &ModalResultIdents());
    p.Event("OnClose", &TCustomForm::OnClose);
    p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
    p.Event("OnCreate", &TCustomForm::OnCreate);
    p.Event("OnDestroy", &TCustomForm::OnDestroy);
    p.Event("OnShow", &TCustomForm::OnShow);
    p.Event("OnHide", &TCustomForm::OnHide);
    p.Event("OnActivate", &TCustomForm::OnActivate);
    p.Event("OnDeactivate", &TCustomForm::OnDeactivate);
    p.Event("OnKeyDown", &TCustomForm::OnKeyDown);
}
VCL_PUBLISH(TForm) {}

using detail::TControlAccess;
using detail::TFormAccess;

namespace {
// The widgets that take the focus for a control that takes none itself, the checked button first:
// the internal buttons of a composite control (a radio group), and with AWithControls the widgets
// of its child controls too.
std::vector<QWidget*> InnerFocus(QWidget* AWidget, bool AWithControls = false) {
    std::vector<QWidget*> inner;
    if (AWidget == nullptr || AWidget->focusPolicy() != Qt::NoFocus)
        return inner;
    for (QWidget* w : AWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool takes =
            AWithControls ? w->focusPolicy() != Qt::NoFocus
                          : detail::ControlOfWidget(w) == nullptr && (w->focusPolicy() & Qt::TabFocus) != 0;
        if (!takes || !w->isVisibleTo(AWidget))
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (button != nullptr && button->isChecked())
            inner.insert(inner.begin(), w);
        else
            inner.push_back(w);
    }
    return inner;
}

} // namespace

namespace detail {

TWinControl* FirstFocusable(const TWinControl* AParent) {
    for (TWinControl* c : AParent->TabList()) {
        if (!c->Visible() || !c->Enabled())
            continue;
        if ((c->TabStop() || !InnerFocus(TControlAccess::Peer(c)).empty()) && c->CanFocus())
            return c;
        if (TWinControl* inner = FirstFocusable(c))
            return inner;
    }
    return nullptr;
}

} // namespace detail

// --- TScrollingWinControl ----------------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {}

// --- TCustomForm -------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
    TControl::SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    // The platform's design size of a new form.
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
    Destroying();
    // A form destroyed inside its own modal loop: the loop looks again, sees it gone and ends.
    if (FModalLevel > 0)
        detail::TAppPrivate::WakeLoops();
    try {
        OnDestroy(this);
    } catch (...) {
        detail::ReportEscaped(std::current_exception());
    }
    // A menu of this form merged into another form's leaves that bar in one step now, rather than
    // item by item as the components go.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* menu = dyn_cast<TMainMenu>(Components(i)); menu != nullptr && menu->MergedInto() != nullptr)
            menu->MergedInto()->Unmerge(menu);
    if (FMenu != nullptr)
        FMenu->RemoveFreeNotification(this);
    if (FActiveControl != nullptr)
        FActiveControl->RemoveFreeNotification(this);
    FMenu = nullptr;
    FActiveControl = nullptr;
    TFormAccess::DetachMenuBar(this);
}

void TCustomForm::SetVisible(bool AVisible) {
    if (AVisible == Visible()) {
        if (AVisible && TControlAccess::Peer(this) == nullptr)
            PushVisible();
        return;
    }
    if (AVisible) {
        // OnShow, and what showing runs (focus handlers), may destroy the form.
        TComponentRef<TCustomForm> alive(this);
        DoShow();
        if (!alive)
            return;
        TScrollingWinControl::SetVisible(true);
        if (alive && TControlAccess::Peer(this) == nullptr)
            TControlAccess::NeedPeer(this);
    } else {
        TScrollingWinControl::SetVisible(false);
        DoHide();
    }
}

void TCustomForm::DoShow() {
    OnShow(this);
}

void TCustomForm::DoHide() {
    OnHide(this);
}

void TCustomForm::SetMenu(TMainMenu* AMenu) {
    if (AMenu == FMenu)
        return;
    if (FMenu != nullptr)
        FMenu->RemoveFreeNotification(this);
    TFormAccess::DetachMenuBar(this);
    FMenu = AMenu;
    if (FMenu != nullptr)
        FMenu->FreeNotification(this);
    TFormAccess::AttachMenuBar(this);
    Realign();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TScrollingWinControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FMenu) {
        TFormAccess::DetachMenuBar(this);
        FMenu = nullptr;
        if (!IsDestroying())
            Realign();
    }
    if (AComponent == FActiveControl)
        FActiveControl = nullptr;
}

void TCustomForm::SetActiveControl(TWinControl* AControl) {
    if (AControl == FActiveControl)
        return;
    if (AControl != nullptr && !IsLoading()) {
        if (AControl == this || GetParentForm(AControl, false) == nullptr || !ContainsControl(AControl) ||
            (Visible() && !AControl->CanFocus()))
            throw EInvalidOperation("Cannot focus a disabled or invisible window");
    }
    if (FActiveControl != nullptr)
        FActiveControl->RemoveFreeNotification(this);
    FActiveControl = AControl;
    if (FActiveControl != nullptr)
        FActiveControl->FreeNotification(this);
    if (FActiveControl != nullptr && !IsLoading() && Visible())
        detail::FocusFromProgram(TControlAccess::NeedPeer(FActiveControl));
}

void TCustomForm::FocusControl(TWinControl* AControl) {
    if (!AControl->CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (FActiveControl != AControl) {
        if (FActiveControl != nullptr)
            FActiveControl->RemoveFreeNotification(this);
        FActiveControl = AControl;
        FActiveControl->FreeNotification(this);
    }
    if (QWidget* w = TControlAccess::NeedPeer(AControl)) {
        if (const std::vector<QWidget*> inner = InnerFocus(w, true); !inner.empty())
            w = inner.front();
        detail::FocusFromProgram(w);
    }
}

void TCustomForm::DefocusControl(TWinControl* AControl, bool ARemoving) {
    if (FActiveControl == nullptr || !AControl->ContainsControl(FActiveControl))
        return;
    FActiveControl->RemoveFreeNotification(this);
    FActiveControl = nullptr;
    (void)ARemoving;
}

void TCustomForm::SetFocus() {
    if (!Visible() || !Enabled())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    QWidget* window = TControlAccess::NeedPeer(this);
    if (window != nullptr && window->isWindow())
        detail::BringToFront(window);
    TWinControl* target = FActiveControl != nullptr && FActiveControl->CanFocus()
                              ? FActiveControl
                              : detail::FirstFocusable(this);
    if (target != nullptr) {
        FocusControl(target);
    } else if (window != nullptr) {
        // The form itself, for its keys; not a stop of Tab, nor taken by a click on its background.
        detail::FocusFromProgram(TControlAccess::ExistingClientWidget(this));
    }
}

void TCustomForm::SetModalResult(TModalResult AResult) {
    FModalResult = AResult;
    if (AResult != mrNone && FModalLevel > 0)
        detail::TAppPrivate::WakeLoops();
}

void TCustomForm::Loaded() {
    TScrollingWinControl::Loaded();
    // Bounds were designed at PixelsPerInch; scale them to the screen's density.
    const QScreen* screen = qApp != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    if (FScaled && screen != nullptr) {
        const int dpi = qRound(screen->logicalDotsPerInch());
        if (dpi > 0 && FPixelsPerInch > 0 && dpi != FPixelsPerInch) {
            ChangeScale(dpi, FPixelsPerInch);
            FPixelsPerInch = dpi;
        }
    }
    OnCreate(this);
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& AAction) {
    OnClose(this, AAction);
}

void TCustomForm::Close() {
    // A modal form ends through its loop, which asks CloseQuery and OnClose.
    if (FModalLevel > 0) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        SetVisible(false);
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

namespace {
// Deletes AForm once the events being handled now are done, unless it has gone by then.
void PostDeletion(TCustomForm* AForm) {
    auto ref = std::make_shared<TComponentRef<TCustomForm>>(AForm);
    Application->Post([ref] { delete ref->Get(); });
}
} // namespace

void TCustomForm::Release() {
    if (FReleasing || Application == nullptr)
        return;
    FReleasing = true;
    // A modal form's loop ends first; ShowModal posts the deletion once the form is hidden, so
    // that the loop never runs on a form that is gone.
    if (FModalLevel > 0) {
        detail::TAppPrivate::WakeLoops();
        return;
    }
    PostDeletion(this);
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || FModalLevel > 0 || Parent() != nullptr)
        throw EInvalidOperation("Cannot make a visible window modal");
    if (Application == nullptr)
        throw EInvalidOperation("No application object");
    detail::TAppPrivate& app = *Application->FPrivate;
    FModalResult = mrNone;
    QWidget* window = TControlAccess::NeedPeer(this);
    QPointer<QWidget> interrupted = detail::InterruptedWindow(window);
    if (window != nullptr) {
        window->setWindowModality(Qt::ApplicationModal);
        detail::SetTransientParent(window, interrupted);
    }
    ++FModalLevel;
    ++app.ModalLevel;
    // What runs inside the loop (posted work, a handler, the close procedure) may destroy the form:
    // once anything has run, the form is reached through this reference only.
    TComponentRef<TCustomForm> self(this);
    // Whatever way the loop ends (a result, a quit request, an exception from a close handler, the
    // form destroyed), the form is hidden and the other windows work again.
    struct TRestore {
        TComponentRef<TCustomForm>& Form;
        detail::TAppPrivate& App;
        QPointer<QWidget> Previous; // the window the form was shown over gets the activation back
        ~TRestore() {
            --App.ModalLevel;
            if (TCustomForm* form = Form.Get()) {
                --form->FModalLevel;
                detail::Guarded([form] { form->SetVisible(false); });
            }
            // OnHide may have destroyed it as well.
            TCustomForm* form = Form.Get();
            if (form != nullptr) {
                if (QWidget* w = TControlAccess::Peer(form)) {
                    w->setWindowModality(Qt::NonModal);
                    detail::SetTransientParent(w, nullptr);
                }
                if (form->FReleasing)
                    PostDeletion(form);
            }
            if (Previous != nullptr && Previous->isVisible() &&
                (form == nullptr || Previous != TControlAccess::Peer(form)))
                detail::BringToFront(Previous);
        }
    } restore{self, app, interrupted};
    Show();
    while (true) {
        TCustomForm* form = self.Get();
        if (form == nullptr)
            return mrCancel;
        if (app.Terminated) {
            form->FModalResult = mrCancel;
            return mrCancel;
        }
        if (form->FReleasing) {
            // No close procedure: the form goes whatever it would say. A result set already stays.
            if (form->FModalResult == mrNone)
                form->FModalResult = mrCancel;
            return form->FModalResult;
        }
        if (form->FModalResult != mrNone) {
            // The platform's end of a modal form: the close query and OnClose may keep it open.
            TCloseAction action = caNone;
            if (form->CloseQuery() && self) {
                action = caHide;
                form->DoClose(action);
            }
            if (!self)
                return mrCancel;
            if (action == caNone) {
                form->FModalResult = mrNone;
                continue;
            }
            // caFree: the form goes once it is hidden.
            if (action == caFree)
                form->FReleasing = true;
            return form->FModalResult;
        }
        app.RunLoopOnce();
    }
}

bool TCustomForm::IsShortCut(TShortCut AShortCut) {
    if (AShortCut == 0)
        return false;
    if (FMenu != nullptr && FMenu->IsShortCut(AShortCut))
        return true;
    for (int i = 0; i < ComponentCount(); ++i) {
        if (auto* list = dyn_cast<TCustomActionList>(Components(i)))
            if (list->IsShortCut(AShortCut))
                return true;
    }
    return false;
}

// --- TForm -------------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

} // namespace vcl
