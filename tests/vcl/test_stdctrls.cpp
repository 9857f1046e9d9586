// Check boxes, radio buttons, group boxes, combo boxes and memos: what a description sets shows in
// the widget, events fire once and in the platform's order, and the keyboard does what a person
// expects.
#include "forms_testing.h"
#include "test_forms_support.h"
#include "vcl/controls_p.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
namespace vt = vcl::testing;

namespace {

// The cast gives null when the widget behind the control is not a W, so the caller has to name the
// widget class that the control really uses; the tests dereference the result directly.
template <class W>
W* PeerOf(const TControl* AControl) {
    return qobject_cast<W*>(detail::TControlAccess::Peer(AControl));
}

// Qt owns the interface it returns, so callers read from it and never delete it. It is null when
// Qt has no accessible object for the widget, which is why a test asserts on it before reading a
// role.
QAccessibleInterface* AccessibleOf(const TControl* AControl) {
    return QAccessible::queryAccessibleInterface(detail::TControlAccess::Peer(AControl));
}

// AParent goes in twice, to the constructor and as the parent set afterwards, and the left edge is
// fixed at 5, so callers keep controls apart by ATop alone. The order of the calls matters to the
// keyboard tests: they expect the first control added to have the focus and Tab to go on in the
// order of creation.
template <class T>
T* AddTo(TWinControl* AParent, int ATop = 5, int AWidth = 120, int AHeight = 21) {
    auto* c = new T(AParent);
    c->SetParent(AParent);
    c->SetBounds(5, ATop, AWidth, AHeight);
    return c;
}

// Records the events it is bound to, by name, in the order they come.
struct TEventLog : TObject {
    std::vector<std::string> Events;
    void Click(TObject* /*Sender*/) { Events.emplace_back("OnClick"); }
    void Change(TObject* /*Sender*/) { Events.emplace_back("OnChange"); }
    void Select(TObject* /*Sender*/) { Events.emplace_back("OnSelect"); }
    void DropDown(TObject* /*Sender*/) { Events.emplace_back("OnDropDown"); }
    void CloseUp(TObject* /*Sender*/) { Events.emplace_back("OnCloseUp"); }
    // Handing out the list also empties it, so the next check sees just the events that came
    // since. A check that reads Events directly leaves the list as it is.
    std::vector<std::string> Take() { return std::exchange(Events, {}); }
};

// A form shown and active, with the keyboard in it.
void ShowActive(TForm& AForm) {
    AForm.SetBounds(0, 0, 400, 300);
    AForm.Show();
    // The events that showing the form has queued are handled before the form is made active.
    Application->ProcessMessages();
    // Qt gives the keyboard focus to a widget in the active window, so the form is made active by
    // hand instead of waiting for the window system. Without this the tests that ask for the
    // focused control could depend on the desktop they run on.
    QApplication::setActiveWindow(detail::TControlAccess::Peer(&AForm));
}

// --- From a description to the screen -------------------------------------------------------------

const char* const ControlsForm = R"(frmControls: TForm {
    Caption = "controls"
    CheckBox1: TCheckBox { Caption = "&Remember 저장" Left = 8 Top = 8 Width = 150 AllowGrayed = True State = cbGrayed Alignment = taLeftJustify }
    CheckBox2: TCheckBox { Caption = "two" Top = 30 Checked = True }
    GroupBox1: TGroupBox {
        Caption = "주&소"
        Left = 8  Top = 60  Width = 200  Height = 100
        RadioButton1: TRadioButton { Caption = "서울" Left = 8 Top = 20 }
        RadioButton2: TRadioButton { Caption = "부산" Left = 8 Top = 40 Checked = True }
    }
    ComboBox1: TComboBox { Left = 220 Top = 8 Style = csDropDownList ItemIndex = 1 Items = ["하나", "둘", "셋"] DropDownCount = 5 }
    ComboBox2: TComboBox { Left = 220 Top = 40 Text = "대구" Sorted = True MaxLength = 4 Items = ["대전", "광주", "Busan", "alpha"] }
    Memo1: TMemo {
        Left = 220 Top = 70
        Lines = ["첫째 줄", "둘째 줄"]
        ScrollBars = ssVertical WordWrap = False ReadOnly = True WantTabs = True Alignment = taRightJustify MaxLength = 100
    }
})";

