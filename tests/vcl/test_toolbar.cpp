// Tool bars: the placement order, the layout, and tool buttons that mirror their actions in real
// push buttons.
#include "vcl/actnlist.h"
#include "vcl/comctrls.h"
#include "vcl/controls_p.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/imglist.h"

#include <QAccessible>
#include <QFrame>
#include <QIcon>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Stands in for an application's event handler: Clicked is bound to OnClick or OnExecute and
// appends each Sender in call order. Comparing Senders with a one-element vector checks two things
// at once, that the event fired exactly once and whether the button or its action was the sender.
// The pointers are only compared and are not owned.
class TToolBarClickRecorder : public TComponent {
    VCL_CLASS(TToolBarClickRecorder, TComponent)
public:
    TToolBarClickRecorder() : TComponent(nullptr) {}
    void Clicked(TObject* Sender) { Senders.push_back(Sender); }
    std::vector<TObject*> Senders;
};
VCL_PUBLISH(TToolBarClickRecorder) {}

// Builds a picture as text: a heading, a line that gives the letter x its colour, then 16 rows of
// 16 x's. The size matters to the icon test, which expects peers to report an icon size of 16 by
// 16.
std::string SolidPicture(const std::string& AColour) {
    std::string text = "picture\nx = " + AColour + "\n";
    for (int row = 0; row < 16; ++row)
        text += std::string(16, 'x') + "\n";
    return text;
}

// A window with the main window's tool bar: 65 by 36 buttons with captions and hints.
struct TToolBarWindow {
    // Form must stay the first member: members are initialised in declaration order, and the two
    // below take Form.get() as their owner.
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TToolBar* Bar = new TToolBar(Form.get());
    TImageList* Images = new TImageList(Form.get());

    // The window is made last, once the bar is set up, so buttons placed by the tests afterwards
    // join a bar that already has its widget. The form is not shown here.
    TToolBarWindow() {
        Form->SetBounds(0, 0, 640, 480);
        Bar->SetParent(Form.get());
        Bar->SetAutoSize(true);
        Bar->SetButtonWidth(65);
        Bar->SetButtonHeight(36);
        Bar->SetShowCaptions(true);
        Bar->SetShowHint(true);
        Bar->SetParentShowHint(false);
        Images->AddPicture(SolidPicture("#FF0000"));
        Images->AddPicture(SolidPicture("#00FF00"));
        Bar->SetImages(Images);
        Form->HandleNeeded();
    }

    // The bar owns the button whether or not it is placed. Each placed button goes in front of the
    // earlier ones, so a test creates its buttons from right to left. With APlace false the button
    // has an owner but no parent, and it is not among the bar's Buttons until SetParent is called.
    TToolButton* Button(const std::string& ACaption, bool APlace = true) {
        auto* button = new TToolButton(Bar);
        button->SetCaption(ACaption);
        if (APlace)
            button->SetParent(Bar);
        return button;
    }
};

// Gives null when the peer is some other widget, as for a separator, whose peer is a QFrame.
// Changing the style remakes the peer, so ask again after SetStyle instead of keeping the pointer.
QToolButton* PeerOf(TToolButton* AButton) {
    return qobject_cast<QToolButton*>(detail::TControlAccess::Peer(AButton));
}

// Reads the order from the bar's own list, whatever the widgets show, so that it can be compared
// with ShownLeftToRight and ReadInOrder.
std::vector<std::string> Captions(const TToolBar* ABar) {
    std::vector<std::string> captions;
    for (int i = 0; i < ABar->ButtonCount(); ++i)
        captions.push_back(ABar->Buttons(i)->IsSeparator() ? "|" : ABar->Buttons(i)->Caption());
    return captions;
}

// What the peers show left to right: their texts ("|" for a separator line), by position.
std::vector<std::string> ShownLeftToRight(TToolBar* ABar) {
    // Asks isHidden and not isVisible, because in a window that has not been shown Qt reports
    // every child as not visible, while isHidden tells only of widgets hidden in their own right.
    std::vector<QWidget*> widgets;
    for (int i = 0; i < ABar->ButtonCount(); ++i)
        if (QWidget* w = detail::TControlAccess::Peer(ABar->Buttons(i)); w != nullptr && !w->isHidden())
            widgets.push_back(w);
    // Only x is compared, so the result is meaningful for a bar with a single row; buttons of
    // wrapped rows would be mixed together.
    std::sort(widgets.begin(), widgets.end(), [](QWidget* A, QWidget* B) { return A->x() < B->x(); });
    std::vector<std::string> shown;
    for (QWidget* w : widgets) {
        if (auto* button = qobject_cast<QToolButton*>(w))
            shown.push_back(button->text().toStdString());
        else if (qobject_cast<QFrame*>(w) != nullptr)
            shown.emplace_back("|");
    }
    return shown;
}

