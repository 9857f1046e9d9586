// Page controls: what a description sets shows on the tabs and the pages; the user's changes by
// mouse, keys and Ctrl+Tab ask OnChanging and a refusal keeps the page; the program's changes run
// nothing; pages that go; the tabs assistive technology reads.
#include "test_forms_support.h"
#include "test_views_support.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QTabBar>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::Found;
using vcltest::ReadForm;
namespace vt = vcl::testing;

namespace {

QTabBar* TabsOf(const TPageControl* APages) {
    QWidget* peer = detail::TControlAccess::Peer(APages);
    return peer != nullptr ? peer->findChild<QTabBar*>() : nullptr;
}

QStringList TabTexts(const TPageControl* APages) {
    QStringList texts;
    const QTabBar* tabs = TabsOf(APages);
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// Three pages, the second with an edit field and a button, the third with an edit field.
const char* const ThreePages = R"(
    Pages1: TPageControl {
        Width = 400
        Height = 300
        ActivePage = Sheet2
        OnChange = nil
        Sheet1: TTabSheet { Caption = "목록" }
        Sheet2: TTabSheet {
            Caption = "상세"
            Edit2: TEdit { Left = 8 Top = 8 }
            Button2: TButton { Left = 8 Top = 40 }
        }
        Sheet3: TTabSheet {
            Caption = "메모"
            Edit3: TEdit { Left = 8 Top = 8 }
        }
    }
    After1: TEdit { Top = 320 }
)";

// Records the events of a page control and of its sheets, in their order.
struct TPageLog : TObject {
    std::vector<std::string> Events;
    bool Refuse = false;
    void Changing(TObject* /*Sender*/, bool& AllowChange) {
        Events.emplace_back("changing");
        if (Refuse)
            AllowChange = false;
    }
    void Changed(TObject* /*Sender*/) { Events.emplace_back("change"); }
    void Shown(TObject* Sender) { Events.push_back("show " + static_cast<TComponent*>(Sender)->Name()); }
    void Hidden(TObject* Sender) { Events.push_back("hide " + static_cast<TComponent*>(Sender)->Name()); }