TEST(StdControlsFromADescription, PropertiesShowInTheWidgets) {
    TForm form(nullptr);
    ReadComponent(&form, TDescription{"controls.form", ControlsForm});
    form.Show();
    // A name that is not found stays null through the cast, and the loop below asserts on that.
    // The cast itself checks nothing, so the names in the table must be those of controls.
    const auto find = [&](const char* AName) { return static_cast<TControl*>(form.FindComponent(AName)); };

    // Shown reads the Qt widget, not the control's own property, and gives a string, so that
    // texts, numbers and flags fit one table and a failure prints both values.
    struct TRow {
        const char* Control;
        const char* Property;
        std::function<std::string(QWidget*)> Shown;
        std::string Expected;
    };
    // These helpers pick the widget class for a row. A row that names the wrong class would get
    // null and crash, not fail with a message.
    const auto check = [](QWidget* W) { return qobject_cast<QCheckBox*>(W); };
    const auto radio = [](QWidget* W) { return qobject_cast<QRadioButton*>(W); };
    const auto combo = [](QWidget* W) { return qobject_cast<QComboBox*>(W); };
    const auto memo = [](QWidget* W) { return qobject_cast<QPlainTextEdit*>(W); };
    const auto yes = [](bool B) { return std::string(B ? "yes" : "no"); };
    // Some rows expect a value that differs from the one in the description. The ampersand stays
    // in the check box's text but is gone from its accessible name. Alignment = taLeftJustify
    // shows as a right-to-left layout, which puts the caption left of the box. WordWrap = False
    // gives "yes" because the row asks for NoWrap, and WantTabs = True gives "no" because the row
    // asks whether Tab changes the focus. Of the two radio buttons, the checked one alone is a Tab
    // stop.
    const std::vector<TRow> rows = {
        {"CheckBox1", "Caption", [&](QWidget* W) { return check(W)->text().toStdString(); },
         "&Remember 저장"},
        {"CheckBox1", "accessible name", [&](QWidget* W) { return W->accessibleName().toStdString(); },
         "Remember 저장"},
        {"CheckBox1", "State", [&](QWidget* W) { return std::to_string(check(W)->checkState()); },
         std::to_string(Qt::PartiallyChecked)},
        {"CheckBox1", "AllowGrayed", [&](QWidget* W) { return yes(check(W)->isTristate()); }, "yes"},
        {"CheckBox1", "Alignment", [&](QWidget* W) { return yes(W->layoutDirection() == Qt::RightToLeft); },
         "yes"},
        {"CheckBox2", "Checked", [&](QWidget* W) { return std::to_string(check(W)->checkState()); },
         std::to_string(Qt::Checked)},
        {"CheckBox2", "Alignment", [&](QWidget* W) { return yes(W->layoutDirection() == Qt::RightToLeft); },
         "no"},
        {"GroupBox1", "Caption",
         [&](QWidget* W) { return qobject_cast<QGroupBox*>(W)->title().toStdString(); }, "주&소"},
        {"RadioButton1", "parent",
         [&](QWidget* W) { return yes(W->parentWidget() == PeerOf<QGroupBox>(find("GroupBox1"))); }, "yes"},
        {"RadioButton1", "Checked", [&](QWidget* W) { return yes(radio(W)->isChecked()); }, "no"},
        {"RadioButton2", "Checked", [&](QWidget* W) { return yes(radio(W)->isChecked()); }, "yes"},
        {"RadioButton1", "Tab stop", [&](QWidget* W) { return yes((W->focusPolicy() & Qt::TabFocus) != 0); },
         "no"},
        {"RadioButton2", "Tab stop", [&](QWidget* W) { return yes((W->focusPolicy() & Qt::TabFocus) != 0); },
         "yes"},
        {"ComboBox1", "Style", [&](QWidget* W) { return yes(combo(W)->isEditable()); }, "no"},
        {"ComboBox1", "ItemIndex", [&](QWidget* W) { return combo(W)->currentText().toStdString(); }, "둘"},
        {"ComboBox1", "DropDownCount",
         [&](QWidget* W) { return std::to_string(combo(W)->maxVisibleItems()); }, "5"},
        {"ComboBox2", "Style", [&](QWidget* W) { return yes(combo(W)->isEditable()); }, "yes"},
        {"ComboBox2", "Text", [&](QWidget* W) { return combo(W)->lineEdit()->text().toStdString(); }, "대구"},
        {"ComboBox2", "MaxLength",
         [&](QWidget* W) { return std::to_string(combo(W)->lineEdit()->maxLength()); }, "4"},
        {"ComboBox2", "Sorted",
         [&](QWidget* W) {
             // The lines are joined with a comma after each, so one string shows both their order
             // and their number. Expecting alpha before Busan pins a sort that ignores case: by
             // character code 'B' (66) would come before 'a' (97).
             std::string items;
             for (int i = 0; i < combo(W)->count(); ++i)
                 items += combo(W)->itemText(i).toStdString() + ",";
             return items;
         },
         "alpha,Busan,광주,대전,"},
        {"Memo1", "Lines", [&](QWidget* W) { return memo(W)->toPlainText().toStdString(); },
         "첫째 줄\n둘째 줄"},
        {"Memo1", "ScrollBars",
         [&](QWidget* W) {
             // Both policies are read, since ssVertical must turn the vertical bar on and also
             // keep the horizontal one off, even though the lines do not wrap.
             return std::to_string(memo(W)->verticalScrollBarPolicy()) + "," +
                    std::to_string(memo(W)->horizontalScrollBarPolicy());
         },
         std::to_string(Qt::ScrollBarAlwaysOn) + "," + std::to_string(Qt::ScrollBarAlwaysOff)},
        {"Memo1", "WordWrap",
         [&](QWidget* W) { return yes(memo(W)->lineWrapMode() == QPlainTextEdit::NoWrap); }, "yes"},
        {"Memo1", "ReadOnly", [&](QWidget* W) { return yes(memo(W)->isReadOnly()); }, "yes"},
        {"Memo1", "WantTabs", [&](QWidget* W) { return yes(memo(W)->tabChangesFocus()); }, "no"},
        {"Memo1", "Alignment",
         [&](QWidget* W) {
             // The alignment is read from the document's default option, which holds for all its
             // paragraphs, not from the paragraph at the caret.
             return yes(memo(W)->document()->defaultTextOption().alignment() == Qt::AlignRight);
         },
         "yes"},
    };
    // The trace names the control and the property, since a failure would otherwise point at the
    // same line for all rows. A missing control or widget ends the test, because the row's lambda
    // would dereference it; a wrong value lets the remaining rows run.
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::string(row.Control) + "." + row.Property);
        TControl* control = find(row.Control);
        ASSERT_NE(control, nullptr);
        QWidget* widget = detail::TControlAccess::Peer(control);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(row.Shown(widget), row.Expected);
    }
    // The model agrees with what shows.
    auto* combo2 = static_cast<TComboBox*>(find("ComboBox2"));
    // The text "대구" is not among the four items, so no line counts as chosen although the field
    // shows a text.
    EXPECT_EQ(combo2->ItemIndex(), -1);
    // ItemIndex = 1 stands before Items in the description, so the index is read ahead of the
    // lines it refers to. Getting the second line here shows that the index is kept until the
    // lines are there.
    EXPECT_EQ(static_cast<TComboBox*>(find("ComboBox1"))->Text(), "둘");
    EXPECT_EQ(static_cast<TMemo*>(find("Memo1"))->Text(), "첫째 줄\n둘째 줄");
}

