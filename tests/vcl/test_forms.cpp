// Forms: frames and window state, menus, embedding, accessibility, focus, shortcut dispatch, key
// preview, events and scaling. Modal forms and the close procedure are in test_modal.cpp.
#include "forms_testing.h"
#include "test_forms_dialog.h"
#include "test_forms_support.h"
#include "vcl/actnlist.h"
#include "vcl/controls_p.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::RunModal;
using vcltest::TDialog;
using vcltest::TLoopDeadline;
namespace vt = vcl::testing;

namespace {

TEST(FormFrame, BorderStyleAndIcons) {
    TForm form(nullptr);
    EXPECT_TRUE(form.AutoScroll());
    form.Show();
    vt::TWindowFrame sizeable = vt::PeerWindowFrame(&form);
    EXPECT_TRUE(sizeable.IsWindow);
    EXPECT_TRUE(sizeable.CloseBox);
    EXPECT_TRUE(sizeable.MinimizeBox);
    EXPECT_TRUE(sizeable.MaximizeBox);
    EXPECT_FALSE(sizeable.FixedSize);

    // What the login dialog and modal views get.
    form.SetBorderIcons(TBorderIcons{biSystemMenu});
    form.SetBorderStyle(bsDialog);
    vt::TWindowFrame dialog = vt::PeerWindowFrame(&form);
    EXPECT_TRUE(dialog.CloseBox);
    EXPECT_FALSE(dialog.MinimizeBox);
    EXPECT_FALSE(dialog.MaximizeBox);
    EXPECT_TRUE(dialog.FixedSize);
    EXPECT_FALSE(form.AutoScroll());
    EXPECT_TRUE(vt::PeerVisible(&form)); // still shown after the frame changed

    TForm bare(nullptr);
    bare.SetBorderStyle(bsNone);
    bare.Show();
    EXPECT_TRUE(vt::PeerWindowFrame(&bare).Frameless);
    EXPECT_FALSE(bare.AutoScroll());
    EXPECT_EQ(bare.ClientWidth(), bare.Width());
}

// A window keeps its designed place where its frame fits the screen's available area; else it is
// moved, and shrunk where it is larger, until all of its frame lies inside, so that its close box
// can be reached.
TEST(FormFrame, AWindowThatDoesNotFitTheScreenIsMovedAndShrunkInside) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct TCase {
        const char* Name;
        TRect Designed;
        TRect Shown;
    };
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    const TCase cases[] = {
        {"fits", Bounds(area.x() + 10, area.y() + 20, 300, 200),
         Bounds(area.x() + 10, area.y() + 20, 300, 200)},
        {"beyond the right and bottom edges", Bounds(right - 100, bottom - 50, 300, 200),
         Bounds(right - 300, bottom - 200, 300, 200)},
        {"left of and above the screen", Bounds(area.x() - 40, area.y() - 30, 300, 200),
         Bounds(area.x(), area.y(), 300, 200)},
        {"wider and higher than the screen",
         Bounds(area.x() + 50, area.y() + 50, area.width() + 100, area.height() + 10),
         Bounds(area.x(), area.y(), area.width(), area.height())},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const TFormBorderStyle style : {bsSizeable, bsDialog}) {
            TForm form(nullptr);
            form.SetBorderStyle(style);
            form.SetBounds(c.Designed.Left, c.Designed.Top, c.Designed.Width(), c.Designed.Height());
            form.Show();
            Application->ProcessMessages();
            EXPECT_EQ(form.BoundsRect(), c.Shown) << "border style " << static_cast<int>(style);
        }
    }
}

TEST(FormFrame, OuterSizeIsKeptAndTheClientAreaIsWhatTheFrameLeaves) {
    TForm form(nullptr);
    form.SetBounds(264, 156, 870, 637);
    form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(form.Width(), 870);
    EXPECT_EQ(form.Height(), 637);
    const TRect client = vt::PeerBounds(&form);
    EXPECT_EQ(client.Width(), form.ClientWidth());
    EXPECT_EQ(client.Height(), form.ClientHeight());
    EXPECT_LE(form.ClientWidth(), 870);
    EXPECT_LE(form.ClientHeight(), 637);
    form.SetClientWidth(400);
    EXPECT_EQ(form.ClientWidth(), 400);
    EXPECT_EQ(vt::PeerBounds(&form).Width(), 400);
}