// What assistive technology reads of the bar's children, in its order: their names, "|" for a
// separator.
std::vector<std::string> ReadInOrder(TToolBar* ABar) {
    std::vector<std::string> read;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(detail::TControlAccess::Peer(ABar));
    // An empty list makes the caller's comparison fail with a readable message instead of crashing
    // on a null interface.
    if (bar == nullptr)
        return read;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* child = bar->child(i);
        read.push_back(
            child->role() == QAccessible::Separator ? "|" : child->text(QAccessible::Name).toStdString());
    }
    return read;
}

using Strings = std::vector<std::string>;

} // namespace

TEST(ToolBar, ANewlyPlacedButtonGoesInFrontSoViewButtonsComeFirst) {
    TToolBarWindow window;
    // The tool bar already holds X and Y (placed Y first, then X in front of it).
    window.Button("Y");
    window.Button("X");
    ASSERT_EQ(Captions(window.Bar), (Strings{"X", "Y"}));

    // Start-up: the view buttons are collected unplaced, then the separator is placed, then the
    // collected buttons from the last collected to the first.
    std::vector<TToolButton*> collected;
    // These are owned by the bar but not placed, so the bar's order is still X, Y after the loop.
    for (const char* caption : {"일반 작업폼 1", "모달 작업폼", "일반 작업폼"})
        collected.push_back(window.Button(caption, false));
    auto* separator = new TToolButton(window.Bar);
    separator->SetStyle(tbsSeparator);
    separator->SetParent(window.Bar);
    // Going backwards undoes the reversal that placing in front causes. From | X Y, the last
    // collected goes in first, then the middle one before it, then the first collected, which ends
    // up leftmost.
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        (*it)->SetParent(window.Bar);

    const Strings expected{"일반 작업폼 1", "모달 작업폼", "일반 작업폼", "|", "X", "Y"};
    EXPECT_EQ(Captions(window.Bar), expected);
    EXPECT_EQ(ShownLeftToRight(window.Bar), expected);
    // The middle one of the three collected has one button before it, so its Index equals its
    // place in the collection.
    EXPECT_EQ(collected[1]->Index(), 1);
}

// A button placed later stands in front, though its widget is made later: the widgets' order
// among the bar's children, which assistive technology reads, follows the buttons' order, also
// for a separator whose widget is made afresh and for buttons placed before the bar had a window.
TEST(ToolBar, AssistiveTechnologyReadsTheButtonsLeftToRightAsAToolBar) {
    // The bar's order grows as Y, then X Y, then | X Y, then Z | X Y. The widgets come into being
    // in the opposite order, so a bar that left its children in order of creation would be read
    // from right to left.
    TToolBarWindow window;
    window.Button("Y");
    window.Button("X");
    auto* separator = new TToolButton(window.Bar);
    separator->SetStyle(tbsSeparator);
    separator->SetParent(window.Bar);
    window.Button("Z");
    const Strings expected{"Z", "|", "X", "Y"};
    EXPECT_EQ(ShownLeftToRight(window.Bar), expected);
    EXPECT_EQ(ReadInOrder(window.Bar), expected);
    // Each of the two changes makes a new widget, which Qt would add as the bar's last child. The
    // separator has to be read second again, not last.
    separator->SetStyle(tbsButton);
    separator->SetStyle(tbsSeparator);
    EXPECT_EQ(ReadInOrder(window.Bar), expected);
    QAccessibleInterface* bar =
        QAccessible::queryAccessibleInterface(detail::TControlAccess::Peer(window.Bar));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ToolBar);

    // Here the buttons are placed while the bar has no window, and their widgets come only with
    // HandleNeeded. They are owned by the form and not by the bar, so the order depends on placing
    // and not on ownership.
    TForm form(nullptr);
    auto* unshown = new TToolBar(&form);
    unshown->SetParent(&form);
    for (const char* caption : {"b", "a"}) {
        auto* button = new TToolButton(&form);
        button->SetCaption(caption);
        button->SetParent(unshown);
    }
    form.HandleNeeded();
    EXPECT_EQ(ReadInOrder(unshown), (Strings{"a", "b"}));
}

