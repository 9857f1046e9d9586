// ImeMode: what a description gives reaches Qt's idea of whether a field takes an input method, and
// the focus moving into a field asks the input method for the field's mode, once, and only where a
// field asks for one. The input method itself is a recording fake here; the whole-program tests
// switch the real ones.
#include "forms_testing.h"
#include "vcl/controls_p.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/grids.h"
#include "vcl/imecontrol_p.h"
#include "vcl/stdctrls.h"
#include "vcl/typinfo.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

const char* const ImeForm = R"(frmIme: TForm {
    Caption = "ime"
    Name1: TEdit { Left = 8 Top = 8 ImeMode = imHanguel TabOrder = 0 }
    Code1: TEdit { Left = 8 Top = 36 ImeMode = imAlpha TabOrder = 1 }
    Plain1: TEdit { Left = 8 Top = 64 TabOrder = 2 }
    Off1: TEdit { Left = 8 Top = 92 ImeMode = imDisable TabOrder = 3 }
    Secret1: TEdit { Left = 8 Top = 120 ImeMode = imHanguel PasswordChar = "*" TabOrder = 4 }
    Memo1: TMemo { Left = 150 Top = 8 ImeMode = imSHanguel TabOrder = 5 }
    Memo2: TMemo { Left = 150 Top = 100 ImeMode = imDisable TabOrder = 6 }
    Combo1: TComboBox { Left = 8 Top = 150 ImeMode = imClose TabOrder = 7 }
    Combo2: TComboBox { Left = 8 Top = 180 ImeMode = imDisable TabOrder = 8 }
    List1: TComboBox { Left = 8 Top = 210 ImeMode = imHanguel Style = csDropDownList Items = ["하나"] TabOrder = 9 }
})";

// Records what the fields ask of the input method.
class TRecordingBackend final : public detail::TImeBackend {
public:
    explicit TRecordingBackend(std::vector<std::string>& ARecord) : FRecord(ARecord) {}
    void Switch(detail::TImeTarget ATarget) override {
        FRecord.emplace_back(ATarget == detail::TImeTarget::Hangul ? "hangul" : "latin");
    }

private:
    std::vector<std::string>& FRecord;
};

class ImeModeTest : public ::testing::Test {
protected:
    void SetUp() override { detail::SetImeBackend(std::make_unique<TRecordingBackend>(Switches)); }
    void TearDown() override { detail::SetImeBackend(nullptr); }

    void Load(const char* ADescription) {
        ReadComponent(&Form, TDescription{"ime.form", ADescription});
        Form.Show();
        Application->ProcessMessages();
        QApplication::setActiveWindow(detail::TControlAccess::Peer(&Form));
        Application->ProcessMessages();
    }

    TWinControl* Control(const char* AName) { return static_cast<TWinControl*>(Form.FindComponent(AName)); }

    // What the focus arriving in a field asked for, since the last call.
    std::vector<std::string> FocusOn(const char* AName) {
        Control(AName)->SetFocus();
        Application->ProcessMessages();
        return std::exchange(Switches, {});
    }

    std::vector<std::string> Switches;
    TForm Form{nullptr};
};

TImeMode ModeOf(const TObject* AObject) {
    return static_cast<TImeMode>(std::get<std::int64_t>(GetPropValue(AObject, "ImeMode")));
}

void SetMode(TObject* AObject, TImeMode AMode) {
    SetPropValue(AObject, "ImeMode", TValue(std::int64_t{AMode}));
}