// The window state as the window manager changes it (its buttons, a double click on the title) and
// as the program does, with the bounds that go with it. Qt's offscreen platform maximises to its
// screen and gives the normal geometry back on restoring.
TEST(FormWindowState, FollowsTheWindowAndKeepsBoundsAndStateTogether) {
    TLoopDeadline deadline;
    auto window = [](TForm& AForm) { return detail::TControlAccess::Peer(&AForm); };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    {
        SCOPED_TRACE("maximised and restored from outside");
        TForm form(nullptr);
        form.SetBounds(100, 100, 400, 300);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetAlign(alClient);
        form.Show();
        Application->ProcessMessages();
        window(form)->setWindowState(Qt::WindowMaximized);
        Application->ProcessMessages();
        EXPECT_EQ(form.WindowState(), wsMaximized);
        EXPECT_TRUE(window(form)->isMaximized());
        EXPECT_EQ(form.Width(), window(form)->frameGeometry().width());
        EXPECT_GT(form.Width(), 400);
        EXPECT_EQ(panel->Width(), form.ClientWidth());
        window(form)->setWindowState(Qt::WindowNoState);
        Application->ProcessMessages();
        EXPECT_EQ(form.WindowState(), wsNormal);
        EXPECT_EQ(std::vector<int>({form.Left(), form.Top(), form.Width(), form.Height()}),
                  std::vector<int>({100, 100, 400, 300}));
    }
    {
        SCOPED_TRACE("new bounds for a maximised form");
        TForm form(nullptr);
        form.SetBounds(100, 100, 400, 300);
        form.Show();
        form.SetWindowState(wsMaximized);
        Application->ProcessMessages();
        ASSERT_TRUE(window(form)->isMaximized());
        form.SetBounds(50, 60, 300, 200);
        Application->ProcessMessages();
        EXPECT_EQ(form.WindowState(), wsNormal);
        EXPECT_FALSE(window(form)->isMaximized());
        EXPECT_EQ(window(form)->frameGeometry().size(), QSize(300, 200));
        EXPECT_EQ(std::vector<int>({form.Left(), form.Top(), form.Width(), form.Height()}),
                  std::vector<int>({50, 60, 300, 200}));
    }
    {
        SCOPED_TRACE("maximised, hidden, made normal with new bounds, shown");
        TForm form(nullptr);
        form.SetBounds(100, 100, 400, 300);
        form.Show();
        form.SetWindowState(wsMaximized);
        Application->ProcessMessages();
        form.Hide();
        form.SetWindowState(wsNormal);
        form.SetBounds(10, 20, 300, 200);
        form.Show();
        Application->ProcessMessages();
        EXPECT_FALSE(window(form)->isMaximized());
        EXPECT_EQ(window(form)->frameGeometry(), QRect(10, 20, 300, 200));
        EXPECT_LT(window(form)->frameGeometry().width(), screen.width());
    }
    {
        SCOPED_TRACE("a dialog minimised from outside comes back, unless it is hidden meanwhile");
        TForm form(nullptr);
        form.SetBorderStyle(bsDialog);
        form.SetBounds(100, 100, 300, 200);
        form.Show();
        Application->ProcessMessages();
        window(form)->setWindowState(Qt::WindowMinimized);
        Application->ProcessMessages();
        EXPECT_FALSE(window(form)->isMinimized());
        EXPECT_EQ(form.WindowState(), wsNormal);
        window(form)->setWindowState(Qt::WindowMinimized);
        form.Hide();
        Application->ProcessMessages();
        EXPECT_FALSE(window(form)->isVisible());
    }
}

TEST(FormMenu, MenuBarTakesTheTopOfTheClientAreaAndLeavesWithTheMenu) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* panel = new TButton(&form); // any aligned control shows the client area
    panel->SetParent(&form);
    panel->SetAlign(alClient);
    form.Show();
    const int withoutMenu = form.ClientHeight();
    EXPECT_EQ(panel->Height(), withoutMenu);

    auto* menu = new TMainMenu(&form);
    auto* item = new TMenuItem(&form);
    item->SetCaption("기본메뉴");
    menu->Items()->Add(item);
    form.SetMenu(menu);
    EXPECT_LT(form.ClientHeight(), withoutMenu);
    EXPECT_EQ(panel->Height(), form.ClientHeight());
    EXPECT_EQ(vt::PeerBounds(panel).Top, 0); // the client area starts below the bar

    delete menu;
    EXPECT_EQ(form.Menu(), nullptr);
    EXPECT_EQ(form.ClientHeight(), withoutMenu);
    EXPECT_EQ(panel->Height(), withoutMenu);
}

