// Controls: alignment, parents and lifetimes, fonts, colours, hints, the standard controls and
// their peers.
#include "forms_testing.h"
#include "test_forms_support.h"
#include "vcl/buttons.h"
#include "vcl/comctrls.h"
#include "vcl/controls_p.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/stdctrls.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vcl;
using vcltest::TExceptionRecorder;
namespace vt = vcl::testing;

namespace {

// Builds small forms in code and compares what the controls report with what their Qt widgets, the
// peers, show. AddTo makes most of the controls. A test usually sets properties, binds events to a
// receiver, shows the form and lets the message loop run so that the window becomes active, then
// acts through the vt helpers as a person would and reads both sides. Receivers are declared
// before the form so that they outlive it. One parameterised test runs the same body over many
// controls whose handler destroys the form in the middle of an event.
template <class T>
T* AddTo(TWinControl* AParent, TAlign AAlign = alNone, int AWidth = 50, int AHeight = 30) {
    // The parent is the owner as well, so the form frees the control and a test deletes one only
    // when its going is the point.
    auto* c = new T(AParent);
    c->SetParent(AParent);
    // The size is set before the alignment because an aligned control keeps only its thickness: a
    // top bar of 862 by 33 keeps the 33 and takes its width from the parent.
    c->SetBounds(5, 5, AWidth, AHeight);
    c->SetAlign(AAlign);
    return c;
}

TEST(Alignment, TopBarAndClientChildFollowAResize) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 870, 637);
    auto* bar = AddTo<TPanel>(&form, alTop, 862, 33);
    auto* client = AddTo<TPanel>(&form, alClient);
    form.Show();
    // Called again after each resize. The expected sizes come from the form's client area and not
    // from its outer bounds, which may include a frame and title.
    auto check = [&] {
        EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, form.ClientWidth(), 33));
        EXPECT_EQ(client->BoundsRect(), Bounds(0, 33, form.ClientWidth(), form.ClientHeight() - 33));
        // What vcl computed is what the widgets show.
        EXPECT_EQ(vt::PeerBounds(bar), bar->BoundsRect());
        EXPECT_EQ(vt::PeerBounds(client), client->BoundsRect());
    };
    check();
    form.SetBounds(0, 0, 500, 300);
    check();
    EXPECT_EQ(client->Width(), form.ClientWidth());
    // Resizing from the inside must align the children too: 200 less the bar's 33 leaves 167.
    form.SetClientHeight(200);
    check();
    EXPECT_EQ(client->Height(), 167);
}

// Each edge stacks its controls in order of position towards it; the client control takes what
// is left; a hidden control takes nothing.
TEST(Alignment, EdgesStackInOrderAndClientTakesTheRest) {
    TPanel host(nullptr);
    // Without the bevel nothing is taken off the edges, so the numbers below add up from the plain
    // 300 by 200.
    host.SetBevelOuter(bvNone);
    host.SetBounds(0, 0, 300, 200);
    auto* top2 = AddTo<TPanel>(&host, alNone, 10, 20);
    top2->SetTop(50);
    top2->SetAlign(alTop);
    auto* top1 = AddTo<TPanel>(&host, alNone, 10, 10);
    top1->SetTop(0);
    top1->SetAlign(alTop);
    auto* bottom = AddTo<TPanel>(&host, alBottom, 10, 15);
    auto* left = AddTo<TPanel>(&host, alLeft, 40, 10);
    auto* right = AddTo<TPanel>(&host, alRight, 30, 10);
    auto* hidden = AddTo<TPanel>(&host, alNone, 10, 25);
    // Hidden before it is aligned, so at no time does it take its 25 pixels from the stack.
    hidden->SetVisible(false);
    hidden->SetAlign(alTop);
    auto* client = AddTo<TPanel>(&host, alClient);
    auto* free = AddTo<TPanel>(&host, alNone, 12, 13);

    // The top edge takes 10 + 20 pixels and the bottom 15, which leaves 200 - 45 = 155 for the
    // height of left, right and client. The client's width is 300 - 40 - 30 = 230. The unaligned
    // panel stays at 5, 5, where AddTo put it, and takes no room from the others.
    EXPECT_EQ(top1->BoundsRect(), Bounds(0, 0, 300, 10));
    EXPECT_EQ(top2->BoundsRect(), Bounds(0, 10, 300, 20));
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 185, 300, 15));
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 30, 40, 155));
    EXPECT_EQ(right->BoundsRect(), Bounds(270, 30, 30, 155));
    EXPECT_EQ(client->BoundsRect(), Bounds(40, 30, 230, 155));
    EXPECT_EQ(free->BoundsRect(), Bounds(5, 5, 12, 13));

    // The top stack grows from 30 to 55, so the client loses 25 of its 155 pixels in height. When
    // top2 leaves the stack, its 20 pixels go back to the client and the top falls to 35.
    hidden->SetVisible(true); // now it takes its place along the top
    EXPECT_EQ(client->BoundsRect(), Bounds(40, 55, 230, 130));
    top2->SetAlign(alNone); // leaves the stack; the others close up
    EXPECT_EQ(client->Top(), 35);
    EXPECT_EQ(top2->BoundsRect(), Bounds(0, 35, 300, 20)); // keeps where it was put last
}

TEST(Alignment, PanelBevelInsetsItsAlignedChildren) {
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 100, 60);
    panel.SetBorderWidth(2);
    auto* child = AddTo<TPanel>(&panel, alClient);
    // The outer bevel takes 1 pixel and the border 2 on each side: 100 - 6 = 94 and 60 - 6 = 54.
    // Without the bevel only the border counts, and the child gets 96 by 56.
    EXPECT_EQ(child->BoundsRect(), Bounds(3, 3, 94, 54));
    panel.SetBevelOuter(bvNone);
    EXPECT_EQ(child->BoundsRect(), Bounds(2, 2, 96, 56));
}