// Assistive technology reads each control's role and its name.
TEST(StdControlsFromADescription, RolesAndNamesForAssistiveTechnology) {
    TForm form(nullptr);
    ReadComponent(&form, TDescription{"controls.form", ControlsForm});
    form.Show();
    struct TRow {
        const char* Control;
        QAccessible::Role Role;
        const char* Name;
    };
    // An empty Name means that the row checks the role alone. The group box's "주&소" must be read
    // out as "주소", without the ampersand that marks its access key.
    for (const TRow& row :
         {TRow{"CheckBox1", QAccessible::CheckBox, "Remember 저장"},
          TRow{"GroupBox1", QAccessible::Grouping, "주소"},
          TRow{"RadioButton2", QAccessible::RadioButton, "부산"},
          TRow{"ComboBox1", QAccessible::ComboBox, ""}, TRow{"Memo1", QAccessible::EditableText, ""}}) {
        SCOPED_TRACE(row.Control);
        QAccessibleInterface* a = AccessibleOf(static_cast<TControl*>(form.FindComponent(row.Control)));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), row.Role);
        if (*row.Name != '\0') {
            EXPECT_EQ(a->text(QAccessible::Name).toStdString(), row.Name);
        }
        // Being checkable is a state flag apart from the role, so it is asked for separately.
        if (row.Role == QAccessible::RadioButton || row.Role == QAccessible::CheckBox) {
            EXPECT_TRUE(a->state().checkable);
        }
    }
    // A radio button says whether it is checked.
    for (const auto& [name, checked] : {std::pair{"RadioButton1", false}, std::pair{"RadioButton2", true}}) {
        EXPECT_EQ(AccessibleOf(static_cast<TControl*>(form.FindComponent(name)))->state().checked, checked)
            << name;
    }
}

// --- Check boxes ---------------------------------------------------------------------------------

