// Status bars and the application's hint: panels a description gives, the simple text, panels that
// come and go, and the hint of what is under the pointer or the keyboard shown where AutoHint asks.
#include "forms_testing.h"
#include "test_forms_support.h"
#include "vcl/comctrls.h"
#include "vcl/controls_p.h"
#include "vcl/description.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/menus_p.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSizeGrip>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vcl;
namespace vt = vcl::testing;

namespace {

QWidget* PeerOf(const TControl* AControl) {
    return detail::TControlAccess::Peer(AControl);
}

// The labels the bar shows, left to right, as "text@x+width".
std::vector<std::string> ShownLabels(const TStatusBar* ABar) {
    std::vector<std::string> shown;
    std::vector<const QLabel*> labels;
    for (const QLabel* label : PeerOf(ABar)->findChildren<QLabel*>())
        if (label->isVisible())
            labels.push_back(label);
    std::sort(labels.begin(), labels.end(), [](const QLabel* A, const QLabel* B) { return A->x() < B->x(); });
    for (const QLabel* label : labels)
        shown.push_back(label->text().toStdString() + "@" + std::to_string(label->x()) + "+" +
                        std::to_string(label->width()));
    return shown;
}

const char* const BarForm = R"(frmBar: TForm {
    Width = 400  Height = 300
    StatusBar1: TStatusBar {
        SizeGrip = False
        Panel1: TStatusPanel { Width = 120  Text = "준비" }
        Panel2: TStatusPanel { Width = 80  Text = "3건"  Alignment = taRightJustify  Bevel = pbRaised }
        Panel3: TStatusPanel { Text = "끝" }
    }
})";

TEST(StatusBar, ShowsThePanelsADescriptionGivesTheLastToTheEnd) {
    TForm form(nullptr);
    ReadComponent(&form, TDescription{"bar.form", BarForm});
    form.Show();
    auto* bar = static_cast<TStatusBar*>(form.FindComponent("StatusBar1"));
    EXPECT_EQ(bar->Align(), alBottom);
    EXPECT_EQ(bar->Top() + bar->Height(), form.ClientHeight());
    ASSERT_EQ(bar->Panels()->Count(), 3);
    EXPECT_EQ(bar->Panels()->Items(1)->Index(), 1);
    EXPECT_EQ(bar->Panels()->Items(1)->StatusBar(), bar);
    const std::string rest = std::to_string(bar->Width() - 200);
    EXPECT_EQ(ShownLabels(bar), (std::vector<std::string>{"준비@0+120", "3건@120+80", "끝@200+" + rest}));
    const auto labels = PeerOf(bar)->findChildren<QLabel*>();
    const auto second =
        std::find_if(labels.begin(), labels.end(), [](const QLabel* L) { return L->text() == "3건"; });
    ASSERT_NE(second, labels.end());
    EXPECT_EQ((*second)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ((*second)->frameShadow(), QFrame::Raised);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(PeerOf(bar));
    EXPECT_EQ(a->role(), QAccessible::StatusBar);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), "준비, 3건, 끝");

    bar->SetSimpleText("저장 중");
    bar->SetSimplePanel(true);
    EXPECT_EQ(ShownLabels(bar), (std::vector<std::string>{"저장 중@2+" + std::to_string(bar->Width() - 2)}));
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), "저장 중");
    bar->SetSimplePanel(false);
    bar->Panels()->Items(0)->SetText("완료");
    EXPECT_EQ(ShownLabels(bar).front(), "완료@0+120");
}

// Panels come and go: the bar owns the ones it adds; one owned elsewhere leaves the bar when it
// goes and stays behind when the bar goes.
TEST(StatusBar, PanelsComeAndGoWithoutDangling) {
    TForm form(nullptr);
    ReadComponent(&form, TDescription{"bar.form", BarForm});
    form.Show();
    auto* bar = static_cast<TStatusBar*>(form.FindComponent("StatusBar1"));
    TStatusPanel* added = bar->Panels()->Add();
    EXPECT_EQ(added->Owner(), bar);
    EXPECT_EQ(added->Index(), 3);
    delete form.FindComponent("Panel2");
    EXPECT_EQ(bar->Panels()->Count(), 3);
    EXPECT_EQ(added->Index(), 2);
    bar->Panels()->Delete(0);
    EXPECT_EQ(ShownLabels(bar).size(), 2U);
    EXPECT_THROW((void)bar->Panels()->Items(2), EListError);

    TComponentRef<TStatusPanel> kept(static_cast<TStatusPanel*>(form.FindComponent("Panel3")));
    delete bar;
    ASSERT_NE(kept.Get(), nullptr); // the form owns it
    EXPECT_EQ(kept->StatusBar(), nullptr);
    EXPECT_EQ(kept->Index(), -1);
    // Only a status bar holds a panel.
    TPanel panel(nullptr);
    EXPECT_THROW(kept->SetParentComponent(&panel), EComponentError);
}

TEST(StatusBar, TheGripShowsInAWindowThatCanBeResized) {
    TForm form(nullptr);
    auto* bar = new TStatusBar(&form);
    bar->SetParent(&form);
    form.Show();
    const auto grip = [bar] { return PeerOf(bar)->findChild<QSizeGrip*>()->isVisible(); };
    EXPECT_TRUE(grip());
    bar->SetSizeGrip(false);
    EXPECT_FALSE(grip());
}