TEST(Alignment, DisableAlignDefersUntilEnabled) {
    TPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    panel.SetBounds(0, 0, 100, 60);
    auto* child = AddTo<TPanel>(&panel, alClient);
    // Between the two calls the panel's own size changes while the child keeps its old bounds.
    // EnableAlign must then catch up by itself, as nothing else here asks for an alignment.
    panel.DisableAlign();
    panel.SetBounds(0, 0, 200, 80);
    EXPECT_EQ(child->Width(), 100);
    panel.EnableAlign();
    EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 200, 80));
}

// Owner and parent are separate ties, and here they are different objects. Deleting the form
// destroys the panel, which destroys the edit, although both belong to another owner. They must
// also leave that owner's list, or the owner would delete them again at the end of the test.
TEST(Parents, ParentDestroysChildrenAndOwnerListsLetGo) {
    TComponent owner(nullptr);
    auto* form = new TForm(nullptr);
    auto* panel = new TPanel(&owner); // owned elsewhere, parented in the form
    panel->SetParent(form);
    auto* edit = new TEdit(&owner);
    edit->SetParent(panel);
    TComponentRef<TEdit> editRef(edit);
    form->Show();
    EXPECT_EQ(form->ControlCount(), 1);
    EXPECT_TRUE(form->ContainsControl(edit));
    EXPECT_EQ(owner.ComponentCount(), 2);
    delete form;
    EXPECT_EQ(editRef.Get(), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Parents, ChildLeavesItsParentWhenDestroyedOrMoved) {
    TForm a(nullptr);
    TForm b(nullptr);
    a.Show();
    auto* edit = AddTo<TEdit>(&a);
    auto* other = AddTo<TEdit>(&a);
    EXPECT_EQ(edit->TabOrder(), 0);
    EXPECT_EQ(other->TabOrder(), 1);
    EXPECT_TRUE(vt::PeerVisible(edit));
    // Only the parent changes; a still owns the edit. Tab order and control count follow the
    // parent, so other moves up to 0 at once.
    edit->SetParent(&b); // b has no window yet: the edit's widget goes until b shows
    EXPECT_FALSE(vt::PeerVisible(edit));
    EXPECT_EQ(other->TabOrder(), 0);
    EXPECT_EQ(a.ControlCount(), 1);
    b.Show();
    EXPECT_TRUE(vt::PeerVisible(edit));
    delete other;
    EXPECT_EQ(a.ControlCount(), 0);
    // A control cannot be its own parent, nor go into a control that lies within it, since either
    // would close the chain of parents into a ring.
    EXPECT_THROW(a.SetParent(&a), EInvalidOperation);
    auto* panel = AddTo<TPanel>(&a);
    EXPECT_THROW(a.SetParent(panel), EInvalidOperation);
    // A description nests a control in a control only.
    TComponent notAControl(nullptr);
    EXPECT_THROW(edit->SetParentComponent(&notAControl), EInvalidOperation);
}

TEST(TabOrder, FollowsSettingAndTheDescriptionsNumbersAfterLoading) {
    TForm form(nullptr);
    auto* a = AddTo<TEdit>(&form);
    auto* b = AddTo<TEdit>(&form);
    auto* c = AddTo<TEdit>(&form);
    // Setting a number moves the control to that place and shifts the rest: a, b, c becomes c, a,
    // b. A number past the end is brought down to the last place, 2 of 0 to 2.
    c->SetTabOrder(0);
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{c, a, b}));
    b->SetTabOrder(99); // past the end: last
    EXPECT_EQ(b->TabOrder(), 2);

    // Read in any order, the numbers decide once everything is read.
    TForm loaded(nullptr);
    // While loading, a number may point past the controls read so far: x asks for place 2 when it
    // is the only child. The numbers must therefore be kept as given and applied at the end of
    // loading, when 2, 0, 1 for x, y, z gives y, z, x.
    loaded.BeginLoading();
    auto* x = new TEdit(&loaded);
    x->BeginLoading();
    x->SetParent(&loaded);
    x->SetTabOrder(2);
    auto* y = new TEdit(&loaded);
    y->BeginLoading();
    y->SetParent(&loaded);
    y->SetTabOrder(0);
    auto* z = new TEdit(&loaded);
    z->BeginLoading();
    z->SetParent(&loaded);
    z->SetTabOrder(1);
    for (TComponent* comp : {static_cast<TComponent*>(&loaded), static_cast<TComponent*>(x),
                             static_cast<TComponent*>(y), static_cast<TComponent*>(z)})
        comp->EndLoading();
    EXPECT_EQ(loaded.TabList(), (std::vector<TWinControl*>{y, z, x}));
}

TEST(Fonts, DescribedFontMapsToTheSystemSansAndPixelHeight) {
    TForm form(nullptr);
    form.Font()->SetName("MS Sans Serif");
    // A negative height is the size of the letters in pixels. The point size follows from 96
    // pixels per inch: 11 * 72 / 96 = 8.25, which gives 8.
    form.Font()->SetHeight(-11);
    EXPECT_EQ(form.Font()->Size(), 8);
    auto* label = AddTo<TLabel>(&form);
    label->SetCaption("사용자id");
    form.Show();
    EXPECT_TRUE(label->ParentFont());
    EXPECT_EQ(label->Font()->Height(), -11);
    // The described name is kept on the font object, while the widget gets a family of the system,
    // so the two must differ.
    EXPECT_NE(vt::PeerFontFamily(label), "MS Sans Serif");
    EXPECT_FALSE(vt::PeerFontFamily(label).empty());
    EXPECT_EQ(vt::PeerFontPixelSize(label), 11);

    form.Font()->SetSize(12); // 16 px at 96 pixels per inch
    EXPECT_EQ(form.Font()->Height(), -16);
    EXPECT_EQ(label->Font()->Height(), -16); // follows its parent
    EXPECT_EQ(vt::PeerFontPixelSize(label), 16);
    // Changing a part of the label's font cuts it loose from its parent. It starts from what it
    // had inherited, hence the height that stays at -16 when the form goes on to -20.
    label->Font()->SetStyle(TFontStyles{fsBold});
    EXPECT_FALSE(label->ParentFont()); // its own font now
    form.Font()->SetHeight(-20);
    EXPECT_EQ(label->Font()->Height(), -16);
    EXPECT_EQ(vt::PeerFontPixelSize(label), 16); // the window's new font does not reach it
    // Going back to the parent's font must take over its present height, and must also restore the
    // tie, which the change to -13 then shows.
    label->SetParentFont(true);
    EXPECT_EQ(label->Font()->Height(), -20);
    EXPECT_EQ(vt::PeerFontPixelSize(label), 20); // and now it does again
    form.Font()->SetHeight(-13);
    EXPECT_EQ(vt::PeerFontPixelSize(label), 13);
}

