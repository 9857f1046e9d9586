// The administrator: the registry of views, the start-up sequence and the objects that the view
// commands, the view manager and the close guard share.
#pragma once

#include "admin/viewinfo.h"
#include "vcl/classes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {
class TActionList;
class TToolBar;
} // namespace vcl

namespace appshell {

class TCloseEventInterceptor;
class TViewManager;
struct TAppAdminTestAccess;

class TAppAdmin : public vcl::TObject {
    VCL_CLASS(TAppAdmin, vcl::TObject)
public:
    TAppAdmin();
    // Frees a view manager still left over, then the view registry with its entries, and a close
    // guard not released (it writes nothing into a main window that has gone).
    ~TAppAdmin() override;

    // Optional login dialog, main window, its set-up, then the message loop; returns when the loop
    // has ended. Catches nothing.
    void Run();

    // Registers AFormClass with the class registry first (a failure there leaves the view registry
    // unchanged), then appends its entry. Validates nothing else.
    void RegisterView(vcl::TClass AFormClass, const std::string& ACaption, std::int32_t AMenuIndex,
                      TViewKind AViewKind, std::int32_t AImageIndex);
    // Removes the lowest entry of that class, if any, and always withdraws the class.
    void UnregisterView(vcl::TClass AFormClass);

    // The view manager, created on first demand; owned by the administrator.
    TViewManager* GetViewManager();

    // Withdraws the main window's close guard, writing back the handler it saved. Call while the
    // main window still exists (the program does so before the main window is destroyed).
    void ReleaseCloseGuard();

    [[nodiscard]] const vcl::TObjectList<TViewInfo>& ViewInfos() const { return FViewInfos; }

private:
    friend struct TAppAdminTestAccess;

    void SetupMainForm();
    // Each view's command in turn; a view whose registration is wrong (CheckViewRegistration) ends
    // the building there, the commands of the views before it made.
    void BuildViewCommands();
    void ViewActionExecute(vcl::TObject* Sender);
    // The close guard's handler, after the main window's own: unless that one left caNone, the open
    // view is asked; when it agrees (or none is open) the view manager and the view commands go,
    // otherwise Action becomes caNone.
    void MainFormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);

    // A component of the main window, which destroys it if the close guard never does.
    vcl::TOwningRef<vcl::TActionList> FActionList;
    std::unique_ptr<TCloseEventInterceptor> FCloseInterceptor; // see ReleaseCloseGuard

public:
    std::string LoginFormClassName; // empty: no login dialog
    std::string MainFormClassName;

private:
    vcl::TComponentRef<vcl::TToolBar> FToolBar;   // the main window's, not owned
    vcl::TObjectList<TViewInfo> FViewInfos{true}; // owns its entries
    // Goes before the registry: its destructor may still run a view's close handlers.
    std::unique_ptr<TViewManager> FViewManager;
};

// The single administrator, between the module's initialisation and its finalisation.
extern TAppAdmin* AppAdmin;

// The module's initialisation (creates AppAdmin) and finalisation (frees it).
void zylAppAdmin_Initialize();
void zylAppAdmin_Finalize();

} // namespace appshell
