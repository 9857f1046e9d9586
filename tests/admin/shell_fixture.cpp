/*
 * Builds the shell the admin tests run against and records what its views do. A test fills
 * MainSpec, registers views and calls StartShell, which creates the main window from that spec and
 * lets the administrator set itself up on it. The views take their orders from Log and write their
 * counts back to it, so a test steers and checks them through one shared record.
 */
#include "shell_fixture.h"

namespace shelltest {

VCL_PUBLISH(TTestMain) {
    p.Method<&TTestMain::Closing>("Closing");
}
VCL_PUBLISH(TMenuView) {
    p.Method<&TMenuView::QueryClose>("QueryClose");
    p.Method<&TMenuView::Closing>("Closing");
}
VCL_PUBLISH(TPlainView) {}
VCL_PUBLISH(TModalView) {}
VCL_PUBLISH(TBrokenView) {}

// One object for the whole process. SetUp assigns a fresh value to it, so changes must come after
// SetUp and before StartShell, when the window reads them.
TMainSpec& MainSpec() {
    static TMainSpec spec;
    return spec;
}

TViewLog& Log() {
    static TViewLog log;
    return log;
}

TTestMain::TTestMain(TComponent* AOwner) : TForm(AOwner) {
    SetBounds(264, 156, 870, 637);
    SetCaption("frmMain");
    const TMainSpec& spec = MainSpec();
    // With no tool bars both pointers stay null; OwnButtons needs at least one, since its buttons
    // go on ToolBar1.
    for (int i = 0; i < spec.ToolBars; ++i) {
        auto* bar = new TToolBar(this);
        bar->SetName("ToolBar" + std::to_string(i + 1));
        bar->SetParent(this);
        (i == 0 ? ToolBar1 : ToolBar2) = bar;
    }
    // Placed right to left, since a tool bar puts a new button in front of the others.
    for (auto it = spec.OwnButtons.rbegin(); it != spec.OwnButtons.rend(); ++it) {
        auto* button = new TToolButton(ToolBar1);
        button->SetCaption(*it);
        button->SetParent(ToolBar1);
    }
    if (spec.Menu) {
        MainMenu1 = new TMainMenu(this);
        for (int i = 0; i < spec.TopItems; ++i) {
            auto* top = new TMenuItem(this);
            top->SetCaption("top" + std::to_string(i));
            MainMenu1->Items()->Add(top);
        }
        // Items(1) is the second top item, so captions here need TopItems of at least 2.
        for (const std::string& caption : spec.OwnSubItemsOfTop1) {
            auto* item = new TMenuItem(this);
            item->SetCaption(caption);
            MainMenu1->Items()->Items(1)->Add(item);
        }
        SetMenu(MainMenu1);
    }
    if (spec.Images >= 0) {
        ImageList1 = new TImageList(this);
        ImageList1->SetWidth(1);
        ImageList1->SetHeight(1);
        for (int i = 0; i < spec.Images; ++i)
            ImageList1->AddPicture("picture\n. = none\n.");
        if (ToolBar1 != nullptr)
            ToolBar1->SetImages(ImageList1);
        if (MainMenu1 != nullptr)
            MainMenu1->SetImages(ImageList1);
    }
    // Bound before SetupMainForm runs, so the administrator's interceptor finds this handler in
    // place and can run it first.
    if (spec.OwnOnClose)
        OnClose = TCloseEvent::Bind<&TTestMain::Closing>(this);
}

void TTestMain::Closing(TObject* /*Sender*/, TCloseAction& Action) {
    if (KeepOpen)
        Action = caNone;
}

TMenuView::TMenuView(TComponent* AOwner) : TForm(AOwner) {
    ++Log().Created;
    SetBounds(0, 0, 400, 300);
    MainMenu1 = new TMainMenu(this);
    for (const char* caption : {"xxxxx", "dfefef"}) {
        auto* top = new TMenuItem(this);
        top->SetCaption(caption);
        top->SetGroupIndex(1);
        MainMenu1->Items()->Add(top);
    }
    SetMenu(MainMenu1);
    Edit1 = new TEdit(this);
    Edit1->SetParent(this);
    Edit1->SetBounds(8, 8, 120, 21);
    Action1 = new TAction(this);
    Action1->SetShortCut(scCtrl | 'K');
    Action1->OnExecute = TNotifyEvent::Bind<&TMenuView::Hit>(this);
    OnCloseQuery = TCloseQueryEvent::Bind<&TMenuView::QueryClose>(this);
    OnClose = TCloseEvent::Bind<&TMenuView::Closing>(this);
    OnShow = TNotifyEvent::Bind<&TMenuView::Shown>(this);
}

namespace {
// Whether the shell's view manager holds AView as its open view right now (-1: no manager).
int IsActiveView(const TCustomForm* AView) {
    if (AppAdmin == nullptr || TAppAdminTestAccess::ViewManager(*AppAdmin) == nullptr)
        return -1;
    return TAppAdminTestAccess::ViewManager(*AppAdmin)->ActiveView() == AView ? 1 : 0;
}
} // namespace

TMenuView::~TMenuView() {
    ++Log().Destroyed;
    // Only the address is compared, which is fine during destruction; 1 means that the manager
    // still held the view.
    Log().ActiveWhenDestroyed = IsActiveView(this);
}

void TMenuView::Shown(TObject* /*Sender*/) {
    Log().ActiveWhenShown = IsActiveView(this);
}

void TMenuView::QueryClose(TObject* /*Sender*/, bool& CanClose) {
    ++Log().CloseQueries;
    CanClose = !Log().RefuseClose;
}

void TMenuView::Closing(TObject* Sender, TCloseAction& Action) {
    EXPECT_EQ(Sender, this);
    // Counted before the throw, so a close that fails still shows in the log. With both flags set
    // the throw wins and Action stays as it came.
    ++Log().CloseHandlerCalls;
    if (Log().ThrowOnClose)
        throw EInvalidOperation("the view cannot close now");
    if (Log().CloseSetsNone)
        Action = caNone;
}

void TMenuView::Hit(TObject* /*Sender*/) {
    ++Log().ShortCutHits;
}

TPlainView::TPlainView(TComponent* AOwner) : TForm(AOwner) {
    ++Log().Created;
    SetBounds(0, 0, 300, 200);
}
TPlainView::~TPlainView() {
    ++Log().Destroyed;
}

TModalView::TModalView(TComponent* AOwner) : TForm(AOwner) {
    ++Log().Created;
    // The size is read at creation, so a test sets it before opening the view.
    SetBounds(10, 10, Log().ModalWidth, Log().ModalHeight);
}
TModalView::~TModalView() {
    ++Log().Destroyed;
}

TBrokenView::TBrokenView(TComponent* AOwner) : TForm(AOwner) {
    // A throw from the constructor means that this class's destructor does not run, so the log
    // counts nothing for this view.
    throw EInvalidOperation("the view's description is broken");
}

void ShellTest::SetUp() {
    vcl::testing::ResetApplication();
    MainSpec() = TMainSpec{};
    Log() = TViewLog{};
    Application->SetTitle("appshell");
    Application->OnException = TExceptionEvent::Bind<&TErrorRecorder::Record>(&Errors);
    AppAdmin = &Admin;
}

void ShellTest::TearDown() {
    // Puts the main window's own close handler back before the reset. AppAdmin is cleared after
    // it, so that a view destroyed by the reset can still look up the manager in IsActiveView.
    Admin.ReleaseCloseGuard();
    vcl::testing::ResetApplication();
    AppAdmin = nullptr;
    for (TClass c :
         {classid<TMenuView>(), classid<TModalView>(), classid<TPlainView>(), classid<TBrokenView>()})
        UnRegisterClass(c);
}

void ShellTest::RegisterTestViews() {
    // The order of registration gives the tags that Command looks for: 0, 1 and 2.
    Admin.RegisterView(classid<TMenuView>(), "메뉴 뷰", 1, vkNormal, 0);
    Admin.RegisterView(classid<TModalView>(), "모달 뷰", 1, vkModal, 1);
    Admin.RegisterView(classid<TPlainView>(), "보통 뷰", 1, vkNormal, 2);
}

void ShellTest::StartShell() {
    Application->CreateForm(classid<TTestMain>());
    TAppAdminTestAccess::SetupMainForm(Admin);
}

TTestMain* ShellTest::Main() const {
    return static_cast<TTestMain*>(Application->MainForm());
}

TViewManager* ShellTest::Manager() {
    return Admin.GetViewManager();
}

// Needs a live action list, so it cannot be used once the main window's close has taken the list
// away. An unknown Tag gives null.
TAction* ShellTest::Command(int Tag) const {
    TActionList* list = TAppAdminTestAccess::ActionList(Admin);
    for (int i = 0; i < list->ComponentCount(); ++i)
        if (auto* action = dyn_cast<TAction>(list->Components(i)); action != nullptr && action->Tag() == Tag)
            return action;
    return nullptr;
}

std::vector<std::string> ShellTest::MenuBar() const {
    return vcl::testing::MenuBarCaptions(Main()->MainMenu1);
}

namespace {
// Posts itself again while there is no modal form, so other queued work can open one in between.
// Starting with 1000 tries left, it looks 1001 times, down to 0, before the test fails.
void PollModal(std::function<void(TCustomForm*)> AWork, int ATriesLeft) {
    if (TCustomForm* form = vcl::testing::ModalForm())
        AWork(form);
    else if (ATriesLeft > 0)
        Application->Post([AWork = std::move(AWork), ATriesLeft]() mutable {
            PollModal(std::move(AWork), ATriesLeft - 1);
        });
    else
        ADD_FAILURE() << "no modal loop started";
}
} // namespace

void ShellTest::WhenModal(std::function<void(TCustomForm*)> AWork) {
    // Posted, not run at once, so a test calls this first and then opens the modal view: that call
    // blocks the test, but its loop runs the posted work.
    Application->Post([AWork = std::move(AWork)]() mutable { PollModal(std::move(AWork), 1000); });
}

} // namespace shelltest