TEST(Fonts, ColourAndCharsetIdentifiersAreKnown) {
    for (const char* name : {"clBtnFace", "clWindowText", "clWindow", "clBlack", "clWhite"})
        EXPECT_NE(ColorIdents().Find(name), nullptr) << name;
    EXPECT_EQ(ColorIdents().Find("clBtnFace")->Value, clBtnFace);
    EXPECT_EQ(CharsetIdents().Find("DEFAULT_CHARSET")->Value, DEFAULT_CHARSET);
    // The form is a temporary and gone when the next line runs, so the entry must not live in the
    // form. The identifiers are compared by address: the property has to use this very table.
    const TPropInfo& color = GetPropInfo(&*std::make_unique<TForm>(nullptr), "Color");
    EXPECT_EQ(color.Idents, &ColorIdents());
}

TEST(Hints, ShowHintAndParentShowHintMakeToolTips) {
    TForm form(nullptr);
    auto* bar = AddTo<TPanel>(&form);
    auto* button = AddTo<TButton>(bar);
    button->SetHint("열기|작업폼을 엽니다");
    form.Show();
    // The hint is set, but whether it shows is asked of the parents, and none has ShowHint on.
    EXPECT_EQ(vt::PeerToolTip(button), ""); // nobody up the chain shows hints
    bar->SetShowHint(true);
    EXPECT_FALSE(bar->ParentShowHint());
    EXPECT_EQ(vt::PeerToolTip(button), "열기"); // the short part
    // Setting ShowHint on a control overrides its parent and ends the following, just as it did
    // for the bar. Turning ParentShowHint on again drops the control's own value.
    button->SetShowHint(false);
    EXPECT_EQ(vt::PeerToolTip(button), "");
    button->SetParentShowHint(true);
    EXPECT_EQ(vt::PeerToolTip(button), "열기");
}