TEST(ToolBar, ButtonsAreLaidOutLeftToRightAndTheHeightFollows) {
    TToolBarWindow window;
    EXPECT_EQ(window.Bar->Align(), alTop);
    TToolButton* b = window.Button("b");
    auto* separator = new TToolButton(window.Bar);
    separator->SetStyle(tbsSeparator);
    separator->SetParent(window.Bar);
    TToolButton* a = window.Button("a");

    // The button created last stands first. The positions add up from the left: a takes 0 to 65,
    // the separator is 8 wide and ends at 73, and b starts there.
    EXPECT_EQ(a->BoundsRect(), Bounds(0, 0, 65, 36));
    EXPECT_EQ(separator->BoundsRect(), Bounds(65, 0, 8, 36));
    EXPECT_EQ(b->BoundsRect(), Bounds(73, 0, 65, 36));
    EXPECT_EQ(window.Bar->Height(), 36);
    // Aligned to the top, the bar takes its width from the form, while AutoSize gives it the
    // height of its buttons.
    EXPECT_EQ(window.Bar->Width(), window.Form->ClientWidth());
    EXPECT_EQ(PeerOf(b)->geometry(), QRect(73, 0, 65, 36));

    a->SetVisible(false); // no gap where it was
    EXPECT_EQ(separator->Left(), 0);
    window.Bar->SetButtonHeight(40);
    EXPECT_EQ(window.Bar->Height(), 40);
    EXPECT_EQ(b->Height(), 40);

    // The hidden button still counts, so two buttons remain, but it takes no room: with the
    // separator gone, b moves to the left edge.
    delete separator;
    EXPECT_EQ(window.Bar->ButtonCount(), 2);
    EXPECT_EQ(b->Left(), 0);
}