TEST(FormParent, AFormGivenAParentBecomesAChildWindowAndBackAgain) {
    TForm main(nullptr);
    main.SetBounds(50, 50, 600, 400);
    auto* bar = new TButton(&main);
    bar->SetParent(&main);
    bar->SetHeight(33);
    bar->SetAlign(alTop);
    main.Show();

    auto* view = new TForm(nullptr);
    TComponentRef<TForm> viewRef(view);
    view->SetCaption("일반 작업폼");
    view->SetBorderStyle(bsNone);
    view->SetAlign(alClient);
    view->SetParent(&main);
    view->Show();
    EXPECT_FALSE(vt::PeerWindowFrame(view).IsWindow);
    EXPECT_EQ(view->Top(), 33);
    EXPECT_EQ(view->Width(), main.ClientWidth());
    EXPECT_EQ(view->Height(), main.ClientHeight() - 33);
    EXPECT_EQ(vt::PeerBounds(view), view->BoundsRect());
    EXPECT_TRUE(vt::PeerVisible(view));

    view->SetParent(nullptr);
    EXPECT_TRUE(vt::PeerWindowFrame(view).IsWindow);
    EXPECT_TRUE(vt::PeerVisible(view));
    EXPECT_EQ(vt::PeerText(view), "일반 작업폼");

    delete view;
}

// The window shows the font the form has, also for a form that follows its host's font and
// leaves it, and for the controls inside it.
TEST(FormParent, AFormFollowingItsHostsFontShowsItEmbeddedAndAloneAgain) {
    TForm first(nullptr);
    TForm second(nullptr);
    first.Font()->SetHeight(-15);
    second.Font()->SetHeight(-17);
    first.Show();
    second.Show();
    auto* view = new TForm(nullptr);
    TComponentRef<TForm> viewRef(view);
    auto* label = new TLabel(view);
    label->SetParent(view);
    label->SetCaption("메모");
    view->SetParentFont(true);
    view->SetParent(&first);
    view->Show();

    const auto shows = [&](int APixels) {
        EXPECT_EQ(view->Font()->Height(), -APixels);
        EXPECT_EQ(vt::PeerFontPixelSize(view), APixels);
        EXPECT_EQ(vt::PeerFontPixelSize(label), APixels);
    };
    shows(15);
    first.Font()->SetHeight(-19);
    shows(19);
    view->SetParent(nullptr); // a window again, keeping the font it had
    EXPECT_TRUE(vt::PeerWindowFrame(view).IsWindow);
    shows(19);
    view->SetParent(&second);
    shows(17);
    second.Font()->SetHeight(-21);
    shows(21);
    delete view;
}

TEST(FormParent, ParentDestroysAnEmbeddedForm) {
    auto* main = new TForm(nullptr);
    auto* view = new TForm(nullptr);
    TComponentRef<TForm> viewRef(view);
    view->SetParent(main);
    main->Show();
    view->Show();
    delete main;
    EXPECT_EQ(viewRef.Get(), nullptr);
}

QAccessibleInterface* AccessibleOf(const TControl* AControl) {
    return QAccessible::queryAccessibleInterface(detail::TControlAccess::Peer(AControl));
}

