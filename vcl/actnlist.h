// Actions and action lists. An action is one command with its caption, hint, image, enabled and
// checked state, shortcut and execute handler; the menu items and tool buttons linked to it show
// that state and follow every change of it.
#pragma once

#include "vcl/classes.h"
#include "vcl/imglist.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

// A shortcut key: a key code (the platform's virtual key codes: 'A'..'Z', '0'..'9', VK_F1, ...)
// combined with the modifier bits below; 0 is no shortcut.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

class TBasicAction;
class TCustomAction;
class TCustomActionList;

// Which part of an action changed; All when a client is first linked.
enum class TActionChange : std::uint8_t {
    All,
    Caption,
    Hint,
    ImageIndex,
    Enabled,
    Checked,
    Visible,
    ShortCut
};

// What shows an action: menu items and tool buttons.
class TActionClient {
public:
    // Copy the changed state of AAction (everything for TActionChange::All).
    virtual void ActionChanged(const TCustomAction& AAction, TActionChange AWhat) = 0;
    // The linked action is being destroyed; the link is already gone and the client keeps the
    // state it last showed.
    virtual void ActionRemoved() {}

protected:
    ~TActionClient() = default;
};

// A client's link to its action. The client holds it (by value); neither end owns the other. The
// link leaves the action when it is destroyed, and the action clears it when the action goes.
class TActionLink {
public:
    explicit TActionLink(TActionClient* AClient) : FClient(AClient) {}
    TActionLink(const TActionLink&) = delete;
    TActionLink& operator=(const TActionLink&) = delete;
    ~TActionLink() { SetAction(nullptr); }

    [[nodiscard]] TBasicAction* Action() const { return FAction; }
    // Links to AAction (not owned; null unlinks) and lets the client copy its whole state.
    void SetAction(TBasicAction* AAction);
    // Executes the linked action; false without an action or when nothing ran.
    bool Execute();
    // A click on the client: with a linked action that has an OnExecute handler, executes the
    // action (the action is the Sender) and returns true, also when a disabled action did not run;
    // otherwise false, and the click is the client's own. The action may destroy the client.
    bool DispatchClick();

private:
    friend class TBasicAction;
    TActionClient* FClient;
    TBasicAction* FAction = nullptr;
};

class TBasicAction : public TComponent {
    VCL_CLASS(TBasicAction, TComponent)
public:
    // AOwner (may be null) owns the action.
    explicit TBasicAction(TComponent* AOwner);
    // Unlinks every client first: they keep their state and lose the action.
    ~TBasicAction() override;

    // Calls OnExecute with the action itself as Sender; true when a handler ran.
    virtual bool Execute();
    TNotifyEvent OnExecute;

    // The links of the clients that show this action (menu items, tool buttons).
    [[nodiscard]] int ClientCount() const { return static_cast<int>(FLinks.size()); }

protected:
    // Tells every linked client what changed.
    void Change(TActionChange AWhat);

private:
    friend class TActionLink;
    std::vector<TActionLink*> FLinks;
};

class TContainedAction : public TBasicAction {
    VCL_CLASS(TContainedAction, TBasicAction)
public:
    explicit TContainedAction(TComponent* AOwner);
    // Leaves its list.
    ~TContainedAction() override;

    // The list the action is one of the actions of, or null. It need not be the owner: setting it
    // moves the action from its list to AList (null: out of every list) and leaves its owner alone.
    [[nodiscard]] TCustomActionList* ActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* AList);
    // The position among the list's actions, or -1.
    [[nodiscard]] int Index() const;

    // A description nests an action inside the action list it belongs to.
    [[nodiscard]] bool HasParent() const override { return FActionList != nullptr; }
    [[nodiscard]] TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* AParent) override;

private:
    friend class TCustomActionList;
    TCustomActionList* FActionList = nullptr;
};

class TCustomAction : public TContainedAction {
    VCL_CLASS(TCustomAction, TContainedAction)
public:
    explicit TCustomAction(TComponent* AOwner);

    [[nodiscard]] const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& ACaption);
    [[nodiscard]] const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& AHint);
    // An index into the image list of whatever shows the action; -1 is no image.
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AImageIndex);
    // Setting it sets every linked menu item and tool button alike.
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AEnabled);
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool AChecked);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool AVisible);
    [[nodiscard]] TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut AShortCut);

    // A disabled action does not execute.
    bool Execute() override;

private:
    std::string FCaption;
    std::string FHint;
    int FImageIndex = -1;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    TShortCut FShortCut = scNone;
};

// The setters through which a client shows an action. ShortCut is null for a client that shows no
// shortcut.
template <class C>
struct TActionSetters {
    void (C::*Caption)(const std::string&);
    void (C::*Hint)(const std::string&);
    void (C::*ImageIndex)(int);
    void (C::*Enabled)(bool);
    void (C::*Checked)(bool);
    void (C::*Visible)(bool);
    void (C::*ShortCut)(TShortCut);
};

// Copies what changed of AAction (everything for TActionChange::All) to AClient through ASetters:
// what a client's ActionChanged does.
template <class C>
void CopyActionState(C& AClient, const TActionSetters<C>& ASetters, const TCustomAction& AAction,
                     TActionChange AWhat) {
    const bool all = AWhat == TActionChange::All;
    if (all || AWhat == TActionChange::Caption)
        (AClient.*ASetters.Caption)(AAction.Caption());
    if (all || AWhat == TActionChange::Hint)
        (AClient.*ASetters.Hint)(AAction.Hint());
    if (all || AWhat == TActionChange::ImageIndex)
        (AClient.*ASetters.ImageIndex)(AAction.ImageIndex());
    if (all || AWhat == TActionChange::Enabled)
        (AClient.*ASetters.Enabled)(AAction.Enabled());
    if (all || AWhat == TActionChange::Checked)
        (AClient.*ASetters.Checked)(AAction.Checked());
    if (all || AWhat == TActionChange::Visible)
        (AClient.*ASetters.Visible)(AAction.Visible());
    if (ASetters.ShortCut != nullptr && (all || AWhat == TActionChange::ShortCut))
        (AClient.*ASetters.ShortCut)(AAction.ShortCut());
}

class TAction : public TCustomAction {
    VCL_CLASS(TAction, TCustomAction)
public:
    explicit TAction(TComponent* AOwner);
};

class TCustomActionList : public TComponent {
    VCL_CLASS(TCustomActionList, TComponent)
public:
    // AOwner (may be null) owns the list; a form dispatches shortcut keys to the lists it owns.
    explicit TCustomActionList(TComponent* AOwner);
    // Destroys every action that is one of its actions, whoever owns it; the actions it merely
    // owns then go with the component.
    ~TCustomActionList() override;

    [[nodiscard]] int ActionCount() const { return static_cast<int>(FActions.size()); }
    // EListError for an index out of bounds.
    [[nodiscard]] TContainedAction* Actions(int Index) const;

    // Not owned; cleared when the image list goes.
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AImages);

    // Executes the first enabled action of the list with that shortcut; true when one was found.
    virtual bool IsShortCut(TShortCut AShortCut);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TContainedAction;
    void AddAction(TContainedAction* AAction);
    void RemoveAction(TContainedAction* AAction);

    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
};

class TActionList : public TCustomActionList {
    VCL_CLASS(TActionList, TCustomActionList)
public:
    explicit TActionList(TComponent* AOwner);
};

} // namespace vcl