TEST(ToolBar, ButtonsThatDoNotFitTheWidthWrapAndTheClientAreaMakesRoom) {
    // Five buttons of 65 need 325. At 325 e ends exactly at the edge and stays; at 324 only four
    // fit, so e starts the second row. At 200 three fit, which puts e second in row two, and at
    // 150 two fit, which puts it alone in row three. At 60 none fits, yet each row still takes one
    // button, so e is at 4 * 36 = 144. The separator stays behind e even where it passes the edge,
    // as at 325, where it ends at 333.
    struct TCase {
        int Width;
        bool Wrapable;
        int Rows;
        TRect Last;      // where e is
        TRect Separator; // a separator never starts a row of its own
    };
    // Each case sets the width first, then Wrapable, so that Wrapable on its own lays out again.
    const TCase cases[] = {{640, true, 1, Bounds(260, 0, 65, 36), Bounds(325, 0, 8, 36)},
                           {330, true, 1, Bounds(260, 0, 65, 36), Bounds(325, 0, 8, 36)},
                           {325, true, 1, Bounds(260, 0, 65, 36), Bounds(325, 0, 8, 36)}, // e just fits
                           {324, true, 2, Bounds(0, 36, 65, 36), Bounds(65, 36, 8, 36)},
                           {200, true, 2, Bounds(65, 36, 65, 36), Bounds(130, 36, 8, 36)},
                           {60, true, 5, Bounds(0, 144, 65, 36), Bounds(65, 144, 8, 36)},
                           {150, true, 3, Bounds(0, 72, 65, 36), Bounds(65, 72, 8, 36)},
                           {150, false, 1, Bounds(260, 0, 65, 36), Bounds(325, 0, 8, 36)},
                           {150, true, 3, Bounds(0, 72, 65, 36), Bounds(65, 72, 8, 36)},
                           {640, true, 1, Bounds(260, 0, 65, 36), Bounds(325, 0, 8, 36)}};
    // The bar along the top of a window, as the main window's, and along the top and the bottom
    // of a panel, which aligns its children once for each new size.
    for (const TAlign align : {alTop, alBottom}) {
        // Three hosts remain of the four combinations: the window with the bar on top, and the
        // panel with the bar on top and at the bottom.
        for (const bool onPanel : {false, true}) {
            if (align == alBottom && !onPanel)
                continue;
            TToolBarWindow window;
            TWinControl* host = window.Form.get();
            if (onPanel) {
                auto* panel = new TPanel(window.Form.get());
                panel->SetParent(window.Form.get());
                // Without a bevel nothing is taken off the panel's edges, so the same expected
                // positions, counted from 0, hold for the panel and the window.
                panel->SetBevelOuter(bvNone);
                panel->SetBounds(0, 0, 640, 400);
                window.Bar->SetParent(panel);
                host = panel;
            }
            window.Bar->SetAlign(align);
            auto* client = new TPanel(window.Form.get());
            client->SetParent(host);
            client->SetAlign(alClient);
            auto* separator = new TToolButton(window.Bar);
            separator->SetStyle(tbsSeparator);
            separator->SetParent(window.Bar);
            TToolButton* last = window.Button("e");
            for (const char* caption : {"d", "c", "b", "a"})
                window.Button(caption); // each in front: a b c d e |

            // The cases share one bar and their order matters: each starts from the layout the
            // previous one left. The bar therefore both gains and loses rows, and in the
            // successive cases of width 150 only Wrapable changes.
            for (const TCase& c : cases) {
                // The same expectations run for ten cases on each of three hosts, so a failure has
                // to say which one it belongs to.
                SCOPED_TRACE(testing::Message()
                             << (onPanel ? "panel " : "window ") << (align == alTop ? "top " : "bottom ")
                             << c.Width << (c.Wrapable ? " wrapable" : ""));
                host->SetClientWidth(c.Width);
                window.Bar->SetWrapable(c.Wrapable);
                const int height = 36 * c.Rows;
                EXPECT_EQ(window.Bar->Width(), c.Width);
                EXPECT_EQ(window.Bar->RowCount(), c.Rows);
                EXPECT_EQ(window.Bar->Height(), height);
                EXPECT_EQ(last->BoundsRect(), c.Last);
                EXPECT_EQ(PeerOf(last)->geometry(), QRect(c.Last.Left, c.Last.Top, 65, 36));
                EXPECT_EQ(separator->BoundsRect(), c.Separator);
                // The rest of the host is beside the bar's rows.
                const int rest = host->ClientHeight() - height;
                // With a client height of 400 and three rows the bar is 108 high and 292 is left.
                // A bottom bar then starts at 292 with the client panel above it from 0; a top bar
                // starts at 0 and the panel at 108.
                EXPECT_EQ(window.Bar->Top(), align == alTop ? 0 : rest);
                EXPECT_EQ(client->BoundsRect(), Bounds(0, align == alTop ? height : 0, c.Width, rest));
            }

            // Whatever changes the buttons' width changes the rows, and the height follows.
            host->SetClientWidth(200);
            // At a width of 200 this gives a b, c d and e: three rows, 3 * 36 = 108.
            window.Bar->SetButtonWidth(100); // two a row
            EXPECT_EQ(window.Bar->RowCount(), 3);
            EXPECT_EQ(window.Bar->Height(), 108);
            // One long caption widens all the buttons beyond 100, so only one fits a row: five
            // rows, 5 * 36 = 180. The client panel has to give up the difference.
            last->SetCaption("일반 작업폼 1 이라는 아주 긴 이름"); // wider than half the bar
            EXPECT_EQ(window.Bar->RowCount(), 5);
            EXPECT_EQ(window.Bar->Height(), 180);
            EXPECT_EQ(client->Height(), host->ClientHeight() - 180);
        }
    }
}

// The fixture turns AutoSize on, yet with these alignments the height must not follow the rows.
// Three buttons of 36, even one to a row, would need only 108, but the bar keeps the form's client
// height, also after that changes to 300.
TEST(ToolBar, AlongASideOrFillingTheClientAreaTheBarTakesTheHeightItsParentGives) {
    for (const TAlign align : {alLeft, alRight, alClient}) {
        SCOPED_TRACE(static_cast<int>(align));
        TToolBarWindow window;
        window.Bar->SetAlign(align);
        window.Bar->SetWidth(65);
        for (const char* caption : {"c", "b", "a"})
            window.Button(caption);
        EXPECT_EQ(window.Bar->Height(), window.Form->ClientHeight());
        window.Form->SetClientHeight(300);
        EXPECT_EQ(window.Bar->Height(), 300);
    }
}