// Windows read as frames, dialog frames and modal forms as dialogs, a form embedded in another
// and a panel as panes, each named by its caption; the controls Qt knows keep Qt's reading.
TEST(FormAccessibility, WindowsDialogsPanesAndPanelsReadAsWhatTheyAre) {
    TLoopDeadline deadline;
    TDialog main(nullptr);
    main.SetCaption("frmMain");
    auto* panel = main.Add<TPanel>(8, 80);
    panel->SetCaption("Panel1");
    main.Show();
    TForm view(nullptr);
    view.SetCaption("frmSub3");
    view.SetParent(&main);
    view.Show();
    TDialog login(nullptr);
    login.SetCaption("frmLogin");
    login.SetBorderStyle(bsDialog);
    login.Show();

    const struct {
        const TControl* Control;
        QAccessible::Role Role;
        const char* Name;
    } cases[] = {{&main, QAccessible::Window, "frmMain"},    {&login, QAccessible::Dialog, "frmLogin"},
                 {&view, QAccessible::Pane, "frmSub3"},      {panel, QAccessible::Pane, "Panel1"},
                 {main.Ok, QAccessible::PushButton, "확인"}, {main.Edit1, QAccessible::EditableText, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control->ClassName() + " " + c.Name);
        QAccessibleInterface* iface = AccessibleOf(c.Control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.Role);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.Name);
    }

    // The reading follows the form: a window again once out of its parent, a dialog while shown
    // modally, the new caption.
    view.SetParent(nullptr);
    EXPECT_EQ(AccessibleOf(&view)->role(), QAccessible::Window);
    main.SetCaption("작업");
    EXPECT_EQ(AccessibleOf(&main)->text(QAccessible::Name).toStdString(), "작업");
    TDialog dialog(nullptr);
    QAccessible::Role modal = QAccessible::NoRole;
    RunModal(dialog, [&] { modal = AccessibleOf(&dialog)->role(); });
    EXPECT_EQ(modal, QAccessible::Dialog);
    EXPECT_EQ(AccessibleOf(&dialog)->role(), QAccessible::Window);
    EXPECT_FALSE(deadline.Expired());
}

TEST(FormFocus, SetFocusGoesToTheActiveControlElseTheFirstInTabOrder) {
    TDialog dialog(nullptr);
    dialog.Retry->SetTabOrder(0);
    dialog.Show();
    Application->ProcessMessages(); // the window becomes active and takes the focus
    EXPECT_EQ(vt::FocusedControl(), dialog.Retry);
    EXPECT_EQ(dialog.ActiveControl(), dialog.Retry);

    dialog.SetActiveControl(dialog.Edit1);
    dialog.SetFocus();
    EXPECT_EQ(vt::FocusedControl(), dialog.Edit1);
    EXPECT_EQ(dialog.ActiveControl(), dialog.Edit1);

    // Tab moves along the tab order: Retry 0, Edit1 1, Ok 2, Quit 3.
    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), dialog.Ok);
    EXPECT_EQ(dialog.ActiveControl(), dialog.Ok); // followed the focus

    TButton* gone = dialog.Ok;
    delete dialog.Ok;
    dialog.Ok = nullptr;
    // Never left pointing at the control that went; the focus may have moved on to another.
    EXPECT_NE(dialog.ActiveControl(), gone);
    EXPECT_TRUE(dialog.ActiveControl() == nullptr || dialog.ContainsControl(dialog.ActiveControl()));

    dialog.Edit1->SetVisible(false);
    EXPECT_THROW(dialog.SetActiveControl(dialog.Edit1), EInvalidOperation);
}

TEST(FormFocus, FormWithoutControlsTakesTheFocusItself) {
    TForm form(nullptr);
    EXPECT_THROW(form.SetFocus(), EInvalidOperation); // hidden
    form.Show();
    Application->ProcessMessages(); // the window becomes active and takes the focus
    form.SetFocus();
    EXPECT_EQ(vt::FocusedControl(), &form);

    // Not a stop of Tab once there is something else to focus.
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetFocus();
    for (int i = 0; i < 2; ++i) {
        vt::PressKey(VK_TAB);
        EXPECT_EQ(vt::FocusedControl(), edit) << "after Tab " << i + 1;
    }
}

// A view whose only stop is a radio group with nothing checked, embedded as the view manager does:
// the focus goes to the group's first button, and Tab never leaves it for the view's background.
TEST(FormFocus, ARadioGroupTakesTheFocusThroughItsButtons) {
    TForm host(nullptr);
    host.SetBounds(0, 0, 500, 400);
    host.Show();
    Application->ProcessMessages();
    auto view = std::make_unique<TForm>(nullptr);
    view->SetBorderStyle(bsNone);
    view->SetAlign(alClient);
    auto* panel = new TPanel(view.get());
    panel->SetParent(view.get());
    auto* group = new TRadioGroup(view.get());
    group->SetParent(view.get());
    group->SetTop(120);
    group->Items()->SetLines({"aaa", "bbb"});
    view->SetParent(&host);
    view->Show();
    view->SetFocus();
    EXPECT_EQ(vt::FocusedControl(), group);
    for (int i = 0; i < 3; ++i) {
        vt::PressKey(VK_TAB);
        EXPECT_EQ(vt::FocusedControl(), group) << "after Tab " << i + 1;
    }

    // With a button checked, the focus goes to that one.
    group->SetItemIndex(1);
    auto* edit = new TEdit(view.get());
    edit->SetParent(view.get());
    edit->SetTabOrder(0);
    edit->SetFocus();
    ASSERT_EQ(vt::FocusedControl(), edit);
    group->SetFocus();
    EXPECT_EQ(QApplication::focusWidget()->property("text").toString().toStdString(), "bbb");
}