    void Attach(TPageControl* APages) {
        APages->OnChanging = TTabChangingEvent::Bind<&TPageLog::Changing>(this);
        APages->OnChange = TNotifyEvent::Bind<&TPageLog::Changed>(this);
        for (int i = 0; i < APages->PageCount(); ++i) {
            APages->Pages(i)->OnShow = TNotifyEvent::Bind<&TPageLog::Shown>(this);
            APages->Pages(i)->OnHide = TNotifyEvent::Bind<&TPageLog::Hidden>(this);
        }
    }
};

TPageControl* ShownPages(TForm& AForm) {
    AForm.Show();
    Application->ProcessMessages();
    return Found<TPageControl>(&AForm, "Pages1");
}

TEST(PageControl, TheDescriptionsPagesShowAsTabsAndOneSheet) {
    const auto form = ReadForm(ThreePages);
    TPageControl* pages = ShownPages(*form);
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(TabTexts(pages), (QStringList{"목록", "상세", "메모"}));
    EXPECT_EQ(pages->ActivePage(), form->FindComponent("Sheet2"));
    EXPECT_EQ(TabsOf(pages)->currentIndex(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vt::PeerVisible(pages->Pages(i)), i == 1) << i;
    // The sheet fills the display area below the tabs, inside the frame.
    const TRect sheet = pages->Pages(1)->BoundsRect();
    EXPECT_GE(sheet.Top, TabsOf(pages)->height());
    EXPECT_LT(sheet.Bottom, pages->Height());
    EXPECT_GT(sheet.Width(), pages->Width() - 20);
    EXPECT_EQ(vt::PeerBounds(pages->Pages(1)), sheet);

    // A page without a tab, and the tabs along another edge.
    pages->Pages(0)->SetTabVisible(false);
    EXPECT_EQ(TabTexts(pages), (QStringList{"상세", "메모"}));
    EXPECT_EQ(pages->TabIndex(), 0);
    EXPECT_EQ(pages->Pages(2)->TabIndex(), 1);
    pages->SetTabPosition(tpBottom);
    EXPECT_EQ(TabsOf(pages)->shape(), QTabBar::RoundedSouth);
    EXPECT_LT(pages->Pages(1)->BoundsRect().Bottom, TabsOf(pages)->y());
    pages->Pages(2)->SetCaption("비고");
    EXPECT_EQ(TabTexts(pages), (QStringList{"상세", "비고"}));
}

struct TChangeCase {
    const char* Name;
    // Changes from the second page (the focus on Edit2 or on the tabs) towards another.
    std::function<void(TPageControl* APages)> Act;
    const char* Target;
};

void ClickTab(TPageControl* APages, int ATab) {
    QTabBar* tabs = TabsOf(APages);
    const QPoint at = tabs->tabRect(ATab).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tabs, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(tabs, &release);
}

// The user's change asks OnChanging; a refusal keeps the page, its tab and the focus. Otherwise
// the new page shows, the old one hides, and OnChange follows.
TEST(PageControl, AUsersChangeAsksOnChangingAndARefusalKeepsThePage) {
    const TChangeCase cases[] = {
        {"click on a tab", [](TPageControl* P) { ClickTab(P, 0); }, "Sheet1"},
        {"Right on the tabs",
         [](TPageControl* P) {
             P->SetFocus();
             vt::PressKey(VK_RIGHT);
         },
         "Sheet3"},
        {"Ctrl+Tab in a field", [](TPageControl*) { vt::PressKey(scCtrl | VK_TAB); }, "Sheet3"},
        {"Ctrl+Shift+Tab in a field", [](TPageControl*) { vt::PressKey(scCtrl | scShift | VK_TAB); },
         "Sheet1"},
        {"SelectNextPage", [](TPageControl* P) { P->SelectNextPage(true); }, "Sheet3"},
    };
    for (const TChangeCase& c : cases) {
        for (const bool refuse : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (refuse ? " refused" : ""));
            const auto form = ReadForm(ThreePages);
            TPageControl* pages = ShownPages(*form);
            Found<TEdit>(form.get(), "Edit2")->SetFocus();
            TPageLog log;
            log.Attach(pages);
            log.Refuse = refuse;
            c.Act(pages);
            const std::string target = refuse ? "Sheet2" : c.Target;
            EXPECT_EQ(pages->ActivePage()->Name(), target);
            EXPECT_EQ(TabsOf(pages)->currentIndex(), pages->TabIndex());
            EXPECT_TRUE(vt::PeerVisible(pages->ActivePage()));
            EXPECT_EQ(log.Events, refuse ? std::vector<std::string>{"changing"}
                                         : (std::vector<std::string>{"changing", "show " + target,
                                                                     "hide Sheet2", "change"}));
        }
    }
}

// Ctrl+Tab takes the focus from the page it leaves to the first field of the new one; from the
// tabs the focus stays on the tabs.
TEST(PageControl, CtrlTabTakesTheFocusAlongToTheNewPage) {
    const auto form = ReadForm(ThreePages);
    TPageControl* pages = ShownPages(*form);
    Found<TButton>(form.get(), "Button2")->SetFocus();
    vt::PressKey(scCtrl | VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), form->FindComponent("Edit3"));
    vt::PressKey(scCtrl | VK_TAB); // round to the first page, which has no field
    EXPECT_EQ(pages->ActivePage()->Name(), "Sheet1");
    EXPECT_EQ(vt::FocusedControl(), pages);
    vt::PressKey(scCtrl | VK_TAB);
    EXPECT_EQ(pages->ActivePage()->Name(), "Sheet2");
    EXPECT_EQ(vt::FocusedControl(), pages);
    // Tab goes from the tabs into the page.
    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), form->FindComponent("Edit2"));
}