TEST(ToolBar, CaptionsWidenEveryButtonToTheWidestOne) {
    TToolBarWindow window;
    TToolButton* shortOne = window.Button("a");
    TToolButton* longOne = window.Button("short");
    EXPECT_EQ(longOne->Width(), 65); // ButtonWidth is enough for these

    longOne->SetCaption("일반 작업폼 1 이라는 아주 긴 이름");
    // The width depends on the font, so it is measured and only compared: wider than ButtonWidth,
    // and at least what the peer needs to show its caption.
    const int wide = longOne->Width();
    EXPECT_GT(wide, 65);
    EXPECT_GE(wide, PeerOf(longOne)->sizeHint().width());
    EXPECT_EQ(shortOne->Width(), wide);
    // longOne was placed later and stands in front, so shortOne begins where it ends.
    EXPECT_EQ(shortOne->Left(), wide);

    window.Bar->SetShowCaptions(false); // images only: ButtonWidth again
    EXPECT_EQ(longOne->Width(), 65);
    window.Bar->SetShowCaptions(true);
    // The widening is not kept: once the long caption is gone, the other button too falls back to
    // ButtonWidth.
    longOne->SetCaption("b");
    EXPECT_EQ(shortOne->Width(), 65);
}

TEST(ToolBar, AButtonShowsItsActionAndFollowsEveryChange) {
    TToolBarWindow window;
    TToolBarClickRecorder executed;
    auto* action = new TAction(window.Form.get());
    action->SetCaption("일반 작업폼 1");
    action->SetHint("일반 작업폼 1");
    action->SetImageIndex(0);
    action->OnExecute = TNotifyEvent::Bind<&TToolBarClickRecorder::Clicked>(&executed);
    TToolButton* button = window.Button("");
    button->SetAction(action);
    // The peer is fetched once and used to the end, so the test also relies on changes of the
    // action updating this widget and not replacing it.
    QToolButton* peer = PeerOf(button);
    ASSERT_NE(peer, nullptr);

    EXPECT_EQ(peer->text().toStdString(), "일반 작업폼 1");
    EXPECT_EQ(peer->accessibleName().toStdString(), "일반 작업폼 1");
    EXPECT_EQ(peer->toolTip().toStdString(), "일반 작업폼 1");
    EXPECT_FALSE(peer->icon().isNull());
    EXPECT_EQ(peer->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(peer->isEnabled());

    action->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(peer->isEnabled());
    action->SetEnabled(true);
    EXPECT_TRUE(peer->isEnabled());
    action->SetCaption("다른 이름");
    action->SetHint("다른 도움말");
    action->SetImageIndex(-1);
    EXPECT_EQ(peer->text().toStdString(), "다른 이름");
    EXPECT_EQ(peer->toolTip().toStdString(), "다른 도움말");
    EXPECT_TRUE(peer->icon().isNull());

    peer->click();
    // The click on the widget runs the action, so the recorded sender is the action and not the
    // button.
    EXPECT_EQ(executed.Senders, std::vector<TObject*>{action});
}

TEST(ToolBar, ADestroyedActionLeavesTheButtonAsItWas) {
    TToolBarWindow window;
    TToolBarClickRecorder clicked;
    auto* list = new TActionList(window.Form.get());
    auto* action = new TAction(list); // owned by the list, not one of its actions
    action->SetCaption("명령");
    action->SetImageIndex(1);
    action->SetEnabled(false);
    action->OnExecute = TNotifyEvent::Bind<&TToolBarClickRecorder::Clicked>(&clicked);
    TToolButton* button = window.Button("");
    button->SetAction(action);
    // Both handlers report to the same recorder. The single sender expected at the end, the
    // button, shows that OnClick ran and that nothing of the destroyed action did.
    button->OnClick = TNotifyEvent::Bind<&TToolBarClickRecorder::Clicked>(&clicked);

    delete list;
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(PeerOf(button)->text().toStdString(), "명령");
    EXPECT_FALSE(PeerOf(button)->isEnabled());
    // The button keeps the disabled state it took from the action, and Qt ignores click() on a
    // disabled button, so it has to be enabled first.
    button->SetEnabled(true);
    PeerOf(button)->click();
    EXPECT_EQ(clicked.Senders, std::vector<TObject*>{button});
}

TEST(ToolBar, ImagesAndLooksReachThePeers) {
    TToolBarWindow window;
    TToolButton* button = window.Button("a");
    button->SetImageIndex(1);
    EXPECT_FALSE(PeerOf(button)->icon().isNull());
    EXPECT_EQ(PeerOf(button)->iconSize(), QSize(16, 16));
    // The list holds two pictures, so 1 is the last valid index. The button keeps the index 2, and
    // adding a third picture gives it an icon without the index being set again.
    button->SetImageIndex(2); // not one of the pictures, until the list has it
    EXPECT_TRUE(PeerOf(button)->icon().isNull());
    window.Images->AddPicture(SolidPicture("#0000FF"));
    EXPECT_FALSE(PeerOf(button)->icon().isNull());

    window.Bar->SetShowCaptions(false);
    EXPECT_EQ(PeerOf(button)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    window.Bar->SetFlat(true);
    EXPECT_TRUE(PeerOf(button)->autoRaise());

    // The bar must drop its reference when the list is destroyed before it. From here on
    // window.Images dangles and must not be used.
    delete window.Images;
    EXPECT_EQ(window.Bar->Images(), nullptr);
    EXPECT_TRUE(PeerOf(button)->icon().isNull());
}

TEST(ToolBar, ASeparatorIsALineAndChangingTheStyleRemakesThePeer) {
    TToolBarWindow window;
    TToolBarClickRecorder clicked;
    TToolButton* button = window.Button("a");
    button->OnClick = TNotifyEvent::Bind<&TToolBarClickRecorder::Clicked>(&clicked);
    button->SetStyle(tbsSeparator);
    // The peer is now a QFrame, so the cast to a QToolButton gives null although a widget exists.
    EXPECT_EQ(PeerOf(button), nullptr);
    auto* line = qobject_cast<QFrame*>(detail::TControlAccess::Peer(button));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::VLine);
    button->Click();
    EXPECT_TRUE(clicked.Senders.empty());

    button->SetStyle(tbsCheck);
    ASSERT_NE(PeerOf(button), nullptr);
    EXPECT_TRUE(PeerOf(button)->isCheckable());
    // One click on the widget has to do three things: check the peer, carry the state over to
    // Down, and fire OnClick once.
    PeerOf(button)->click();
    EXPECT_TRUE(button->Down());
    EXPECT_TRUE(PeerOf(button)->isChecked());
    EXPECT_EQ(clicked.Senders, std::vector<TObject*>{button});
}

TEST(ToolBar, ButtonsLeaveTheBarAndTheBarTakesItsButtons) {
    TToolBarWindow window;
    TToolButton* a = window.Button("a");
    TToolButton* b = window.Button("b");
    // Leaving the bar does not destroy the button, which is still owned by the bar and can be
    // placed again.
    a->SetParent(nullptr);
    EXPECT_EQ(Captions(window.Bar), (Strings{"b"}));
    EXPECT_EQ(a->Index(), -1);
    a->SetParent(window.Bar);
    // The order was b, a before a left. Coming back counts as a new placement, so a now stands in
    // front of b.
    EXPECT_EQ(Captions(window.Bar), (Strings{"a", "b"}));

    // Owned elsewhere, destroyed with the bar as its children.
    auto other = std::make_unique<TComponent>(nullptr);
    auto* c = new TToolButton(other.get());
    c->SetParent(window.Bar);
    // The reference turns false when the button is destroyed, which makes it possible to check c
    // after the delete without touching a dangling pointer.
    TComponentRef<TToolButton> cRef(c);
    delete window.Bar;
    EXPECT_FALSE(cRef);
    // Destroyed as a child of the bar, c must also leave its owner's list; otherwise other would
    // destroy it a second time.
    EXPECT_EQ(other->ComponentCount(), 0);
    (void)b;
}

TEST(ToolBar, DescriptionsKeepTheOrderTheyListButtonsIn) {
    TToolBarWindow window;
    // Between BeginLoading and EndLoading buttons are added at the end and not in front. Placed
    // the way Button does it, the same three would come out as 3, 2, 1.
    window.Bar->BeginLoading();
    for (const char* caption : {"1", "2", "3"}) {
        auto* button = new TToolButton(window.Form.get());
        button->SetCaption(caption);
        button->SetParentComponent(window.Bar);
    }
    window.Bar->EndLoading();
    EXPECT_EQ(Captions(window.Bar), (Strings{"1", "2", "3"}));
    EXPECT_EQ(ShownLeftToRight(window.Bar), (Strings{"1", "2", "3"}));
}
