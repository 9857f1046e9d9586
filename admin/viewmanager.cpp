#include "admin/viewmanager.h"

#include "vcl/actnlist.h"
#include "vcl/forms.h"
#include "vcl/menus.h"

#include <memory>

namespace appshell {

using namespace vcl;

VCL_PUBLISH(TViewManager) {}

namespace {
// A new, hidden instance of the form class registered under AClassName, owned by nobody.
std::unique_ptr<TCustomForm> CreateView(const std::string& AClassName) {
    TClass cls = FindClass(AClassName);
    if (!cls->InheritsFrom(classid<TCustomForm>()))
        throw EInvalidOperation(Format("%s is not a form class", cls->ClassName()));
    return std::unique_ptr<TCustomForm>(static_cast<TCustomForm*>(cls->Create(nullptr)));
}
} // namespace

TViewManager::TViewManager(TComponent* AActionListOwner) : FActionListOwner(AActionListOwner) {}

TViewManager::~TViewManager() {
    // The view's own handlers run here; what they raise is reported, since a destructor cannot
    // pass it on.
    try {
        (void)CloseActiveView();
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
    // A view that refused (or failed) stays open; the main window, its parent, destroys it with
    // itself.
    (void)FActiveView.Disown();
    FActionList.Reset();
}

bool TViewManager::CloseActiveView() {
    if (TCustomForm* view = FActiveView.Get()) {
        if (!view->CloseQuery())
            return false;
        // The view's own close handler runs, but the close action it leaves is not looked at: the
        // view goes in any case. caHide is what the form's own close procedure would start with.
        const TCloseEvent onClose{GetMethodProp(view, "OnClose")};
        if (onClose.Assigned()) {
            TCloseAction action = caHide;
            onClose(view, action);
        }
    }
    // Cleared before the view is destroyed, so that whatever runs during its destruction finds no
    // open view. Destroying it takes its merged menu and its moved actions with it.
    FActiveView.Reset();
    if (TAction* action = FLaunchAction.Get())
        action->SetEnabled(true);
    return true;
}

void TViewManager::OpenView(TViewInfo* AViewInfo, TWinControl* AParent, TObject* Sender) {
    if (!FActionList) {
        TComponent* owner = FActionListOwner ? FActionListOwner.Get() : Application->MainForm();
        FActionList.Reset(new TActionList(owner));
    }
    switch (AViewInfo->ViewKind) {
    case vkNormal:
        OpenNormalView(AViewInfo, AParent, Sender);
        break;
    case vkModal:
        OpenModalView(AViewInfo);
        break;
    default:
        break; // an unknown kind opens nothing
    }
}

// True when ASender is AView or one of the components it owns, directly or further down.
bool TViewManager::OwnedByView(const TObject* ASender, const TComponent* AView) {
    if (AView == nullptr)
        return false;
    for (auto* c = dyn_cast<TComponent>(ASender); c != nullptr; c = c->Owner())
        if (c == AView)
            return true;
    return false;
}

void TViewManager::OpenNormalView(TViewInfo* AViewInfo, TWinControl* AParent, TObject* Sender) {
    // A sender that the open view owns is destroyed with it by the close below; it is looked at
    // now, while it exists, and counts as no action.
    // Held as a self-clearing reference: closing the open view runs its handlers, which might
    // destroy the action some other way.
    TComponentRef<TAction> launchAction(OwnedByView(Sender, FActiveView.Get()) ? nullptr
                                                                               : dyn_cast<TAction>(Sender));
    if (!CloseActiveView())
        return;

    FActiveView = CreateView(AViewInfo->FormClassName);
    TCustomForm* view = FActiveView.Get();

    FLaunchAction = launchAction.Get();
    if (TAction* action = launchAction.Get())
        action->SetEnabled(false);

    TCustomForm* mainForm = Application->MainForm();
    mainForm->SetCaption(Application->Title() + "-" + AViewInfo->Caption);
    if (mainForm->Menu() != nullptr && view->Menu() != nullptr)
        mainForm->Menu()->Merge(view->Menu());

    view->SetBorderStyle(bsNone);
    view->SetAlign(alClient);
    if (AParent != nullptr)
        view->SetParent(AParent);

    for (int i = 0; i < view->ComponentCount(); ++i)
        if (auto* viewAction = dyn_cast<TAction>(view->Components(i)))
            viewAction->SetActionList(FActionList.Get());

    view->Show();
    view->SetFocus();
}

void TViewManager::OpenModalView(TViewInfo* AViewInfo) {
    std::unique_ptr<TCustomForm> dialog = CreateView(AViewInfo->FormClassName);
    const TCustomForm* mainForm = Application->MainForm();
    // Integer halves truncate toward zero, also for a dialog larger than the main window.
    dialog->SetLeft(mainForm->Left() + (mainForm->Width() - dialog->Width()) / 2);
    dialog->SetTop(mainForm->Top() + (mainForm->Height() - dialog->Height()) / 2);
    dialog->SetBorderIcons(TBorderIcons{biSystemMenu});
    dialog->SetBorderStyle(bsDialog);
    dialog->SetCaption(AViewInfo->Caption);
    (void)dialog->ShowModal();
}

} // namespace appshell