// Logs the focus events of the controls it watches, by name.
struct TFocusLog : TObject {
    std::vector<std::string> Seen;
    void Entered(TObject* Sender) { Seen.push_back(static_cast<TComponent*>(Sender)->Name() + " enter"); }
    void Exited(TObject* Sender) { Seen.push_back(static_cast<TComponent*>(Sender)->Name() + " exit"); }
    void Watch(TWinControl* AControl) {
        AControl->OnEnter = TNotifyEvent::Bind<&TFocusLog::Entered>(this);
        AControl->OnExit = TNotifyEvent::Bind<&TFocusLog::Exited>(this);
    }
};

// A form being destroyed hides its controls one by one, and Qt hands the focus to the next each
// time: none of them runs OnEnter or OnExit, whose handlers are mostly methods of the form.
TEST(FormFocus, ControlsOfAFormBeingDestroyedRunNoFocusEvents) {
    for (const bool embedded : {false, true}) {
        SCOPED_TRACE(embedded ? "a view embedded in a host" : "a window");
        TFocusLog log;
        TForm host(nullptr);
        host.SetBounds(0, 0, 500, 400);
        auto* form = new TForm(nullptr);
        if (embedded) {
            host.Show();
            form->SetBorderStyle(bsNone);
            form->SetAlign(alClient);
            form->SetParent(&host);
        }
        TEdit* last = nullptr;
        for (const char* name : {"E1", "E2", "E3"}) {
            last = new TEdit(form);
            last->SetName(name);
            last->SetTop(form->ControlCount() * 30);
            last->SetParent(form);
            log.Watch(last);
        }
        form->Show();
        last->SetFocus();
        Application->ProcessMessages();
        ASSERT_EQ(vt::FocusedControl(), last);
        log.Seen.clear();
        delete form;
        EXPECT_EQ(log.Seen, std::vector<std::string>{});
        EXPECT_EQ(host.ActiveControl(), nullptr);
    }
}

// OnExit of the control losing the focus destroys the control getting it.
TEST(FormFocus, OnExitMayDestroyTheControlGettingTheFocus) {
    struct THandler : TObject {
        TEdit* Victim = nullptr;
        void Exited(TObject* /*Sender*/) {
            delete Victim;
            Victim = nullptr;
        }
    } handler;
    TForm form(nullptr);
    auto* first = new TEdit(&form);
    first->SetParent(&form);
    auto* second = new TEdit(&form);
    second->SetParent(&form);
    second->SetTop(40);
    TComponentRef<TEdit> secondRef(second);
    form.Show();
    Application->ProcessMessages(); // the window becomes active and takes the focus
    ASSERT_EQ(vt::FocusedControl(), first);
    handler.Victim = second;
    first->OnExit = TNotifyEvent::Bind<&THandler::Exited>(&handler);
    vt::PressKey(VK_TAB);
    Application->ProcessMessages();
    EXPECT_EQ(secondRef.Get(), nullptr);
    EXPECT_EQ(form.ActiveControl(), first);
    EXPECT_EQ(vt::FocusedControl(), first);
}