TEST(PageControl, TheProgramsChangesRunNoEvents) {
    const auto form = ReadForm(ThreePages);
    TPageControl* pages = ShownPages(*form);
    TPageLog log;
    log.Attach(pages);
    log.Refuse = true; // would refuse, were it asked
    pages->SetActivePageIndex(2);
    EXPECT_EQ(pages->ActivePage()->Name(), "Sheet3");
    pages->SetTabIndex(0);
    EXPECT_EQ(pages->ActivePage()->Name(), "Sheet1");
    pages->SetActivePage(Found<TTabSheet>(form.get(), "Sheet2"));
    EXPECT_EQ(TabsOf(pages)->currentIndex(), 1);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"show Sheet3", "hide Sheet2", "show Sheet1",
                                                    "hide Sheet3", "show Sheet2", "hide Sheet1"}));
    TTabSheet stranger(nullptr);
    EXPECT_THROW(pages->SetActivePage(&stranger), EInvalidOperation);
}

// A page that goes leaves its tab; the next one becomes active if it was. Moving a page moves its
// tab; a sheet made later joins as the last page.
TEST(PageControl, PagesComeGoAndMove) {
    const auto form = ReadForm(ThreePages);
    TPageControl* pages = ShownPages(*form);
    delete Found<TTabSheet>(form.get(), "Sheet2");
    EXPECT_EQ(pages->ActivePage()->Name(), "Sheet3");
    EXPECT_EQ(TabTexts(pages), (QStringList{"목록", "메모"}));
    EXPECT_TRUE(vt::PeerVisible(pages->ActivePage()));
    pages->Pages(1)->SetPageIndex(0);
    EXPECT_EQ(TabTexts(pages), (QStringList{"메모", "목록"}));
    EXPECT_EQ(pages->TabIndex(), 0);
    auto* late = new TTabSheet(form.get());
    late->SetCaption("추가");
    late->SetPageControl(pages);
    EXPECT_EQ(TabTexts(pages), (QStringList{"메모", "목록", "추가"}));
    EXPECT_FALSE(vt::PeerVisible(late));
    late->SetParent(nullptr);
    EXPECT_EQ(pages->PageCount(), 2);
    delete late;
    delete Found<TTabSheet>(form.get(), "Sheet1");
    delete Found<TTabSheet>(form.get(), "Sheet3");
    EXPECT_EQ(pages->ActivePage(), nullptr);
    EXPECT_EQ(TabsOf(pages)->count(), 0);
}

// A handler reached from the tabs destroys the page control's form while Qt delivers the event.
TEST(PageControl, AHandlerMayDestroyTheForm) {
    struct TDestroyer : TObject {
        TForm* Form = nullptr;
        void Destroy() {
            delete Form;
            Form = nullptr;
        }
        void Changing(TObject* /*Sender*/, bool& /*Allow*/) { Destroy(); }
        void Notify(TObject* /*Sender*/) { Destroy(); }
    };
    for (const int which : {0, 1, 2}) {
        SCOPED_TRACE(which);
        TDestroyer destroyer;
        auto* form = ReadForm(ThreePages).release();
        const TComponentRef<TForm> alive(form);
        TPageControl* pages = ShownPages(*form);
        destroyer.Form = form;
        if (which == 0)
            pages->OnChanging = TTabChangingEvent::Bind<&TDestroyer::Changing>(&destroyer);
        else if (which == 1)
            pages->OnChange = TNotifyEvent::Bind<&TDestroyer::Notify>(&destroyer);
        else
            pages->Pages(0)->OnShow = TNotifyEvent::Bind<&TDestroyer::Notify>(&destroyer);
        ClickTab(pages, 0);
        EXPECT_EQ(alive.Get(), nullptr);
        Application->ProcessMessages();
        delete alive.Get();
    }
}

TEST(PageControl, AssistiveTechnologyReadsTheTabsByTheirCaptions) {
    const auto form = ReadForm(ThreePages);
    TPageControl* pages = ShownPages(*form);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(TabsOf(pages));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    QStringList names; // the bar's scroll buttons are children too
    for (int i = 0; i < bar->childCount(); ++i)
        if (bar->child(i)->role() == QAccessible::PageTab)
            names << bar->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{"목록", "상세", "메모"}));
    EXPECT_EQ(vt::PeerAccessibleName(pages->Pages(1)), "상세");
}

} // namespace
