// Scroll boxes: the area reaches as far as its controls, scroll bars show where it is larger than
// the box, and a control that gets the keyboard is scrolled into view.
#include "forms_testing.h"
#include "test_forms_support.h"
#include "vcl/controls_p.h"
#include "vcl/description.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace vcl;
namespace vt = vcl::testing;

namespace {

QScrollArea* AreaOf(const TControl* AControl) {
    return qobject_cast<QScrollArea*>(detail::TControlAccess::Peer(AControl));
}

const char* const ScrollForm = R"(frmScroll: TForm {
    Width = 400  Height = 300
    ScrollBox1: TScrollBox {
        Left = 10  Top = 10  Width = 200  Height = 120
        BorderStyle = bsNone
        Edit1: TEdit { Left = 8  Top = 8 }
        Edit2: TEdit { Left = 8  Top = 400  Width = 300 }
    }
    ScrollBox2: TScrollBox {
        Left = 220  Top = 10  Width = 150  Height = 120
        AutoScroll = False
        Memo1: TMemo { Align = alClient }
        Edit3: TEdit { Left = 8  Top = 400 }
    }
})";

TEST(ScrollBox, TheAreaReachesAsFarAsItsControlsAndScrollsTheKeyboardsControlIntoView) {
    TForm form(nullptr);
    ReadComponent(&form, TDescription{"scroll.form", ScrollForm});
    form.Show();
    Application->ProcessMessages();
    auto* box = static_cast<TScrollBox*>(form.FindComponent("ScrollBox1"));
    auto* far = static_cast<TEdit*>(form.FindComponent("Edit2"));
    QScrollArea* area = AreaOf(box);
    EXPECT_EQ(area->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(box->Range().X, 308);
    EXPECT_EQ(box->Range().Y, 421);
    EXPECT_EQ(area->widget()->size(), QSize(308, 421));
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(box->ClientWidth(), area->viewport()->width());
    EXPECT_EQ(box->ScrollPosition().Y, 0);

    far->SetFocus();
    ASSERT_EQ(vt::FocusedControl(), far);
    EXPECT_GT(box->ScrollPosition().Y, 400 + 21 - box->ClientHeight() - 1);
    EXPECT_EQ(far->Top(), 400); // where it is on the area, however the area is scrolled
    vt::PressKey(VK_TAB | scShift);
    EXPECT_EQ(box->ScrollPosition().Y, 0); // back up for the first field

    far->SetTop(50); // the area shrinks as its controls move
    EXPECT_EQ(box->Range().Y, 71);
}

TEST(ScrollBox, WithoutAutoScrollNothingScrollsAndAlignedControlsFillTheView) {
    TForm form(nullptr);
    ReadComponent(&form, TDescription{"scroll.form", ScrollForm});
    form.Show();
    Application->ProcessMessages();
    auto* box = static_cast<TScrollBox*>(form.FindComponent("ScrollBox2"));
    QScrollArea* area = AreaOf(box);
    EXPECT_EQ(area->frameShadow(), QFrame::Sunken); // bsSingle, the default
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    auto* memo = static_cast<TMemo*>(form.FindComponent("Memo1"));
    EXPECT_EQ(memo->BoundsRect(), Bounds(0, 0, box->ClientWidth(), box->ClientHeight()));
    box->SetAutoScroll(true);
    Application->ProcessMessages();
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_THROW(box->SetBorderStyle(bsSizeable), EPropertyError);
}

} // namespace