TEST(Label, SizesItselfToItsCaptionAndNamesItsField) {
    TForm form(nullptr);
    auto* label = AddTo<TLabel>(&form);
    auto* edit = AddTo<TEdit>(&form);
    label->SetCaption("암호");
    const int shortWidth = label->Width();
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(label->Height(), 0);
    label->SetCaption("사용자id 입력");
    EXPECT_GT(label->Width(), shortWidth);
    // From here on the width is fixed. The shorter caption would shrink the label to shortWidth if
    // it still sized itself.
    label->SetAutoSize(false);
    label->SetCaption("암호");
    EXPECT_GT(label->Width(), shortWidth); // stays

    // The field has no caption of its own, so for accessibility it takes the caption of the label
    // that points to it. The label holds no ownership and must let go when the field is deleted.
    label->SetFocusControl(edit);
    form.Show();
    EXPECT_EQ(vt::PeerAccessibleName(edit), "암호");
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(Edit, TextMaskAndChangeEvents) {
    struct TChanges : TObject {
        std::vector<std::string> Texts;
        TEdit* Edit = nullptr;
        void Changed(TObject*) { Texts.push_back(Edit->Text()); }
    } changes;
    TForm form(nullptr);
    auto* edit = AddTo<TEdit>(&form);
    changes.Edit = edit;
    // Set before the handler is bound, so this first text is not among the recorded changes.
    edit->SetText("Edit2");
    edit->OnChange = TNotifyEvent::Bind<&TChanges::Changed>(&changes);
    edit->SetPasswordChar("*");
    edit->SetImeName("한국어 입력 시스템 (IME 2000)");
    form.Show();
    Application->ProcessMessages();     // the window becomes active and takes the focus
    EXPECT_TRUE(changes.Texts.empty()); // making the widget is no change
    EXPECT_TRUE(vt::PeerMasksText(edit));
    EXPECT_EQ(vt::PeerText(edit), "Edit2"); // masked on screen, the text is intact
    EXPECT_EQ(edit->ImeName(), "한국어 입력 시스템 (IME 2000)");

    edit->SetFocus();
    // Text set by the program runs OnChange just as typing does: the record starts with this empty
    // text and ends with "x". In between, each typed character is a change of its own.
    edit->SetText("");
    vt::TypeText("한글a");
    EXPECT_EQ(edit->Text(), "한글a");
    edit->SetText("x");
    EXPECT_EQ(vt::PeerText(edit), "x");
    EXPECT_EQ(changes.Texts, (std::vector<std::string>{"", "한", "한글", "한글a", "x"}));

    edit->SetPasswordChar("");
    EXPECT_FALSE(vt::PeerMasksText(edit));
    // The limit is set on an existing widget and must reach it: of six typed characters the first
    // three stay.
    edit->SetMaxLength(3);
    edit->SetText("");
    vt::TypeText("abcdef");
    EXPECT_EQ(edit->Text(), "abc");
}

// What the input method is composing is the field's pre-edit, not its text; the field knows the new
// pre-edit before OnChange sees the text handed over with it, and OnPreeditChange comes after.
TEST(Edit, PreeditIsKnownBeforeTheTextHandedOverWithItChangesTheField) {
    // Stores text and pre-edit together at the moment of each event, since the final state alone
    // would not show which of the two was updated first.
    struct TSeen : TObject {
        TEdit* Edit = nullptr;
        std::vector<std::string> Events; // the event, then "text|pre-edit" as it saw them
        void Changed(TObject* /*Sender*/) {
            Events.push_back("change " + Edit->Text() + "|" + Edit->PreeditText());
        }
        void Preedit(TObject* /*Sender*/) {
            Events.push_back("preedit " + Edit->Text() + "|" + Edit->PreeditText());
        }
    } seen;
    TForm form(nullptr);
    auto* edit = AddTo<TEdit>(&form, alNone, 121, 21);
    seen.Edit = edit;
    edit->OnChange = TNotifyEvent::Bind<&TSeen::Changed>(&seen);
    edit->OnPreeditChange = TNotifyEvent::Bind<&TSeen::Preedit>(&seen);
    form.Show();
    Application->ProcessMessages();
    edit->SetFocus();
    // In Compose the first argument is the new pre-edit and the second the text handed over. A
    // step with both gives two events, and OnChange already sees the new pre-edit: "change 모|ㄷ"
    // comes before "preedit 모|ㄷ".
    vt::Compose("ㅁ");
    vt::Compose("모");
    vt::Compose("ㄷ", "모"); // ㄷ cannot join 모: 모 is handed over, ㄷ starts the next syllable
    vt::Compose("", "ㄷ");
    vt::Compose(""); // nothing changes
    EXPECT_EQ(seen.Events, (std::vector<std::string>{"preedit |ㅁ", "preedit |모", "change 모|ㄷ",
                                                     "preedit 모|ㄷ", "change 모ㄷ|", "preedit 모ㄷ|"}));
    EXPECT_EQ(edit->Text(), "모ㄷ");

    // A masked field keeps what is composed in it to itself; a read-only field takes nothing.
    edit->SetPasswordChar("*");
    vt::Compose("ㄱ");
    EXPECT_EQ(edit->PreeditText(), "");
    // Ends the composition by handing the syllable over, so the read-only check below starts with
    // nothing being composed.
    vt::Compose("", "ㄱ");
    edit->SetPasswordChar("");
    edit->SetReadOnly(true);
    vt::Compose("ㄴ");
    EXPECT_EQ(edit->PreeditText(), "");
}

std::string SelectedText(const TEdit* AEdit) {
    const auto* line = qobject_cast<const QLineEdit*>(detail::TControlAccess::Peer(AEdit));
    // A missing peer gives a text that no test expects. An empty string would pass wherever no
    // selection is wanted.
    return line != nullptr ? line->selectedText().toStdString() : "<no peer>";
}

void ActivateWindow(const TCustomForm* AForm) {
    // Tells Qt that this window is the active one, as the platform does when a person switches
    // windows. The form needs its widget by then, so show it first.
    QApplication::setActiveWindow(detail::TControlAccess::Peer(AForm));
}

// After Alt the menu bar holds the keyboard. A press beside the bar gives it back to the field that
// had it, or to nothing when that field has gone, been hidden or been disabled since.
TEST(MenuBarKeyboard, APressBesideTheBarGivesTheKeyboardBackWhereItWas) {
    struct TCase {
        const char* Name;
        // Changes the field between Alt and the press. It takes the pointer by reference so that
        // the case that deletes the field can also clear the test's pointer.
        void (*Spoil)(TEdit*& AField);
        bool Back;
    };
    const TCase cases[] = {{"as it was", [](TEdit*&) {}, true},
                           {"hidden", [](TEdit*& AField) { AField->SetVisible(false); }, false},
                           {"disabled", [](TEdit*& AField) { AField->SetEnabled(false); }, false},
                           {"destroyed",
                            [](TEdit*& AField) {
                                delete AField;
                                AField = nullptr;
                            },
                            false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form(nullptr);
        auto* menu = new TMainMenu(&form);
        auto* item = new TMenuItem(&form);
        item->SetCaption("기본메뉴");
        menu->Items()->Add(item);
        form.SetMenu(menu);
        auto* field = AddTo<TEdit>(&form, alNone, 121, 21);
        auto* panel = AddTo<TPanel>(&form, alBottom, 100, 50);
        form.Show();
        Application->ProcessMessages();
        ActivateWindow(&form);
        ASSERT_EQ(vt::FocusedControl(), field);
        // Remembered while the field surely has its widget. After a case has spoiled the field
        // this pointer is not read, since the expected focus is then null.
        QWidget* fieldWidget = QApplication::focusWidget();

        // Alt on its own, as the keyboard sends it.
        for (const auto& [type, modifiers] :
             {std::pair{QEvent::ShortcutOverride, Qt::AltModifier},
              std::pair{QEvent::KeyPress, Qt::AltModifier}, std::pair{QEvent::KeyRelease, Qt::NoModifier}}) {
            QKeyEvent key(type, Qt::Key_Alt, modifiers);
            // Each event goes to the widget that has the focus at that moment, which is asked
            // again on each turn because the keys themselves may move it.
            QApplication::sendEvent(QApplication::focusWidget(), &key);
        }
        // Makes sure the keyboard really went to the bar; otherwise the case of the untouched
        // field would pass without anything having been given back.
        ASSERT_NE(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr);

        c.Spoil(field);
        QWidget* target = detail::TControlAccess::Peer(panel);
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // The press is sent straight to the panel's widget, away from the bar. A spoiled field
        // must leave no widget focused at all, and not some other control.
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(QApplication::focusWidget(), c.Back ? fieldWidget : nullptr);
        if (c.Back) {
            EXPECT_EQ(vt::FocusedControl(), field);
        }
    }
}

// With AutoSelect the focus that comes from elsewhere (the window's first activation, the
// program, Tab) selects the whole text; a click does not, and a window that becomes active again
// keeps what the field had selected. Without AutoSelect nothing is selected on focus.
TEST(Edit, AutoSelectSelectsTheTextWhenTheFocusComesFromElsewhere) {
    for (const bool autoSelect : {true, false}) {
        SCOPED_TRACE(autoSelect ? "AutoSelect" : "no AutoSelect");
        // The text expected where the focus should select everything: the whole text with
        // AutoSelect, an empty selection without it.
        const auto whole = [autoSelect](const char* AText) { return autoSelect ? AText : ""; };
        TForm form(nullptr);
        auto* user = AddTo<TEdit>(&form, alNone, 121, 21);
        auto* password = AddTo<TEdit>(&form, alNone, 121, 21);
        password->SetTop(40);
        user->SetText("Edit1");
        password->SetText("Edit2");
        user->SetAutoSelect(autoSelect);
        password->SetAutoSelect(autoSelect);
        form.Show();
        Application->ProcessMessages(); // the window becomes active and takes the focus
        ASSERT_EQ(vt::FocusedControl(), user);
        EXPECT_EQ(SelectedText(user), whole("Edit1"));

        vt::PressKey(VK_TAB);
        ASSERT_EQ(vt::FocusedControl(), password);
        EXPECT_EQ(SelectedText(password), whole("Edit2"));
        // The selection goes with the focus, so the field just left shows none.
        EXPECT_EQ(SelectedText(user), "");

        vt::Click(user);
        ASSERT_EQ(vt::FocusedControl(), user);
        EXPECT_EQ(SelectedText(user), "");

        password->SetFocus();
        EXPECT_EQ(SelectedText(password), whole("Edit2"));

        // Another window comes and goes (a message box): the field is as it was.
        qobject_cast<QLineEdit*>(detail::TControlAccess::Peer(password))->setSelection(1, 2);
        TForm other(nullptr);
        other.Show();
        Application->ProcessMessages();
        ASSERT_TRUE(other.Active());
        ActivateWindow(&form);
        ASSERT_EQ(vt::FocusedControl(), password);
        EXPECT_EQ(SelectedText(password), "di");

        // The program moves the focus while the window is inactive: it arrives with the activation.
        ActivateWindow(&other);
        // The form is inactive, so the wish is only kept. The focus that comes with the activation
        // is then new to this field and selects its text, unlike the return just before, where the
        // field had the focus all along.
        user->SetFocus();
        EXPECT_NE(vt::FocusedControl(), user);
        ActivateWindow(&form);
        ASSERT_EQ(vt::FocusedControl(), user);
        EXPECT_EQ(SelectedText(user), whole("Edit1"));
    }
}

TEST(Edit, ExceptionInOnChangeStopsAtTheQtBoundary) {
    // Made before the form, so it is in place before a handler can throw and stays until the form
    // is gone.
    TExceptionRecorder recorder;
    struct THandler : TObject {
        void Changed(TObject*) { throw EConvertError("not a number"); }
    } handler;
    TForm form(nullptr);
    auto* edit = AddTo<TEdit>(&form);
    edit->OnChange = TNotifyEvent::Bind<&THandler::Changed>(&handler);
    form.Show();
    Application->ProcessMessages(); // the window becomes active and takes the focus
    edit->SetFocus();
    vt::TypeText("1");
    // The exception comes after the character is in the field, and stopping it must not undo the
    // typing. The recorder must have seen it exactly once.
    EXPECT_EQ(edit->Text(), "1");
    EXPECT_EQ(recorder.Messages, std::vector<std::string>{"not a number"});
}

TEST(Button, ClickSetsTheFormsResultThenRunsOnClick) {
    struct THandler : TObject {
        TForm* Form = nullptr;
        // Starts at a value that differs from mrOk, so the test can tell a handler that ran too
        // early, or not at all, from one that saw the result.
        TModalResult Seen = -1;
        void Click(TObject*) { Seen = Form->ModalResult(); }
    } handler;
    TForm form(nullptr);
    handler.Form = &form;
    auto* button = AddTo<TButton>(&form);
    button->SetCaption("확인");
    button->SetModalResult(mrOk);
    button->OnClick = TNotifyEvent::Bind<&THandler::Click>(&handler);
    form.Show();
    EXPECT_EQ(vt::PeerText(button), "확인");
    EXPECT_EQ(vt::PeerAccessibleName(button), "확인");
    vt::Click(button);
    EXPECT_EQ(handler.Seen, mrOk);
    button->SetEnabled(false);
    EXPECT_FALSE(vt::PeerEnabled(button));
    handler.Seen = -1;
    vt::Click(button);
    EXPECT_EQ(handler.Seen, -1); // a disabled button does not click
}

TEST(ListBox, ItemsIndexAndHeight) {
    TForm form(nullptr);
    auto* list = AddTo<TListBox>(&form);
    list->SetItemHeight(13);
    list->Items()->Add("가");
    list->Items()->Add("나");
    list->SetItemIndex(1);
    form.Show();
    EXPECT_EQ(list->ItemIndex(), 1);
    // An index past the last line selects nothing and does not throw. Clearing the lines has the
    // same effect on a selection that was valid.
    list->SetItemIndex(5);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(0);
    list->Items()->Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    // Set by name the way a description does it, with all the lines in one value.
    SetPropValue(list, "Items", TValue(TStringVector{"aaa", "bbb"}));
    EXPECT_EQ(list->Items()->Count(), 2);
}

// Only a change of the selection is one: the focus arriving selects nothing (Qt makes the first
// row current then); a click on a row or an arrow key selects, and each new selection clicks.
TEST(ListBox, TheSelectionNotTheFocusSetsItemIndexAndClicks) {
    struct THandler : TObject {
        TListBox* List = nullptr;
        std::vector<int> Clicks; // ItemIndex as each OnClick saw it
        // Reads the index inside the event, which proves that ItemIndex is already the new one
        // when OnClick runs.
        void Click(TObject* /*Sender*/) { Clicks.push_back(List->ItemIndex()); }
    } handler;
    TForm form(nullptr);
    auto* edit = AddTo<TEdit>(&form, alNone, 121, 21);
    auto* list = AddTo<TListBox>(&form, alNone, 121, 97);
    list->SetTop(40);
    for (const char* item : {"가", "나", "다"})
        list->Items()->Add(item);
    handler.List = list;
    list->OnClick = TNotifyEvent::Bind<&THandler::Click>(&handler);
    form.Show();
    Application->ProcessMessages(); // the window becomes active and takes the focus
    ASSERT_EQ(vt::FocusedControl(), edit);

    vt::PressKey(VK_TAB);
    ASSERT_EQ(vt::FocusedControl(), list);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_TRUE(handler.Clicks.empty());

    // The clicks add up as follows: the arrow key selects 0, the click selects 2, and the repeated
    // click adds nothing. After the program's -1 the click on row 2 counts again, while the
    // program's 0 and the trip with Tab add nothing, which leaves 0, 2, 2.
    vt::PressKey(VK_DOWN); // the first row: nothing was current
    vt::Click(list, 2);
    vt::Click(list, 2); // the same row again changes nothing
    EXPECT_EQ(handler.Clicks, (std::vector<int>{0, 2}));

    // The program's changes are no clicks, and show: the row cleared can be chosen again.
    list->SetItemIndex(-1);
    vt::Click(list, 2);
    list->SetItemIndex(0);
    vt::PressKey(VK_TAB);
    vt::PressKey(VK_TAB); // away and back
    ASSERT_EQ(vt::FocusedControl(), list);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(handler.Clicks, (std::vector<int>{0, 2, 2}));
}

// Qt's styles show the focus on a list's current row only; a list with no row selected shows it
// around its inside.
TEST(ListBox, ShowsTheFocusWithNoRowSelected) {
    TForm form(nullptr);
    auto* edit = AddTo<TEdit>(&form, alNone, 121, 21);
    auto* list = AddTo<TListBox>(&form, alNone, 121, 97);
    list->SetTop(40);
    form.Show();
    Application->ProcessMessages();
    ASSERT_EQ(vt::FocusedControl(), edit);
    QWidget* peer = detail::TControlAccess::Peer(list);
    // Pictures of the same widget are compared as a whole. The last one must equal this first one,
    // so the difference in the middle comes from the focus and from nothing that stays behind.
    const QImage unfocused = peer->grab().toImage();
    vt::PressKey(VK_TAB);
    ASSERT_EQ(vt::FocusedControl(), list);
    const QImage focused = peer->grab().toImage();
    EXPECT_NE(focused, unfocused);
    vt::PressKey(VK_TAB);
    ASSERT_EQ(vt::FocusedControl(), edit);
    EXPECT_EQ(peer->grab().toImage(), unfocused);
}

QList<QRadioButton*> RadioButtons(const TRadioGroup* AGroup) {
    // Gives the Qt buttons below the group's widget. The widget must exist, so the form has to be
    // shown, or its window made, before this is called.
    return detail::TControlAccess::Peer(AGroup)->findChildren<QRadioButton*>();
}

TEST(RadioGroup, NoneCheckedAtFirstThenTheClickedOne) {
    struct THandler : TObject {
        int Clicks = 0;
        void Click(TObject*) { ++Clicks; }
    } handler;
    TForm form(nullptr);
    auto* group = AddTo<TRadioGroup>(&form, alNone, 209, 217);
    group->SetCaption("RadioGroup1");
    for (const char* item : {"aaa", "bbb", "cccc", "dddd", "efefe", "eeeee"})
        group->Items()->Add(item);
    group->OnClick = TNotifyEvent::Bind<&THandler::Click>(&handler);
    form.Show();
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(vt::PeerText(group), "RadioGroup1");
    vt::Click(group, 2);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(handler.Clicks, 1);
    // Qt does not let a person uncheck the only checked button of an exclusive set, so clearing by
    // the program is a path of its own. The same line must be selectable afterwards.
    group->SetItemIndex(-1);
    EXPECT_EQ(group->ItemIndex(), -1);
    vt::Click(group, 2);
    EXPECT_EQ(group->ItemIndex(), 2); // checkable again after being cleared
    // Deleted from the end, so the lines before keep their numbers and the selection at 2 holds
    // until its own line goes.
    group->Items()->Delete(5);
    group->Items()->Delete(4);
    group->Items()->Delete(3);
    group->Items()->Delete(2);
    EXPECT_EQ(group->ItemIndex(), -1); // its line went

    // The buttons take the group's font, also a later one.
    group->Font()->SetHeight(-17);
    for (const QRadioButton* b : RadioButtons(group))
        EXPECT_EQ(b->font().pixelSize(), 17);
}

// Bound to an event that must not run once its form has gone.
struct TUnreached : TObject {
    // Static, so a handler that runs too late still finds a live receiver and is reported as a
    // failure of the test in progress.
    void Ran(TObject* /*Sender*/) { ADD_FAILURE() << "a handler ran after its form was destroyed"; }
} Unreached;

// One way of reaching a handler through Qt. Make fills the form before it is shown and hands back
// a pointer to the event, which may belong to another control than the one returned. Act must
// cause that event, or the form survives and the test fails.
struct TDestroyingCase {
    const char* Name;
    // Makes the control in AForm; returns it and the event whose handler will destroy AForm.
    std::function<std::pair<TControl*, TNotifyEvent*>(TForm& AForm)> Make;
    // What a person does once the form is shown, the focus on its first control.
    std::function<void(TControl* AControl)> Act;
};

class HandlerDestroysItsForm : public ::testing::TestWithParam<TDestroyingCase> {};

// A handler reached from Qt destroys the control's form (a view that closes itself) while Qt is
// still delivering the event: the form goes at once, its widgets once Qt is done with them.
TEST_P(HandlerDestroysItsForm, WhileQtDeliversTheEvent) {
    struct TDestroyer : TObject {
        TForm* Form = nullptr;
        // Deletes the control that is firing the event along with its form, so the code that fired
        // it must not touch either afterwards. Clearing the pointer makes a second call harmless.
        void Destroy(TObject* /*Sender*/) {
            delete Form;
            Form = nullptr;
        }
    } destroyer;
    // On the heap, since the handler deletes it. The reference next to it turns null when that
    // happens and is the only way left to ask.
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    TComponentRef<TForm> ref(form);
    const auto [control, event] = GetParam().Make(*form);
    form->Show();
    Application->ProcessMessages(); // the window becomes active and takes the focus
    // The destroyer is bound only after the form is shown and active. The focus events of the
    // showing would otherwise set off an OnEnter case before Act.
    destroyer.Form = form;
    *event = TNotifyEvent::Bind<&TDestroyer::Destroy>(&destroyer);
    GetParam().Act(control);
    EXPECT_EQ(ref.Get(), nullptr);
    Application->ProcessMessages(); // the widgets kept for Qt go now
    // Does nothing when the handler did its work, as the reference is null then; after a failed
    // expectation it frees the form.
    delete ref.Get();
}

// Shared by the two list cases, one by key and one by mouse. The list is the form's only control,
// so the focus is on it when the arrow key comes.
std::pair<TControl*, TNotifyEvent*> MakeList(TForm& AForm) {
    auto* list = AddTo<TListBox>(&AForm, alNone, 121, 97);
    for (const char* item : {"가", "나", "다"})
        list->Items()->Add(item);
    return {list, &list->OnClick};
}

// Each case becomes a test named after its Name field, so a name must be unique and made of
// letters and digits, as GoogleTest asks. The cases reach their handlers by keys, by clicks and by
// a pointer entering, because Qt has different work left after each.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerDestroysItsForm,
    ::testing::Values(TDestroyingCase{"EditTypedIn",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* edit = AddTo<TEdit>(&F, alNone, 121, 21);
                                          return {edit, &edit->OnChange};
                                      },
                                      [](TControl*) { vt::TypeText("a"); }},
                      TDestroyingCase{"NextEditEnteredWithTab",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          // Takes the first focus, so that Tab moves it into the
                                          // second edit. The form is then destroyed in the middle
                                          // of a change of focus.
                                          AddTo<TEdit>(&F, alNone, 121, 21);
                                          auto* next = AddTo<TEdit>(&F, alNone, 121, 21);
                                          next->SetTop(40);
                                          return {next, &next->OnEnter};
                                      },
                                      [](TControl*) { vt::PressKey(VK_TAB); }},
                      TDestroyingCase{"ListBoxRowChosenWithAnArrowKey", MakeList,
                                      [](TControl*) { vt::PressKey(VK_DOWN); }},
                      TDestroyingCase{"ListBoxRowClicked", MakeList, [](TControl* C) { vt::Click(C, 1); }},
                      TDestroyingCase{"RadioButtonClicked",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* group = AddTo<TRadioGroup>(&F, alNone, 185, 105);
                                          group->Items()->Add("a");
                                          group->Items()->Add("b");
                                          return {group, &group->OnClick};
                                      },
                                      [](TControl* C) { vt::Click(C, 1); }},
                      TDestroyingCase{"ButtonClicked",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* button = AddTo<TButton>(&F, alNone, 75, 25);
                                          return {button, &button->OnClick};
                                      },
                                      [](TControl* C) { vt::Click(C); }},
                      TDestroyingCase{"CheckBoxClicked",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* box = AddTo<TCheckBox>(&F, alNone, 97, 17);
                                          return {box, &box->OnClick};
                                      },
                                      [](TControl*) { vt::PressKey(VK_SPACE); }},
                      TDestroyingCase{"RadioButtonCheckedWithAnArrowKey",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          // This button holds the focus at first. The arrow key
                                          // moves on to the next one and checks it, which runs
                                          // that button's OnClick.
                                          AddTo<TRadioButton>(&F, alNone, 113, 17);
                                          auto* next = AddTo<TRadioButton>(&F, alNone, 113, 17);
                                          next->SetTop(30);
                                          return {next, &next->OnClick};
                                      },
                                      [](TControl*) { vt::PressKey(VK_DOWN); }},
                      TDestroyingCase{"ComboBoxLineChosenWithAnArrowKey",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* combo = AddTo<TComboBox>(&F, alNone, 145, 21);
                                          // With this style nothing can be typed, and the arrow
                                          // key chooses a line, which is what runs the event.
                                          combo->SetStyle(csDropDownList);
                                          combo->Items()->SetLines({"가", "나"});
                                          return {combo, &combo->OnChange};
                                      },
                                      [](TControl*) { vt::PressKey(VK_DOWN); }},
                      // OnSelect would come after OnClick.
                      TDestroyingCase{"ComboBoxLineChosenDestroysInOnClick",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* combo = AddTo<TComboBox>(&F, alNone, 145, 21);
                                          combo->SetStyle(csDropDownList);
                                          combo->Items()->SetLines({"가", "나"});
                                          // A choice runs OnClick and then OnSelect. Once OnClick
                                          // has destroyed the form, the chain must stop, and this
                                          // handler fails the test if it does not.
                                          combo->OnSelect = TNotifyEvent::Bind<&TUnreached::Ran>(&Unreached);
                                          return {combo, &combo->OnClick};
                                      },
                                      [](TControl*) { vt::PressKey(VK_DOWN); }},
                      // The button would be checked once it has the focus.
                      TDestroyingCase{"RadioButtonEnteredWithAnArrowKey",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          AddTo<TRadioButton>(&F, alNone, 113, 17);
                                          auto* next = AddTo<TRadioButton>(&F, alNone, 113, 17);
                                          next->SetTop(30);
                                          // OnEnter runs as the focus arrives, before the arrow
                                          // key has checked the button, so the remaining step must
                                          // notice that the button has gone.
                                          return {next, &next->OnEnter};
                                      },
                                      [](TControl*) { vt::PressKey(VK_DOWN); }},
                      TDestroyingCase{"MemoTypedIn",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* memo = AddTo<TMemo>(&F, alNone, 185, 89);
                                          return {memo, &memo->OnChange};
                                      },
                                      [](TControl*) { vt::TypeText("가"); }},
                      TDestroyingCase{"SpeedButtonClicked",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* button = AddTo<TSpeedButton>(&F, alNone, 23, 22);
                                          // In a group the button also has a down state to keep,
                                          // so more is going on around the click than with a plain
                                          // button.
                                          button->SetGroupIndex(1);
                                          return {button, &button->OnClick};
                                      },
                                      [](TControl* C) { vt::Click(C); }},
                      TDestroyingCase{"StatusBarHintedAsThePointerEntersAField",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          // Gets the first focus, so the hinted edit below is
                                          // reached by the pointer alone.
                                          AddTo<TEdit>(&F, alNone, 121, 21);
                                          auto* hinted = AddTo<TEdit>(&F, alNone, 121, 21);
                                          hinted->SetTop(40);
                                          hinted->SetHint("이름|거래처 이름");
                                          auto* bar = AddTo<TStatusBar>(&F, alBottom, 200, 19);
                                          bar->SetAutoHint(true);
                                          // The control acted on and the event's owner differ
                                          // here: the pointer enters the edit, and its hint runs
                                          // OnHint of the status bar. Both go with the form.
                                          return {hinted, &bar->OnHint};
                                      },
                                      [](TControl* C) {
                                          QWidget* w = detail::TControlAccess::Peer(C);
                                          // Sent directly to the widget, so the case does not
                                          // depend on where the real pointer is.
                                          QEnterEvent enter(QPointF(1, 1), QPointF(1, 1),
                                                            w->mapToGlobal(QPointF(1, 1)));
                                          QApplication::sendEvent(w, &enter);
                                      }},
                      TDestroyingCase{"ToolButtonClicked",
                                      [](TForm& F) -> std::pair<TControl*, TNotifyEvent*> {
                                          auto* bar = AddTo<TToolBar>(&F, alTop, 400, 29);
                                          auto* button = new TToolButton(bar);
                                          button->SetCaption("x");
                                          // The bar is both owner and parent here, as it would be
                                          // through AddTo, but the button gets no bounds of its
                                          // own.
                                          button->SetParent(bar);
                                          return {button, &button->OnClick};
                                      },
                                      [](TControl* C) { vt::Click(C); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Children show with their form without being shown one by one; whatever comes or changes later
// shows (or stays hidden) all the same, also after moving into a form that is not shown yet.
TEST(Visibility, ChildrenShowWithTheirFormAndFollowLaterChanges) {
    // One flag for each line of the group, taken from Qt. Its length also shows that a button was
    // made for each line.
    const auto radios = [](TRadioGroup* AGroup) {
        std::vector<bool> shown;
        for (const QRadioButton* b : RadioButtons(AGroup))
            shown.push_back(b->isVisible());
        return shown;
    };
    TForm form(nullptr);
    auto* edit = AddTo<TEdit>(&form);
    auto* hidden = AddTo<TEdit>(&form);
    hidden->SetVisible(false);
    auto* group = AddTo<TRadioGroup>(&form, alNone, 200, 100);
    group->Items()->Add("aaa");
    group->Items()->Add("bbb");
    form.Show();
    EXPECT_TRUE(vt::PeerVisible(edit));
    EXPECT_FALSE(vt::PeerVisible(hidden));
    EXPECT_EQ(radios(group), (std::vector<bool>{true, true}));

    // The form is on screen by now. Qt does not show a child that is added to a visible parent, so
    // later lines and controls have to be shown explicitly, except those with Visible off.
    group->Items()->Add("ccc");
    EXPECT_EQ(radios(group), (std::vector<bool>{true, true, true}));
    auto* late = AddTo<TEdit>(&form);
    auto* lateHidden = AddTo<TEdit>(&form);
    lateHidden->SetVisible(false);
    EXPECT_TRUE(vt::PeerVisible(late));
    EXPECT_FALSE(vt::PeerVisible(lateHidden));
    hidden->SetVisible(true);
    edit->SetVisible(false);
    EXPECT_TRUE(vt::PeerVisible(hidden));
    EXPECT_FALSE(vt::PeerVisible(edit));

    TForm other(nullptr);
    auto* panel = AddTo<TPanel>(&other, alNone, 200, 100);
    // Here widgets exist but are not on screen, a state between the two others. A control moved in
    // now must appear with the form, and one with Visible off must still stay away.
    other.HandleNeeded(); // its window exists, not shown
    ASSERT_TRUE(panel->HandleAllocated());
    lateHidden->SetParent(panel);
    late->SetParent(panel);
    other.Show();
    EXPECT_FALSE(vt::PeerVisible(lateHidden));
    EXPECT_TRUE(vt::PeerVisible(late));
}

TEST(Panel, CaptionAndColour) {
    TForm form(nullptr);
    auto* panel = AddTo<TPanel>(&form);
    panel->SetCaption("Panel1");
    form.Show();
    EXPECT_EQ(vt::PeerAccessibleName(panel), "Panel1");
    EXPECT_EQ(panel->Color(), clBtnFace);
    auto* inner = AddTo<TLabel>(panel);
    EXPECT_TRUE(inner->ParentColor());
    // The label follows the panel's colour as it follows a parent's font, so changing the panel
    // alone is enough.
    panel->SetColor(clRed);
    EXPECT_EQ(inner->Color(), clRed);
}

TEST(Registry, EveryControlClassCanBeCreatedByName) {
    TForm owner(nullptr);
    for (const char* name :
         {"TForm",       "TLabel",     "TEdit",        "TButton",   "TPanel",       "TListBox",
          "TRadioGroup", "TCheckBox",  "TRadioButton", "TGroupBox", "TComboBox",    "TMemo",
          "TBevel",      "TImage",     "TSplitter",    "TTimer",    "TSpeedButton", "TOpenDialog",
          "TSaveDialog", "TStatusBar", "TStatusPanel", "TScrollBox"}) {
        // The names are looked up without any registration in this test, so the classes must have
        // put themselves into the registry. A class that is missing there makes FindClass throw.
        TClass cls = FindClass(name);
        ASSERT_NE(cls, nullptr) << name;
        TComponent* made = cls->Create(&owner);
        // Checks that the name leads to the class of that name, and that a control created through
        // its class reference has the form as owner, which frees it.
        EXPECT_EQ(made->ClassName(), name);
        EXPECT_EQ(made->Owner(), &owner);
    }
}

} // namespace