// An OnExit that sends the focus elsewhere: the control it was going to is not entered, the one
// the handler chose is, once, and becomes the active control.
TEST(FormFocus, OnExitMaySendTheFocusElsewhere) {
    struct THandler : TObject {
        TEdit* Elsewhere = nullptr;
        std::vector<std::string> Entered;
        void Exited(TObject* /*Sender*/) { Elsewhere->SetFocus(); }
        void Enter(TObject* ASender) { Entered.push_back(static_cast<TEdit*>(ASender)->Name()); }
    } handler;
    TForm form(nullptr);
    std::vector<TEdit*> edits;
    for (const char* name : {"First", "Second", "Third"}) {
        auto* edit = new TEdit(&form);
        edit->SetName(name);
        edit->SetParent(&form);
        edit->SetTop(static_cast<int>(edits.size()) * 40);
        edit->OnEnter = TNotifyEvent::Bind<&THandler::Enter>(&handler);
        edits.push_back(edit);
    }
    form.Show();
    Application->ProcessMessages();
    ASSERT_EQ(vt::FocusedControl(), edits[0]);
    handler.Entered.clear();
    handler.Elsewhere = edits[2];
    edits[0]->OnExit = TNotifyEvent::Bind<&THandler::Exited>(&handler);
    vt::PressKey(VK_TAB); // towards Second
    Application->ProcessMessages();
    EXPECT_EQ(vt::FocusedControl(), edits[2]);
    EXPECT_EQ(form.ActiveControl(), edits[2]);
    EXPECT_EQ(handler.Entered, (std::vector<std::string>{"Third"}));
}

// Keys go to the window's own form: its main menu first, then each action list it owns. A key
// pressed in a form embedded in it is dispatched by the window's form.
TEST(ShortCuts, MainMenuFirstThenTheFormsActionLists) {
    struct TCounter : TObject {
        std::vector<std::string> Ran;
        void Menu(TObject*) { Ran.push_back("menu"); }
        void Action(TObject*) { Ran.push_back("action"); }
        void Other(TObject*) { Ran.push_back("other"); }
    } counter;
    TForm main(nullptr);
    auto* menu = new TMainMenu(&main);
    auto* top = new TMenuItem(&main);
    top->SetCaption("기본메뉴");
    menu->Items()->Add(top);
    auto* item = new TMenuItem(&main);
    item->SetCaption("저장");
    item->SetShortCut(scCtrl | 'S');
    item->OnClick = TNotifyEvent::Bind<&TCounter::Menu>(&counter);
    top->Add(item);
    main.SetMenu(menu);
    auto* list = new TActionList(&main);
    for (TShortCut key : {TShortCut(scCtrl | 'S'), TShortCut(scCtrl | 'O')}) {
        auto* action = new TAction(&main);
        action->SetActionList(list);
        action->SetShortCut(key);
        action->OnExecute = TNotifyEvent::Bind<&TCounter::Action>(&counter);
    }

    auto* view = new TForm(nullptr);
    auto* viewList = new TActionList(view); // a list the view owns: not the window's form's
    auto* viewAction = new TAction(view);
    viewAction->SetActionList(viewList);
    viewAction->SetShortCut(scCtrl | 'P');
    viewAction->OnExecute = TNotifyEvent::Bind<&TCounter::Other>(&counter);
    auto* edit = new TEdit(view);
    edit->SetParent(view);
    view->SetBorderStyle(bsNone);
    view->SetAlign(alClient);
    view->SetParent(&main);
    main.Show();
    view->Show();
    Application->ProcessMessages(); // the window becomes active and takes the focus
    edit->SetFocus();
    edit->SetText("");

    vt::PressKey(scCtrl | 'S');
    vt::PressKey(scCtrl | 'O');
    vt::PressKey(scCtrl | 'P');
    EXPECT_EQ(counter.Ran, (std::vector<std::string>{"menu", "action"}));
    vt::TypeText("a");
    vt::PressKey(scCtrl | 'O');
    EXPECT_EQ(edit->Text(), "a"); // the handled key never reached the field
    EXPECT_EQ(counter.Ran.size(), 3U);
}

