#include "admin/zylAppAdmin.h"

#include "admin/interceptor.h"
#include "admin/viewcheck.h"
#include "admin/viewmanager.h"
#include "vcl/actnlist.h"
#include "vcl/comctrls.h"
#include "vcl/forms.h"
#include "vcl/menus.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace appshell {

using namespace vcl;

TAppAdmin* AppAdmin = nullptr;

namespace {
// The administrator that AppAdmin names, between the module's initialisation and finalisation.
std::unique_ptr<TAppAdmin>& TheAdmin() {
    static std::unique_ptr<TAppAdmin> admin;
    return admin;
}
} // namespace

VCL_PUBLISH(TAppAdmin) {}

TAppAdmin::TAppAdmin() = default;

// The view manager is normally gone with the main window's close; one left over (a run that never
// closed the main window) is freed here rather than leaked, which its self-clearing pointers make
// safe. The program releases the close guard itself while the main window exists.
TAppAdmin::~TAppAdmin() = default;

void TAppAdmin::Run() {
    Application->Initialize();

    if (!LoginFormClassName.empty()) {
        TClass loginClass = FindClass(LoginFormClassName);
        if (!loginClass->InheritsFrom(classid<TCustomForm>()))
            throw EInvalidOperation(Format("%s is not a form class", loginClass->ClassName()));
        int result = 0;
        {
            // Not created through the application, so it never becomes the main window.
            std::unique_ptr<TCustomForm> login(static_cast<TCustomForm*>(loginClass->Create(nullptr)));
            login->SetBorderIcons(TBorderIcons{biSystemMenu});
            login->SetBorderStyle(bsDialog);
            result = login->ShowModal();
        }
        // The main window is still made and set up; the pending quit request ends its loop at once.
        if (result != mrOk)
            Application->Terminate();
    }

    Application->CreateForm(FindClass(MainFormClassName));
    SetupMainForm();
    Application->Run();
}

void TAppAdmin::SetupMainForm() {
    TCustomForm* mainForm = Application->MainForm();

    FToolBar = FirstToolBarOf(*mainForm);

    BuildViewCommands();

    FCloseInterceptor = std::make_unique<TCloseEventInterceptor>(
        mainForm, "OnClose", MakeMethod(this, MethodCode<&TAppAdmin::MainFormClose>()), false);
}

void TAppAdmin::ReleaseCloseGuard() {
    FCloseInterceptor.reset();
}

void TAppAdmin::RegisterView(TClass AFormClass, const std::string& ACaption, std::int32_t AMenuIndex,
                             TViewKind AViewKind, std::int32_t AImageIndex) {
    RegisterClass(AFormClass);
    FViewInfos.Add(new TViewInfo(AFormClass->ClassName(), ACaption, AMenuIndex, AViewKind, AImageIndex));
}

void TAppAdmin::UnregisterView(TClass AFormClass) {
    const std::string& name = AFormClass->ClassName();
    for (int i = 0; i < FViewInfos.Count(); ++i) {
        if (FViewInfos.Items(i)->FormClassName == name) {
            FViewInfos.Delete(i);
            break;
        }
    }
    UnRegisterClass(AFormClass);
}

TViewManager* TAppAdmin::GetViewManager() {
    if (FViewManager == nullptr)
        FViewManager = std::make_unique<TViewManager>(nullptr);
    return FViewManager.get();
}

void TAppAdmin::BuildViewCommands() {
    std::vector<TToolButton*> buttons; // not owning: the tool bar owns them
    TCustomForm* mainForm = Application->MainForm();
    FActionList.Reset(new TActionList(mainForm));
    TMainMenu* menu = mainForm->Menu();
    const TCommandPlaces places = CommandPlacesOf(*mainForm, FToolBar.Get());

    for (int i = 0; i < FViewInfos.Count(); ++i) {
        const TViewInfo* view = FViewInfos.Items(i);
        // A mistake ends the building here, named by the view, before the platform would raise
        // it without a name (or, for the class, only once the view is opened).
        CheckViewRegistration(*view, &places);

        // Owned by the list, which frees it, but not one of the list's actions.
        auto* action = new TAction(FActionList.Get());
        action->SetTag(i);
        action->SetCaption(view->Caption);
        action->OnExecute = TNotifyEvent::Bind<&TAppAdmin::ViewActionExecute>(this);
        action->SetImageIndex(view->ImageIndex);
        action->SetHint(view->Caption);

        // Without a main menu a view is reached through its tool button alone.
        if (menu != nullptr) {
            auto* item = new TMenuItem(menu);
            item->SetAction(action);
            menu->Items()->Items(view->MenuIndex)->Add(item);
        }

        if (FToolBar && action->ImageIndex() != -1) {
            auto* button = new TToolButton(FToolBar.Get());
            button->SetAction(action);
            buttons.push_back(button);
        }
    }

    if (TToolBar* toolBar = FToolBar.Get()) {
        // The tool bar puts a newly placed button in front of those it holds: the separator first,
        // then the view buttons last-collected-first give "views in order, separator, own buttons".
        // Laid out once, after the last button.
        toolBar->DisableAlign();
        try {
            auto* separator = new TToolButton(toolBar);
            separator->SetStyle(tbsSeparator);
            separator->SetParent(toolBar);
            std::for_each(buttons.rbegin(), buttons.rend(),
                          [toolBar](TToolButton* button) { button->SetParent(toolBar); });
        } catch (...) {
            toolBar->EnableAlign();
            throw;
        }
        toolBar->EnableAlign();
    }
}

void TAppAdmin::ViewActionExecute(TObject* Sender) {
    auto* action = dyn_cast<TComponent>(Sender);
    if (action == nullptr)
        return;
    // A tag beyond what a position can be is out of bounds as well, not wrapped onto another entry.
    const std::intptr_t tag = action->Tag();
    if (tag != static_cast<int>(tag))
        throw EListError(Format(msg::ListIndexError, static_cast<long long>(tag)));
    TViewInfo* view = FViewInfos.Items(static_cast<int>(tag));
    GetViewManager()->OpenView(view, Application->MainForm(), Sender);
}

void TAppAdmin::MainFormClose(TObject* /*Sender*/, TCloseAction& Action) {
    // The main window's own handler, which runs first, has kept the window open: the view and the
    // commands stay as they are, and the view is not asked.
    if (Action == caNone)
        return;
    // Reads the field directly: closing the main window never creates a view manager.
    if (FViewManager == nullptr || FViewManager->CloseActiveView()) {
        // The manager first: its destructor still enables the launching action, which the action
        // list owns. Each field is cleared before its object goes.
        FViewManager.reset();
        FActionList.Reset();
    } else {
        Action = caNone;
    }
}

void zylAppAdmin_Initialize() {
    TheAdmin() = std::make_unique<TAppAdmin>();
    AppAdmin = TheAdmin().get();
}

void zylAppAdmin_Finalize() {
    AppAdmin = nullptr;
    TheAdmin().reset();
}

} // namespace appshell