// OnClick follows State: a person's click, the space bar and the program alike, once per change.
TEST(CheckBox, OnClickFiresOnEveryChangeOfState) {
    // The log is declared before the form and so is destroyed after it. The controls hold handlers
    // bound to the log's address, and this order keeps that address valid for as long as they
    // exist; the other tests with a log keep it too.
    TEventLog log;
    TForm form(nullptr);
    auto* box = AddTo<TCheckBox>(&form);
    box->SetCaption("저장");
    box->OnClick = TNotifyEvent::Bind<&TEventLog::Click>(&log);
    ShowActive(form);
    // The space bar below goes to whatever has the focus, so the test stops here if that is not
    // the box.
    ASSERT_EQ(vt::FocusedControl(), box);

    vt::Click(box);
    EXPECT_TRUE(box->Checked());
    vt::PressKey(VK_SPACE);
    EXPECT_FALSE(box->Checked());
    box->SetChecked(true);
    box->SetChecked(true); // no change
    EXPECT_EQ(PeerOf<QCheckBox>(box)->checkState(), Qt::Checked);
    box->SetState(cbGrayed); // the program may gray it without AllowGrayed
    EXPECT_EQ(PeerOf<QCheckBox>(box)->checkState(), Qt::PartiallyChecked);
    // Grayed is a third state and does not count as checked.
    EXPECT_FALSE(box->Checked());
    // Four changes were made: the click, the space bar, the first SetChecked(true) and
    // SetState(cbGrayed). The second SetChecked(true) found the box checked already and adds
    // nothing.
    EXPECT_EQ(log.Take().size(), 4U);

    // The box is still grayed from above, so a click that got through would show as another state
    // as well as an event.
    box->SetEnabled(false);
    vt::Click(box);
    EXPECT_EQ(box->State(), cbGrayed);
    EXPECT_TRUE(log.Events.empty());
}

TEST(CheckBox, ClicksPassThroughGrayedOnlyWithAllowGrayed) {
    TForm form(nullptr);
    auto* box = AddTo<TCheckBox>(&form);
    ShowActive(form);
    std::vector<TCheckBoxState> states;
    // Without AllowGrayed the box only goes back and forth, so three clicks from unchecked end at
    // checked.
    for (int i = 0; i < 3; ++i) {
        vt::Click(box);
        states.push_back(box->State());
    }
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbChecked}));
    // The loop above left the box checked. Clearing it gives the second round a known start, from
    // which the first click must reach grayed.
    box->SetChecked(false);
    box->SetAllowGrayed(true);
    states.clear();
    for (int i = 0; i < 4; ++i) {
        vt::Click(box);
        states.push_back(box->State());
        // The widget has to agree with the control after each click, not just at the end. Grayed
        // is tested first because Checked() is false for it too, and it would otherwise be taken
        // for unchecked.
        EXPECT_EQ(PeerOf<QCheckBox>(box)->checkState(), static_cast<int>(box->State()) == cbGrayed
                                                            ? Qt::PartiallyChecked
                                                        : box->Checked() ? Qt::Checked
                                                                         : Qt::Unchecked);
    }
    // The cycle from unchecked is grayed, checked, unchecked. The fourth click gives grayed again
    // and so shows that the cycle starts over.
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked, cbGrayed}));
}

// While a description is being read the state is only set: the form is not there yet.
TEST(CheckBox, NoClickWhileLoading) {
    TEventLog log;
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->OnClick = TNotifyEvent::Bind<&TEventLog::Click>(&log);
    // The handler is bound before loading begins, so the empty log at the end is due to loading
    // and not to a missing handler. The log is read after EndLoading, which means that the event
    // must not be held back and fired late either.
    box->BeginLoading();
    box->SetParent(&form);
    box->SetChecked(true);
    box->EndLoading();
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(log.Events.empty());
}

// --- Radio buttons ------------------------------------------------------------------------------

struct TRadioFixture {
    // Members are initialised in the order they are declared, and the order is needed: Form must
    // exist before Before is added to it, and Log must outlive the form whose buttons are bound to
    // it.
    TEventLog Log;
    TForm Form{nullptr};
    TEdit* Before = AddTo<TEdit>(&Form, 5);
    std::vector<TRadioButton*> Group; // in one panel
    TRadioButton* Alone = nullptr;    // in the form: a group of its own
    TEdit* After = nullptr;

