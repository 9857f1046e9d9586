/*
 * Keeps the state of a command in one action and passes each change to the clients that show it. A
 * setter stores the new value and calls Change, which tells the client of every link; in the other
 * direction a click through a link or a shortcut through the action list ends in Execute, which
 * runs OnExecute. Two relations are stored on both sides and must change together: a link's
 * FAction with the action's FLinks, and an action's FActionList with the list's FActions. The
 * destructors undo both, so neither side keeps a pointer to the other.
 */
#include "vcl/actnlist.h"

#include "vcl/menus.h"

#include <algorithm>

namespace vcl {

VCL_PUBLISH(TBasicAction) {
    p.Event("OnExecute", &TBasicAction::OnExecute);
}
// An empty table publishes nothing at this level; TAction below publishes the accessors it
// inherits from TCustomAction.
VCL_PUBLISH(TContainedAction) {}
VCL_PUBLISH(TCustomAction) {}
VCL_PUBLISH(TAction) {
    p.Property("Caption", &TAction::Caption, &TAction::SetCaption);
    p.Property("Checked", &TAction::Checked, &TAction::SetChecked);
    p.Property("Enabled", &TAction::Enabled, &TAction::SetEnabled);
    p.Property("Hint", &TAction::Hint, &TAction::SetHint);
    p.Property("ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex);
    p.Property("ShortCut", &TAction::ShortCut, &TAction::SetShortCut, &ShortCutTexts());
    p.Property("Visible", &TAction::Visible, &TAction::SetVisible);
}
VCL_PUBLISH(TCustomActionList) {}
VCL_PUBLISH(TActionList) {
    p.Property("Images", &TActionList::Images, &TActionList::SetImages);
}

// --- TActionLink ---------------------------------------------------------------------------------

void TActionLink::SetAction(TBasicAction* AAction) {
    // Setting the same action again must not move the link to the end of FLinks or send the client
    // the whole state once more.
    if (AAction == FAction)
        return;
    if (FAction != nullptr)
        std::erase(FAction->FLinks, this);
    FAction = AAction;
    if (FAction == nullptr)
        return;
    FAction->FLinks.push_back(this);
    // Only a TCustomAction has state to show. A plain TBasicAction is linked all the same, but its
    // client is told nothing here.
    if (auto* custom = dyn_cast<TCustomAction>(FAction))
        FClient->ActionChanged(*custom, TActionChange::All);
}

bool TActionLink::Execute() {
    return FAction != nullptr && FAction->Execute();
}

// True means that the action has a handler, not that the handler ran: the result of Execute is
// dropped. No member is read after the call, so the handler may destroy this link.
bool TActionLink::DispatchClick() {
    if (FAction == nullptr || !FAction->OnExecute.Assigned())
        return false;
    FAction->Execute();
    return true;
}

// --- TBasicAction --------------------------------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
    Destroying();
    // Before the component's own free notifications: by then the action's state is gone.
    while (!FLinks.empty()) {
        // The link is taken off and cleared before its client hears of it, so a client that
        // answers with SetAction(nullptr) returns at once. The loop looks at FLinks afresh each
        // time, which lets a client drop other links too.
        TActionLink* link = FLinks.back();
        FLinks.pop_back();
        link->FAction = nullptr;
        link->FClient->ActionRemoved();
    }
}

bool TBasicAction::Execute() {
    if (!OnExecute.Assigned())
        return false;
    OnExecute(this);
    return true;
}

void TBasicAction::Change(TActionChange AWhat) {
    auto* self = dyn_cast<TCustomAction>(this);
    if (self == nullptr)
        return;
    // A client may unlink itself (or others) while it is told.
    const std::vector<TActionLink*> links = FLinks;
    // With links A, B and C, if A's client unlinks B, the copy still holds B but FLinks does not,
    // so B is skipped without being dereferenced. A link added meanwhile is not in the copy;
    // SetAction has already sent it everything.
    for (TActionLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->FClient->ActionChanged(*self, AWhat);
}

// --- TContainedAction ----------------------------------------------------------------------------

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TContainedAction::~TContainedAction() {
    Destroying();
    SetActionList(nullptr);
}

// RemoveAction clears FActionList before AddAction sets it, so an action is in one list at most.
// Null just takes it out.
void TContainedAction::SetActionList(TCustomActionList* AList) {
    if (AList == FActionList)
        return;
    if (FActionList != nullptr)
        FActionList->RemoveAction(this);
    if (AList != nullptr)
        AList->AddAction(this);
}

// The position shifts when an earlier action leaves: with three actions, removing the first turns
// index 2 into 1.
int TContainedAction::Index() const {
    if (FActionList == nullptr)
        return -1;
    const auto& list = FActionList->FActions;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TContainedAction::GetParentComponent() const {
    return FActionList;
}

// An action list as parent means joining that list; any other parent is left to the base class.
void TContainedAction::SetParentComponent(TComponent* AParent) {
    if (auto* list = dyn_cast<TCustomActionList>(AParent)) {
        SetActionList(list);
        return;
    }
    TBasicAction::SetParentComponent(AParent);
}

// --- TCustomAction -------------------------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

// As in the setters below, the field is stored before Change, so clients read the new value, and a
// client that writes the same value back stops at the comparison.
void TCustomAction::SetCaption(const std::string& ACaption) {
    if (ACaption == FCaption)
        return;
    FCaption = ACaption;
    Change(TActionChange::Caption);
}

void TCustomAction::SetHint(const std::string& AHint) {
    if (AHint == FHint)
        return;
    FHint = AHint;
    Change(TActionChange::Hint);
}

void TCustomAction::SetImageIndex(int AImageIndex) {
    if (AImageIndex == FImageIndex)
        return;
    FImageIndex = AImageIndex;
    Change(TActionChange::ImageIndex);
}

void TCustomAction::SetEnabled(bool AEnabled) {
    if (AEnabled == FEnabled)
        return;
    FEnabled = AEnabled;
    Change(TActionChange::Enabled);
}

void TCustomAction::SetChecked(bool AChecked) {
    if (AChecked == FChecked)
        return;
    FChecked = AChecked;
    Change(TActionChange::Checked);
}

void TCustomAction::SetVisible(bool AVisible) {
    if (AVisible == FVisible)
        return;
    FVisible = AVisible;
    Change(TActionChange::Visible);
}

void TCustomAction::SetShortCut(TShortCut AShortCut) {
    if (AShortCut == FShortCut)
        return;
    FShortCut = AShortCut;
    Change(TActionChange::ShortCut);
}

// A disabled action returns false without running its handler, and so does an enabled one with no
// handler.
bool TCustomAction::Execute() {
    return FEnabled && TContainedAction::Execute();
}

TAction::TAction(TComponent* AOwner) : TCustomAction(AOwner) {}

// --- TCustomActionList ---------------------------------------------------------------------------

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList() {
    // The loop below ends because each action's destructor calls SetActionList(nullptr), which
    // erases it from FActions.
    Destroying();
    // The list's actions are destroyed whoever owns them; each leaves the list as it goes.
    while (!FActions.empty())
        delete FActions.back();
    SetImages(nullptr);
}

TContainedAction* TCustomActionList::Actions(int Index) const {
    // Checked before the cast, which would turn -1 into a huge index.
    if (Index < 0 || Index >= ActionCount())
        RaiseListIndexError(Index);
    return FActions[static_cast<std::size_t>(Index)];
}

// Neither looks for a duplicate nor leaves an earlier list; SetActionList does both first.
void TCustomActionList::AddAction(TContainedAction* AAction) {
    FActions.push_back(AAction);
    AAction->FActionList = this;
}

void TCustomActionList::RemoveAction(TContainedAction* AAction) {
    std::erase(FActions, AAction);
    AAction->FActionList = nullptr;
}

void TCustomActionList::SetImages(TCustomImageList* AImages) {
    // The action list follows no change of the pictures; it only forgets a list that goes.
    LinkImages(*this, FImages, nullptr, AImages);
}

bool TCustomActionList::IsShortCut(TShortCut AShortCut) {
    // Otherwise a key without a shortcut would match an action whose ShortCut is scNone.
    if (AShortCut == scNone)
        return false;
    // A disabled action does not block its shortcut: if two share one and the first is disabled,
    // the second runs. Visible is not asked.
    for (TContainedAction* action : FActions) {
        auto* custom = dyn_cast<TCustomAction>(action);
        if (custom == nullptr || custom->ShortCut() != AShortCut || !custom->Enabled())
            continue;
        // Executing may destroy this list (and the action): nothing of either is touched after.
        custom->Execute();
        // The shortcut counts as handled even if the action has no OnExecute.
        return true;
    }
    return false;
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    ImagesRemoved(FImages, AComponent, Operation);
}

TActionList::TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}

} // namespace vcl