// --- The application's hint -----------------------------------------------------------------------

struct THintFixture : TObject {
    TForm Form{nullptr};
    TPanel* Panel;
    TEdit* Named;   // a hint of its own
    TEdit* Unnamed; // none: its parent's
    TStatusBar* Bar;
    std::vector<std::string> Told; // Application->Hint at each OnHint

    THintFixture()
        : Panel(new TPanel(&Form)), Named(new TEdit(&Form)), Unnamed(new TEdit(&Form)),
          Bar(new TStatusBar(&Form)) {
        Form.SetBounds(0, 0, 400, 300);
        Panel->SetParent(&Form);
        Panel->SetBounds(0, 0, 300, 100);
        Panel->SetHint("패널|거래처 정보");
        Named->SetParent(Panel);
        Named->SetHint("이름|거래처 이름을 적습니다");
        Unnamed->SetParent(Panel);
        Unnamed->SetTop(40);
        Bar->SetParent(&Form);
        Bar->SetAutoHint(true);
        Bar->SetSimplePanel(true);
        Form.Show();
        Application->ProcessMessages();
        QApplication::setActiveWindow(PeerOf(&Form));
        Application->SetHint(std::string()); // the field that got the keyboard hinted
    }
    void Hinted(TObject* /*Sender*/) { Told.push_back(Application->Hint()); }
};

void Enter(const TControl* AControl) {
    QWidget* w = PeerOf(AControl);
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &event);
}

void Leave(const TControl* AControl) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(PeerOf(AControl), &event);
    Application->ProcessMessages();
}

TEST(AutoHint, TheHintUnderThePointerShowsInTheStatusBar) {
    THintFixture f;
    Enter(f.Named);
    EXPECT_EQ(Application->Hint(), "거래처 이름을 적습니다"); // the long part
    EXPECT_EQ(f.Bar->SimpleText(), "거래처 이름을 적습니다");
    Leave(f.Named); // back on the panel
    EXPECT_EQ(f.Bar->SimpleText(), "거래처 정보");
    Enter(f.Unnamed); // no hint of its own: its parent's
    EXPECT_EQ(f.Bar->SimpleText(), "거래처 정보");
    Leave(&f.Form); // out of the window
    EXPECT_EQ(f.Bar->SimpleText(), "");

    // With panels and without SimplePanel, the first panel takes it.
    f.Bar->SetSimplePanel(false);
    f.Bar->Panels()->Add()->SetText("준비");
    Enter(f.Named);
    EXPECT_EQ(f.Bar->Panels()->Items(0)->Text(), "거래처 이름을 적습니다");
    EXPECT_EQ(f.Bar->SimpleText(), "");
}

TEST(AutoHint, TheKeyboardsControlAndAMenuItemHintToo) {
    THintFixture f;
    auto* menu = new TMainMenu(&f.Form);
    auto* top = new TMenuItem(&f.Form);
    top->SetCaption("파일");
    auto* save = new TMenuItem(&f.Form);
    save->SetCaption("저장");
    save->SetHint("저장|문서를 저장합니다");
    top->Add(save);
    menu->Items()->Add(top);
    f.Form.SetMenu(menu);
    Application->ProcessMessages();

    f.Unnamed->SetFocus();
    EXPECT_EQ(f.Bar->SimpleText(), "거래처 정보");
    vt::PressKey(VK_TAB | scShift);
    EXPECT_EQ(vt::FocusedControl(), f.Named);
    EXPECT_EQ(f.Bar->SimpleText(), "거래처 이름을 적습니다");

    // The menu opens from the bar, as a click or Alt and the arrows open it.
    detail::MenuBarOf(menu)->setActiveAction(detail::ActionOf(top));
    QMenu* popup = detail::SubMenuOf(top);
    ASSERT_TRUE(popup->isVisible());
    popup->setActiveAction(detail::ActionOf(save));
    EXPECT_EQ(f.Bar->SimpleText(), "문서를 저장합니다");
    popup->hide();
    EXPECT_EQ(f.Bar->SimpleText(), "");
}

// OnHint of the bar runs instead of the bar's showing it; the application's OnHint keeps it from
// the bars altogether. A bar without AutoHint shows nothing.
TEST(AutoHint, OnHintHandlersTakeTheHint) {
    THintFixture f;
    f.Bar->OnHint = TNotifyEvent::Bind<&THintFixture::Hinted>(&f);
    Enter(f.Named);
    EXPECT_EQ(f.Told, (std::vector<std::string>{"거래처 이름을 적습니다"}));
    EXPECT_EQ(f.Bar->SimpleText(), "");
    f.Bar->OnHint.Clear();

    Application->OnHint = TNotifyEvent::Bind<&THintFixture::Hinted>(&f);
    Enter(f.Unnamed);
    Application->OnHint.Clear();
    EXPECT_EQ(f.Told, (std::vector<std::string>{"거래처 이름을 적습니다", "거래처 정보"}));
    EXPECT_EQ(f.Bar->SimpleText(), "");

    f.Bar->SetAutoHint(false);
    Enter(f.Named);
    EXPECT_EQ(Application->Hint(), "거래처 이름을 적습니다");
    EXPECT_EQ(f.Bar->SimpleText(), "");
}

} // namespace