bool TakesInputMethod(QWidget* AWidget) {
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(AWidget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

TEST_F(ImeModeTest, TheDescriptionsModeDecidesWhetherTheFieldTakesAnInputMethod) {
    Load(ImeForm);
    struct TRow {
        const char* Name;
        TImeMode Mode;
        bool Takes;
    };
    const std::vector<TRow> rows = {
        {"Name1", imHanguel, true}, {"Code1", imAlpha, true},     {"Plain1", imDontCare, true},
        {"Off1", imDisable, false}, {"Memo1", imSHanguel, true},  {"Memo2", imDisable, false},
        {"Combo1", imClose, true},  {"Combo2", imDisable, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TWinControl* control = Control(row.Name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ModeOf(control), row.Mode);
        QWidget* peer = detail::TControlAccess::NeedPeer(control);
        EXPECT_EQ(TakesInputMethod(peer), row.Takes);
        EXPECT_EQ(peer->testAttribute(Qt::WA_InputMethodEnabled), row.Mode != imDisable);
    }
    // A combo box's line asks its combo box.
    auto* combo = qobject_cast<QComboBox*>(detail::TControlAccess::Peer(Control("Combo2")));
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_FALSE(TakesInputMethod(combo->lineEdit()));

    // Back to imDontCare while focused: the field takes the input method again.
    Control("Off1")->SetFocus();
    SetMode(Control("Off1"), imDontCare);
    EXPECT_TRUE(TakesInputMethod(detail::TControlAccess::Peer(Control("Off1"))));
}

TEST_F(ImeModeTest, TheFocusArrivingAsksForTheFieldsModeOnce) {
    Load(ImeForm);
    using V = std::vector<std::string>;
    EXPECT_EQ(FocusOn("Name1"), V{"hangul"});
    EXPECT_EQ(FocusOn("Code1"), V{"latin"});
    EXPECT_EQ(FocusOn("Plain1"), V{}); // leaves the mode as it is
    EXPECT_EQ(FocusOn("Off1"), V{});
    EXPECT_EQ(FocusOn("Secret1"), V{}); // a password takes no input method
    EXPECT_EQ(FocusOn("Memo1"), V{"hangul"});
    EXPECT_EQ(FocusOn("Combo1"), V{"latin"});
    EXPECT_EQ(FocusOn("List1"), V{"hangul"}); // typing picks a line by its first letters
    EXPECT_EQ(FocusOn("Name1"), V{"hangul"});

    // Tab moves the focus as a person does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Application->ProcessMessages();
    EXPECT_EQ(std::exchange(Switches, {}), V{"latin"});

    // The window becoming active again with the field focused: the user may have switched elsewhere.
    QWidget* window = detail::TControlAccess::Peer(&Form);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    Application->ProcessMessages();
    QApplication::setActiveWindow(window);
    Application->ProcessMessages();
    EXPECT_EQ(std::exchange(Switches, {}), V{"latin"});

    // A mode given while the field has the focus applies at once.
    SetMode(Control("Code1"), imHanguel);
    Application->ProcessMessages();
    EXPECT_EQ(std::exchange(Switches, {}), V{"hangul"});
}

TEST_F(ImeModeTest, FieldsWithoutAModeNeverAskTheInputMethod) {
    Load(R"(frmPlain: TForm {
        Caption = "plain"
        Edit1: TEdit { Left = 8 Top = 8 ImeMode = imDontCare }
        Memo1: TMemo { Left = 8 Top = 40 }
        Combo1: TComboBox { Left = 8 Top = 140 }
    })");
    for (const char* name : {"Edit1", "Memo1", "Combo1", "Edit1"})
        EXPECT_EQ(FocusOn(name), std::vector<std::string>{}) << name;
    EXPECT_FALSE(detail::TControlAccess::Peer(Control("Edit1"))->property("vclImeMode").isValid());
}

TEST_F(ImeModeTest, AGridSwitchesAsTheFocusComesInNotAgainAsItsEditorOpens) {
    Load(R"(frmGrid: TForm {
        Caption = "grid"
        Edit1: TEdit { Left = 8 Top = 8 }
        Grid1: TStringGrid { Left = 8 Top = 40 Options = [goEditing] ImeMode = imHanguel }
        Grid2: TStringGrid { Left = 8 Top = 180 Options = [goEditing] ImeMode = imDisable }
    })");
    using V = std::vector<std::string>;
    FocusOn("Edit1");
    EXPECT_EQ(FocusOn("Grid1"), V{"hangul"});
    auto* grid = static_cast<TStringGrid*>(Control("Grid1"));
    grid->SetEditorMode(true);
    Application->ProcessMessages();
    ASSERT_TRUE(grid->EditorMode());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, detail::TControlAccess::Peer(grid));
    EXPECT_TRUE(TakesInputMethod(editor));
    EXPECT_EQ(std::exchange(Switches, {}), V{});

    // The cell editor of a grid of imDisable takes no input method either.
    auto* off = static_cast<TStringGrid*>(Control("Grid2"));
    EXPECT_EQ(FocusOn("Grid2"), V{});
    off->SetEditorMode(true);
    Application->ProcessMessages();
    ASSERT_TRUE(off->EditorMode());
    EXPECT_FALSE(TakesInputMethod(QApplication::focusWidget()));
    EXPECT_FALSE(TakesInputMethod(detail::TControlAccess::Peer(off)));
}

} // namespace
