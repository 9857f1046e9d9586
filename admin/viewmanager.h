// Opening and closing views: one embedded normal view at a time, modal views as centred dialogs.
#pragma once

#include "admin/viewinfo.h"
#include "vcl/classes.h"

namespace vcl {
class TAction;
class TActionList;
class TCustomForm;
class TWinControl;
} // namespace vcl

namespace appshell {

class TViewManager : public vcl::TObject {
    VCL_CLASS(TViewManager, vcl::TObject)
public:
    // AActionListOwner (not owned, may be null for the application's main form) will own the list
    // that receives the open view's actions.
    explicit TViewManager(vcl::TComponent* AActionListOwner);
    // Asks the open view to close (its answer cannot stop this), then destroys the action list.
    ~TViewManager() override;

    // True when no normal view is open afterwards; false when the open view refused.
    bool CloseActiveView();
    // AParent receives a normal view (not owned); Sender is what asked for the view: an action
    // sender is disabled while its view is open.
    void OpenView(TViewInfo* AViewInfo, vcl::TWinControl* AParent, vcl::TObject* Sender);

    // For inspection: the open normal view, the action that launched it, the list of its actions.
    [[nodiscard]] vcl::TCustomForm* ActiveView() const { return FActiveView.Get(); }
    [[nodiscard]] vcl::TAction* LaunchAction() const { return FLaunchAction.Get(); }
    [[nodiscard]] vcl::TActionList* ActionList() const { return FActionList.Get(); }

private:
    void OpenNormalView(TViewInfo* AViewInfo, vcl::TWinControl* AParent, vcl::TObject* Sender);
    void OpenModalView(TViewInfo* AViewInfo);
    static bool OwnedByView(const vcl::TObject* ASender, const vcl::TComponent* AView);

    // The pointers clear themselves when their target goes, so that a main window destroyed
    // before the manager (it owns the action list and the embedded view) leaves nothing dangling.
    vcl::TComponentRef<vcl::TAction> FLaunchAction;
    vcl::TOwningRef<vcl::TActionList> FActionList; // also a component of its owner
    // The open view, which may Release itself; one that refuses to close as the manager goes is
    // left to its parent.
    vcl::TOwningRef<vcl::TCustomForm> FActiveView;
    vcl::TComponentRef<vcl::TComponent> FActionListOwner;
};

} // namespace appshell