    TRadioFixture() {
        auto* box = AddTo<TGroupBox>(&Form, 30, 200, 100);
        for (int i = 0; i < 3; ++i) {
            // The tops come out as 20, 40 and 60 and the captions as a, b and c. The group starts
            // with no button checked, which the keyboard test relies on.
            auto* radio = AddTo<TRadioButton>(box, 20 + 20 * i, 150, 17);
            radio->SetCaption(std::string(1, static_cast<char>('a' + i)));
            radio->OnClick = TNotifyEvent::Bind<&TEventLog::Click>(&Log);
            Group.push_back(radio);
        }
        Alone = AddTo<TRadioButton>(&Form, 140, 150, 17);
        // No handler is bound to this button, so its changes never count in the log. Checking it
        // does not touch the buttons in the group box, as they have another parent.
        Alone->SetChecked(true);
        // It is added last so that Tab has a control to reach after both groups.
        After = AddTo<TEdit>(&Form, 170);
    }
    // Gives the state of the three buttons in order and on the way compares each with its widget,
    // so any test that asks for the states also checks that Qt and the control agree. A mismatch
    // is reported with the button's caption and the list is still completed.
    [[nodiscard]] std::vector<bool> Checked() const {
        std::vector<bool> checked;
        for (const TRadioButton* r : Group) {
            EXPECT_EQ(PeerOf<QRadioButton>(r)->isChecked(), r->Checked()) << r->Caption();
            checked.push_back(r->Checked());
        }
        return checked;
    }
};

TEST(RadioButton, OneCheckedPerParentAndOnClickOnlyWhenOneBecomesChecked) {
    TRadioFixture f;
    ShowActive(f.Form);
    vt::Click(f.Group[1]);
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(f.Alone->Checked()); // another parent, another group
    vt::Click(f.Group[1]);           // checked already
    // Checking a button from the program must clear the one checked before and count as a click,
    // just as a person's click does.
    f.Group[2]->SetChecked(true);
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, false, true}));
    f.Group[2]->SetChecked(false); // the program may leave none checked; clearing is no click
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, false, false}));
    vt::Click(f.Group[2]); // and a person may check it again
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, false, true}));
    // The three are the first click on button 1, the program checking button 2, and the click that
    // checks button 2 again. The click on a button already checked and the clearing add none.
    EXPECT_EQ(f.Log.Take().size(), 3U);
    // Alone is cleared first so that the click has something to change. Button 2 in the group box
    // must stay checked through it.
    f.Alone->SetChecked(false);
    vt::Click(f.Alone); // the group inside the group box is another one, also to Qt
    EXPECT_TRUE(f.Alone->Checked());
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, false, true}));
}

// Tab enters a group at its checked button (its first while none is) and leaves it for the next
// control; the arrows move within it and check the button they reach.
TEST(RadioButton, TabReachesTheCheckedButtonAndArrowsMoveWithinTheGroup) {
    TRadioFixture f;
    ShowActive(f.Form);
    ASSERT_EQ(vt::FocusedControl(), f.Before);
    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), f.Group[0]); // none checked: the first
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, false, false}));
    // Tab moved the focus without checking anything; the arrow does both, and so leads from button
    // 0 to button 1.
    vt::PressKey(VK_DOWN);
    EXPECT_EQ(vt::FocusedControl(), f.Group[1]);
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, true, false}));
    // From button 1 the first Up reaches button 0 and the second wraps round to button 2.
    vt::PressKey(VK_UP);
    vt::PressKey(VK_UP); // round to the last
    EXPECT_EQ(vt::FocusedControl(), f.Group[2]);
    EXPECT_EQ(f.Checked(), (std::vector<bool>{false, false, true}));
    // One click for each of the three arrow presses; arriving by Tab fired nothing.
    EXPECT_EQ(f.Log.Take().size(), 3U);

    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), f.Alone);
    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), f.After);
    // Going back from After, the first press reaches Alone and the second the group, which is
    // entered at its checked button and not at the nearest or the first.
    vt::PressKey(VK_TAB | scShift);
    vt::PressKey(VK_TAB | scShift);
    EXPECT_EQ(vt::FocusedControl(), f.Group[2]); // back at the checked one
    f.Group[1]->SetEnabled(false);
    // Up from button 2 skips the disabled button 1 and both focuses and checks button 0, which is
    // the one deleted next.
    vt::PressKey(VK_UP); // past what cannot take the focus
    EXPECT_EQ(vt::FocusedControl(), f.Group[0]);

    delete f.Group[0]; // the checked one goes: the group is reached at its first again
    // The vector still holds the deleted button's address, and Checked() would read through it, so
    // the entry goes at once. Group[0] is from now on the former button 1, which was disabled
    // above and has to be enabled to take the focus.
    f.Group.erase(f.Group.begin());
    f.Group[0]->SetEnabled(true);
    f.Before->SetFocus();
    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), f.Group[0]);
}

// --- Combo boxes -------------------------------------------------------------------------------