// With KeyPreview the form's OnKeyDown sees the keys before the focused control, after the
// shortcuts; a key it sets to 0 reaches neither the control nor the default button.
TEST(KeyPreview, OnKeyDownSeesKeysFirstAndMayTakeThem) {
    struct TPreview : TObject {
        std::vector<std::string> Seen; // "key shift" as the handler got them
        std::uint16_t Take = 0;
        bool Destroy = false;
        TDialog* Form = nullptr;
        void KeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift) {
            EXPECT_EQ(Sender, Form);
            Seen.push_back(std::to_string(Key) + (Shift.Contains(ssShift) ? " shift" : ""));
            if (Key == Take)
                Key = 0;
            if (Destroy)
                delete std::exchange(Form, nullptr);
        }
        void Menu(TObject* /*Sender*/) { Seen.emplace_back("menu"); }
    } preview;
    auto* dialog = new TDialog(nullptr);
    preview.Form = dialog;
    auto* menu = new TMainMenu(dialog);
    auto* top = new TMenuItem(dialog);
    top->SetCaption("기본메뉴");
    menu->Items()->Add(top);
    auto* item = new TMenuItem(dialog);
    item->SetShortCut(scCtrl | 'S');
    item->OnClick = TNotifyEvent::Bind<&TPreview::Menu>(&preview);
    top->Add(item);
    dialog->SetMenu(menu);
    dialog->OnKeyDown = TKeyEvent::Bind<&TPreview::KeyDown>(&preview);
    dialog->Show();
    Application->ProcessMessages();
    dialog->Edit1->SetFocus();
    dialog->Edit1->SetText("");

    vt::PressKey(VK_DOWN); // without KeyPreview the form sees nothing
    EXPECT_TRUE(preview.Seen.empty());

    dialog->SetKeyPreview(true);
    preview.Take = VK_RETURN;
    vt::PressKey(scCtrl | 'S');
    vt::PressKey(VK_RETURN);
    vt::PressKey(scShift | 'A');
    EXPECT_EQ(preview.Seen, (std::vector<std::string>{"menu", "13", "65 shift"}));
    EXPECT_TRUE(dialog->Clicks.empty()) << "the default button got the Enter that OnKeyDown took";
    EXPECT_EQ(dialog->Edit1->Text(), "A") << "a key left alone goes on to the field";
    preview.Take = 0;
    vt::PressKey(VK_RETURN);
    EXPECT_EQ(dialog->Clicks, (std::vector<TComponent*>{dialog->Ok}));

    // A handler that destroys its form ends the key there.
    preview.Destroy = true;
    vt::PressKey(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(preview.Form, nullptr);
}

TEST(FormEvents, ShowHideAndCreateAfterLoading) {
    struct TEvents : TObject {
        std::vector<std::string> Seen;
        void Show(TObject*) { Seen.push_back("show"); }
        void Hide(TObject*) { Seen.push_back("hide"); }
        void Create(TObject*) { Seen.push_back("create"); }
    } events;
    TForm form(nullptr);
    form.OnShow = TNotifyEvent::Bind<&TEvents::Show>(&events);
    form.OnHide = TNotifyEvent::Bind<&TEvents::Hide>(&events);
    form.OnCreate = TNotifyEvent::Bind<&TEvents::Create>(&events);
    form.BeginLoading();
    form.EndLoading();
    form.Show();
    form.Show();
    form.Close();
    EXPECT_EQ(events.Seen, (std::vector<std::string>{"create", "show", "hide"}));
}

// A form whose OnShow destroys it (its owner, say, deciding it is not wanted after all) is gone
// when Show or ShowModal returns; ShowModal gives mrCancel.
TEST(FormEvents, OnShowMayDestroyItsForm) {
    TLoopDeadline deadline;
    struct TKiller : TObject {
        TComponent* Owner = nullptr;
        void Show(TObject*) { delete Owner; }
    };
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "ShowModal" : "Show");
        TKiller killer;
        auto* owner = new TComponent(nullptr);
        auto* form = new TForm(owner);
        TComponentRef<TForm> ref(form);
        killer.Owner = owner;
        form->OnShow = TNotifyEvent::Bind<&TKiller::Show>(&killer);
        if (modal)
            EXPECT_EQ(form->ShowModal(), mrCancel);
        else
            form->Show();
        EXPECT_EQ(ref.Get(), nullptr);
        Application->ProcessMessages();
    }
}

TEST(FormScaling, ChangeScaleMultipliesBoundsAndPixelFonts) {
    TForm form(nullptr);
    form.SetBounds(10, 20, 400, 300);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(8, 16, 120, 20);
    edit->Font()->SetHeight(-12);
    form.ChangeScale(120, 96);
    EXPECT_EQ(form.BoundsRect(), Bounds(12, 25, 500, 375));
    EXPECT_EQ(edit->BoundsRect(), Bounds(10, 20, 150, 25));
    EXPECT_EQ(edit->Font()->Height(), -15);
    // At the design density nothing changes.
    form.ChangeScale(96, 96);
    EXPECT_EQ(form.BoundsRect(), Bounds(12, 25, 500, 375));
}

} // namespace
