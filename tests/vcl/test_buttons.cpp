// Speed buttons: the glyph and caption a description gives, groups that keep one button down, and
// a button that never takes the focus.
#include "forms_testing.h"
#include "test_forms_support.h"
#include "vcl/buttons.h"
#include "vcl/controls_p.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;
namespace vt = vcl::testing;

namespace {

QToolButton* PeerOf(const TControl* AControl) {
    return qobject_cast<QToolButton*>(detail::TControlAccess::Peer(AControl));
}

const char* const ButtonsForm = R"(frmButtons: TForm {
    Edit1: TEdit { Left = 8 Top = 40 }
    Panel1: TPanel {
        Left = 0  Top = 0  Width = 200  Height = 30
        btnBold: TSpeedButton {
            Left = 2  Top = 2  Width = 25  Height = 25
            Caption = "&B"
            GroupIndex = 1
            Down = True
            Flat = True
        }
        btnItalic: TSpeedButton { Left = 30  Top = 2  GroupIndex = 1 }
        btnOpen: TSpeedButton {
            Left = 60  Top = 2
            Hint = "열기|파일을 엽니다"
            Glyph = [
                "picture open",
                ". = none",
                "y = #F0C000",
                "yy.",
                "yyy",
            ]
        }
    }
})";

TEST(SpeedButton, WhatTheDescriptionGivesShows) {
    TForm form(nullptr);
    ReadComponent(&form, TDescription{"buttons.form", ButtonsForm});
    form.Show();
    const auto find = [&](const char* AName) {
        return static_cast<TSpeedButton*>(form.FindComponent(AName));
    };
    QToolButton* bold = PeerOf(find("btnBold"));
    EXPECT_EQ(bold->text().toStdString(), "&B");
    EXPECT_TRUE(bold->isCheckable());
    EXPECT_TRUE(bold->isChecked());
    EXPECT_TRUE(bold->autoRaise());
    EXPECT_EQ(bold->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(bold->focusPolicy(), Qt::NoFocus);
    QToolButton* open = PeerOf(find("btnOpen"));
    EXPECT_FALSE(open->isCheckable());
    EXPECT_EQ(open->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(open->iconSize(), QSize(3, 2));
    EXPECT_EQ(open->icon().pixmap(QSize(3, 2)).toImage().pixel(2, 0), 0U); // transparent
    EXPECT_EQ(find("btnOpen")->Glyph()->Name(), "open");
    // A picture only: it says what it does by its hint.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(open)->text(QAccessible::Name).toStdString(), "열기");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bold)->text(QAccessible::Name).toStdString(), "B");
}

struct TClicks : TObject {
    std::vector<std::string> Seen; // the name of the button clicked, and whether it was down
    void Click(TObject* Sender) {
        const auto* button = static_cast<TSpeedButton*>(Sender);
        Seen.push_back(button->Name() + (button->Down() ? " down" : " up"));
    }
};

// One down per group; the one down goes up only with AllowAllUp, which the group shares; every
// click runs OnClick after Down is set, and the program's Down runs nothing.
TEST(SpeedButton, AGroupKeepsOneDownAndEveryClickRunsOnClick) {
    TClicks clicks;
    TForm form(nullptr);
    std::vector<TSpeedButton*> group;
    for (int i = 0; i < 3; ++i) {
        auto* button = new TSpeedButton(&form);
        button->SetName("b" + std::to_string(i));
        button->SetParent(&form);
        button->SetLeft(30 * i);
        button->SetGroupIndex(i < 2 ? 1 : 2);
        button->OnClick = TNotifyEvent::Bind<&TClicks::Click>(&clicks);
        group.push_back(button);
    }
    form.Show();
    vt::Click(group[0]);
    vt::Click(group[1]);
    vt::Click(group[1]); // down already, and all may not be up
    vt::Click(group[2]); // another group
    EXPECT_EQ(clicks.Seen, (std::vector<std::string>{"b0 down", "b1 down", "b1 down", "b2 down"}));
    EXPECT_FALSE(group[0]->Down());
    EXPECT_FALSE(PeerOf(group[0])->isChecked());
    EXPECT_TRUE(PeerOf(group[1])->isChecked());

    group[1]->SetDown(false); // not without AllowAllUp either
    EXPECT_TRUE(group[1]->Down());
    group[0]->SetAllowAllUp(true);
    EXPECT_TRUE(group[1]->AllowAllUp());
    clicks.Seen.clear();
    vt::Click(group[1]);
    EXPECT_EQ(clicks.Seen, (std::vector<std::string>{"b1 up"}));
    EXPECT_FALSE(PeerOf(group[1])->isChecked());
    group[0]->SetDown(true);
    EXPECT_TRUE(PeerOf(group[0])->isChecked());
    EXPECT_EQ(clicks.Seen.size(), 1U);

    group[0]->SetGroupIndex(0); // a plain button: never down
    EXPECT_FALSE(group[0]->Down());
    vt::Click(group[0]);
    EXPECT_FALSE(PeerOf(group[0])->isChecked());
    EXPECT_EQ(clicks.Seen.back(), "b0 up");
}

// A click leaves the keyboard where it was, and Tab passes the button by.
TEST(SpeedButton, NeverTakesTheFocus) {
    TForm form(nullptr);
    ReadComponent(&form, TDescription{"buttons.form", ButtonsForm});
    auto* edit = static_cast<TEdit*>(form.FindComponent("Edit1"));
    form.Show();
    Application->ProcessMessages();
    ASSERT_EQ(vt::FocusedControl(), edit);
    vt::Click(static_cast<TControl*>(form.FindComponent("btnItalic")));
    EXPECT_EQ(vt::FocusedControl(), edit);
    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), edit);
}

} // namespace