// Sends a key press (and release) to the combo box's widget.
void KeyToCombo(TComboBox* ACombo, int AKey) {
    // The keys go straight to the combo box's widget, whatever has the focus; in an editable combo
    // box that may be the line edit inside it. sendEvent returns after the event is handled, so
    // the events can live on the stack and the caller can check the result at once.
    QWidget* w = detail::TControlAccess::Peer(ACombo);
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A choice is OnClick, then OnSelect, or OnChange where no OnSelect is assigned; the program's
// changes fire nothing.
TEST(ComboBox, AChoiceFiresOnClickThenOnSelectOrOnChange) {
    for (const bool withSelect : {true, false}) {
        SCOPED_TRACE(withSelect ? "OnSelect assigned" : "no OnSelect");
        // Each round makes its own log, form and combo box, so nothing chosen in the first round
        // carries over into the second.
        TEventLog log;
        TForm form(nullptr);
        auto* combo = AddTo<TComboBox>(&form);
        combo->SetStyle(csDropDownList);
        combo->Items()->SetLines({"하나", "둘", "셋"});
        combo->OnClick = TNotifyEvent::Bind<&TEventLog::Click>(&log);
        combo->OnChange = TNotifyEvent::Bind<&TEventLog::Change>(&log);
        if (withSelect)
            combo->OnSelect = TNotifyEvent::Bind<&TEventLog::Select>(&log);
        ShowActive(form);
        combo->SetItemIndex(0);
        // In a list-only combo box, setting a text looks for the line that equals it: "셋" is the
        // third, so the index becomes 2.
        combo->SetText("셋");
        EXPECT_EQ(combo->ItemIndex(), 2);
        combo->SetText("넷"); // not a line: a list shows lines only
        EXPECT_EQ(combo->ItemIndex(), -1);
        EXPECT_EQ(combo->Text(), "");
        EXPECT_TRUE(log.Events.empty());

        // Nothing is chosen at this point, and Down from there takes the first line.
        KeyToCombo(combo, Qt::Key_Down);
        EXPECT_EQ(combo->ItemIndex(), 0);
        EXPECT_EQ(combo->Text(), "하나");
        const std::vector<std::string> once = {"OnClick", withSelect ? "OnSelect" : "OnChange"};
        EXPECT_EQ(log.Take(), once);
        KeyToCombo(combo, Qt::Key_Down);
        EXPECT_EQ(combo->Text(), "둘");
        EXPECT_EQ(log.Take(), once);
        KeyToCombo(combo, Qt::Key_Up);
        KeyToCombo(combo, Qt::Key_Up); // at the top already
        EXPECT_EQ(combo->ItemIndex(), 0);
        EXPECT_EQ(log.Take(), once);
    }
}

TEST(ComboBox, TypingFiresOnChangeAndAChoiceGivesItsLine) {
    TEventLog log;
    TForm form(nullptr);
    auto* combo = AddTo<TComboBox>(&form);
    combo->Items()->SetLines({"서울", "부산"});
    combo->OnChange = TNotifyEvent::Bind<&TEventLog::Change>(&log);
    combo->OnSelect = TNotifyEvent::Bind<&TEventLog::Select>(&log);
    ShowActive(form);
    ASSERT_EQ(vt::FocusedControl(), combo);
    // Each of the two characters is a change of its own. OnSelect stays silent even though the
    // finished text equals a line, because typing is not choosing.
    vt::TypeText("부산");
    EXPECT_EQ(combo->Text(), "부산");
    EXPECT_EQ(combo->ItemIndex(), 1); // the typed text is a line
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnChange", "OnChange"}));
    vt::TypeText("항");
    EXPECT_EQ(combo->ItemIndex(), -1);
    // An editable QComboBox by default inserts the typed text as a new item on Enter. Both the
    // control's lines and the widget's count are checked, so that neither grows alone.
    vt::PressKey(VK_RETURN); // no line is added for it
    EXPECT_EQ(combo->Items()->Count(), 2);
    EXPECT_EQ(PeerOf<QComboBox>(combo)->count(), 2);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnChange"}));

    // The text "부산항" is no line, and Up from there is expected to give the first one. OnSelect is
    // assigned, so the choice is reported there and not through OnChange.
    KeyToCombo(combo, Qt::Key_Up);
    EXPECT_EQ(combo->Text(), "서울");
    EXPECT_EQ(PeerOf<QComboBox>(combo)->lineEdit()->text().toStdString(), "서울");
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnSelect"}));
    vt::PressKey(VK_TAB); // leaving the field with a line's text chooses nothing more
    EXPECT_TRUE(log.Events.empty());
}

TEST(ComboBox, TheListDropsDownAndClosesUpWithItsEvents) {
    TEventLog log;
    TForm form(nullptr);
    auto* combo = AddTo<TComboBox>(&form);
    combo->Items()->SetLines({"가", "나"});
    combo->OnDropDown = TNotifyEvent::Bind<&TEventLog::DropDown>(&log);
    combo->OnCloseUp = TNotifyEvent::Bind<&TEventLog::CloseUp>(&log);
    ShowActive(form);
    // Unlike a change of the chosen line, opening and closing the list from the program does fire
    // its events.
    combo->SetDroppedDown(true);
    EXPECT_TRUE(combo->DroppedDown());
    combo->SetDroppedDown(false);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnDropDown", "OnCloseUp"}));
}

// The chosen line stays chosen when the lines change around it, sorted or not.
TEST(ComboBox, TheChoiceFollowsItsLineThroughChangesOfItems) {
    TForm form(nullptr);
    auto* combo = AddTo<TComboBox>(&form);
    combo->SetStyle(csDropDownList);
    combo->Items()->SetLines({"다", "가"});
    combo->SetItemIndex(0);
    form.Show();
    combo->SetSorted(true);
    EXPECT_EQ(combo->Items()->Lines(), (std::vector<std::string>{"가", "다"}));
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->Items()->Add("나");
    EXPECT_EQ(combo->Items()->Lines(), (std::vector<std::string>{"가", "나", "다"}));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(PeerOf<QComboBox>(combo)->currentText().toStdString(), "다");
    // Deleting the chosen line leaves nothing chosen; the choice does not pass to a neighbour.
    combo->Items()->Delete(2);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
}

// While its list is down, Enter and Escape are the list's: they choose or close, and press no button
// of the form.
TEST(ComboBox, EnterAndEscapeInTheDroppedListPressNoButton) {
    struct THandler : TObject {
        std::vector<std::string> Clicks;
        void Ok(TObject* /*Sender*/) { Clicks.emplace_back("ok"); }
        void Cancel(TObject* /*Sender*/) { Clicks.emplace_back("cancel"); }
    } handler;
    TEventLog log;
    TForm form(nullptr);
    auto* combo = AddTo<TComboBox>(&form);
    combo->SetStyle(csDropDownList);
    combo->Items()->SetLines({"가", "나"});
    // OnSelect is left unassigned, so a choice from the list arrives as OnChange.
    combo->OnChange = TNotifyEvent::Bind<&TEventLog::Change>(&log);
    auto* ok = AddTo<TButton>(&form, 100, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = TNotifyEvent::Bind<&THandler::Ok>(&handler);
    auto* cancel = AddTo<TButton>(&form, 130, 75, 25);
    cancel->SetCancel(true);
    cancel->OnClick = TNotifyEvent::Bind<&THandler::Cancel>(&handler);
    ShowActive(form);
    ASSERT_EQ(vt::FocusedControl(), combo);

    // The dropped list is a popup window of its own, so the key is sent there and not to the form:
    // to the widget with the focus inside it, or to the popup itself when none has it. The
    // assertion leaves just this lambda, and the test goes on after it.
    const auto pressInList = [](int AKey) {
        QWidget* list = QApplication::activePopupWidget();
        ASSERT_NE(list, nullptr);
        QWidget* target = list->focusWidget() != nullptr ? list->focusWidget() : list;
        QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    };
    combo->SetDroppedDown(true);
    // Escape closes the list without choosing, so the single OnChange expected further down
    // belongs to the Return in the second opening.
    pressInList(Qt::Key_Escape);
    EXPECT_FALSE(combo->DroppedDown());
    combo->SetDroppedDown(true);
    pressInList(Qt::Key_Down);
    pressInList(Qt::Key_Return);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"OnChange"}));
    EXPECT_TRUE(handler.Clicks.empty());
    vt::PressKey(VK_ESCAPE); // the list is up: the form's
    EXPECT_EQ(handler.Clicks, (std::vector<std::string>{"cancel"}));
}

// --- Memos --------------------------------------------------------------------------------------

TEST(Memo, LinesAndTextAreOneAndEveryChangeFiresOnChange) {
    TEventLog log;
    TForm form(nullptr);
    auto* memo = AddTo<TMemo>(&form, 5, 185, 89);
    memo->OnChange = TNotifyEvent::Bind<&TEventLog::Change>(&log);
    ShowActive(form);
    ASSERT_EQ(vt::FocusedControl(), memo);
    vt::TypeText("가나");
    vt::PressKey(VK_RETURN);
    vt::TypeText("다");
    EXPECT_EQ(memo->Text(), "가나\n다");
    EXPECT_EQ(memo->Lines()->Lines(), (std::vector<std::string>{"가나", "다"}));
    // Four changes: two characters, the line break and one more character.
    EXPECT_EQ(log.Take().size(), 4U);

    vt::PressKey(VK_RETURN); // a final line break adds no line
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Text(), "가나\n다\n");
    // Add has to fill the empty last line left by the final break; a second break in front of it
    // would give an empty line between "다" and "끝".
    memo->Lines()->Add("끝");
    EXPECT_EQ(memo->Text(), "가나\n다\n끝");
    EXPECT_EQ(PeerOf<QPlainTextEdit>(memo)->toPlainText().toStdString(), "가나\n다\n끝");
    memo->Clear();
    EXPECT_EQ(memo->Lines()->Count(), 0);
    // The Enter, the Add and the Clear make three. For a memo the program's changes fire OnChange
    // too, unlike a combo box.
    EXPECT_EQ(log.Take().size(), 3U);
}

TEST(Memo, MaxLengthStopsTypingAndPastingButNotTheProgram) {
    TForm form(nullptr);
    auto* memo = AddTo<TMemo>(&form, 5, 185, 89);
    memo->SetMaxLength(4);
    ShowActive(form);
    vt::TypeText("가나다라마");
    EXPECT_EQ(memo->Text(), "가나다라");
    // A line break takes up room like a character, so with four of four used Enter is refused as
    // well.
    vt::PressKey(VK_RETURN);
    EXPECT_EQ(memo->Text(), "가나다라");
    memo->SelectAll();
    vt::TypeText("x"); // in place of the selection there is room
    EXPECT_EQ(memo->Text(), "x");
    QApplication::clipboard()->setText("123456");
    // One character of four is in use, so the first three of the six pasted ones fit and the rest
    // are dropped.
    PeerOf<QPlainTextEdit>(memo)->paste();
    EXPECT_EQ(memo->Text(), "x123");
    // An input method's composition shows whole; what it commits is cut to the room left.
    memo->SetText("123");
    QWidget* peer = detail::TControlAccess::Peer(memo);
    QInputMethodEvent compose(QStringLiteral("하"), {});
    QApplication::sendEvent(peer, &compose);
    // With "123" in the memo there is room for one character. The commit brings two, so "한" goes
    // in and "글" is cut.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("한글"));
    QApplication::sendEvent(peer, &commit);
    EXPECT_EQ(memo->Text(), "한123"); // the program's text leaves the caret at the start
    memo->SetText("123456");          // the program is not held
    EXPECT_EQ(memo->Text(), "123456");
}

// Enter breaks the line where the memo wants it, and presses the default button where it does
// not (Ctrl+Enter breaks the line then); Tab types a tab only with WantTabs.
TEST(Memo, EnterAndTabGoToTheMemoOrToTheFormAsItWants) {
    struct THandler : TObject {
        int Clicks = 0;
        void Click(TObject* /*Sender*/) { ++Clicks; }
    } handler;
    TForm form(nullptr);
    auto* memo = AddTo<TMemo>(&form, 5, 185, 89);
    auto* ok = AddTo<TButton>(&form, 100, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = TNotifyEvent::Bind<&THandler::Click>(&handler);
    ShowActive(form);
    ASSERT_EQ(vt::FocusedControl(), memo);
    vt::TypeText("a");
    vt::PressKey(VK_RETURN);
    EXPECT_EQ(memo->Text(), "a\n");
    EXPECT_EQ(handler.Clicks, 0);

    memo->SetWantReturns(false);
    // The same key now goes to the default button, and the text stays as it was.
    vt::PressKey(VK_RETURN);
    EXPECT_EQ(handler.Clicks, 1);
    // The text grows by one break, from "a\n" to "a\n\n", although the memo does not want plain
    // Enter.
    vt::PressKey(VK_RETURN | scCtrl);
    EXPECT_EQ(memo->Text(), "a\n\n");
    ok->SetDefault(false);
    vt::PressKey(VK_RETURN); // no default button: Enter does nothing
    EXPECT_EQ(memo->Text(), "a\n\n");

    memo->SetWantTabs(true);
    vt::PressKey(VK_TAB);
    // The tab lands at the caret behind the two breaks, and the focus must not move as well.
    EXPECT_EQ(memo->Text(), "a\n\n\t");
    EXPECT_EQ(vt::FocusedControl(), memo);
    memo->SetWantTabs(false);
    // With WantTabs off the key belongs to the form again and moves to the button, the only other
    // control.
    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), ok);
}

} // namespace
