/*
 * Shows one sheet at a time inside a frame, with a tab bar along one edge to choose it. The page
 * control's ordered list of sheets is the source of truth: the bar is refilled from it with
 * signals blocked, and a tab's index counts just the sheets whose tab is visible. A choice by the
 * user comes from the bar or Ctrl+Tab, passes OnChanging, then switches the page and ends with
 * OnChange; a switch made by code skips those two events. Sheets join and leave through their
 * parent, and the area beside the bar is recomputed whenever the tabs change.
 */
#include "vcl/comctrls_pages.h"

#include "vcl/actnlist.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/graphics_p.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>
#include <utility>

namespace vcl {

VCL_PUBLISH(TTabSheet) {
    p.Property("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption);
    p.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex);
    p.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible);
    p.Event("OnShow", &TTabSheet::OnShow);
    p.Event("OnHide", &TTabSheet::OnHide);
}

VCL_PUBLISH(TPageControl) {
    p.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    p.Property("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition);
    p.Event("OnChange", &TPageControl::OnChange);
    p.Event("OnChanging", &TPageControl::OnChanging);
}

using detail::TControlAccess;

namespace detail {
namespace {

// The room a page leaves around its sheet inside the frame.
constexpr int PageMargin = 4;

// The page control's widget: the tab bar along one edge and the frame of the pages; the sheets'
// widgets are its children, placed by the page control.
class TPageWidget final : public QWidget {
public:
    explicit TPageWidget(QWidget* AParent) : QWidget(AParent), Tabs(new QTabBar(this)) {
        // The frame is drawn by paintEvent, so the bar must not draw a base line of its own over
        // it.
        Tabs->setDrawBase(false);
        Tabs->setExpanding(false);
        Tabs->setUsesScrollButtons(true);
        // Focus given to the page control's widget lands on the bar, which handles the arrow keys.
        setFocusProxy(Tabs);
    }

    // The frame of the pages and, inside it, where a sheet goes, for a widget of ASize.
    [[nodiscard]] QRect PaneRect(const QSize& ASize) const {
        const QSize bar = Tabs->sizeHint();
        // The frame reaches under the bar by the style's overlap, so that the chosen tab joins it
        // without a line between.
        const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, Tabs);
        QRect pane(QPoint(0, 0), ASize);
        switch (Tabs->shape()) {
        case QTabBar::RoundedSouth:
            // QRect's bottom is its last row, 192 for a height of 193. With a bar of 24 and an
            // overlap of 2 it becomes 170, which leaves a pane 171 high.
            pane.setBottom(pane.bottom() - bar.height() + overlap);
            break;
        case QTabBar::RoundedWest:
            pane.setLeft(bar.width() - overlap);
            break;
        case QTabBar::RoundedEast:
            pane.setRight(pane.right() - bar.width() + overlap);
            break;
        default:
            pane.setTop(bar.height() - overlap);
            break;
        }
        return pane;
    }

    QTabBar* Tabs;

protected:
    void resizeEvent(QResizeEvent* AEvent) override {
        QWidget::resizeEvent(AEvent);
        PlaceTabs();
    }

    void paintEvent(QPaintEvent* /*AEvent*/) override {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        // The same rectangle serves AdjustClientRect, so the painted frame and the sheets' place
        // agree.
        frame.rect = PaneRect(size());
        frame.shape = Tabs->shape();
        frame.tabBarSize = Tabs->sizeHint();
        frame.tabBarRect = Tabs->geometry();
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    }

    bool event(QEvent* AEvent) override {
        // The bar's size follows its texts and font.
        if (AEvent->type() == QEvent::LayoutRequest)
            PlaceTabs();
        return QWidget::event(AEvent);
    }

public:
    // The bar starts 2 pixels in and gets its wanted length, but no more than the edge less 4: on
    // a width of 289, tabs wanting 400 get 285 and the bar's scroll buttons reach the rest.
    void PlaceTabs() {
        const QSize hint = Tabs->sizeHint();
        switch (Tabs->shape()) {
        case QTabBar::RoundedSouth:
            Tabs->setGeometry(2, height() - hint.height(), std::min(hint.width(), width() - 4),
                              hint.height());
            break;
        case QTabBar::RoundedWest:
            Tabs->setGeometry(0, 2, hint.width(), std::min(hint.height(), height() - 4));
            break;
        case QTabBar::RoundedEast:
            Tabs->setGeometry(width() - hint.width(), 2, hint.width(), std::min(hint.height(), height() - 4));
            break;
        default:
            Tabs->setGeometry(2, 0, std::min(hint.width(), width() - 4), hint.height());
            break;
        }
        // The sheets' widgets are siblings of the bar, and ChangeActivePage raises the one it
        // shows, so the bar has to be put on top again.
        Tabs->raise();
    }
};

TPageWidget* PageWidgetOf(const TControl* AControl) {
    // Unchecked: it holds for a page control alone, whose CreatePeer makes a TPageWidget. Null,
    // before there is a widget, passes through.
    return static_cast<TPageWidget*>(TControlAccess::Peer(AControl));
}

QTabBar::Shape ShapeOf(TTabPosition APosition) {
    switch (APosition) {
    case tpBottom:
        return QTabBar::RoundedSouth;
    case tpLeft:
        return QTabBar::RoundedWest;
    case tpRight:
        return QTabBar::RoundedEast;
    default:
        return QTabBar::RoundedNorth;
    }
}

// The first control of AControl's children, in focus order, that takes the focus by Tab.
TWinControl* FirstTabStop(const TWinControl* AControl) {
    // Searches depth first, a child before its own children. A hidden or disabled child is skipped
    // with everything in it, but one that is merely no tab stop is still searched inside.
    for (TWinControl* child : AControl->TabList()) {
        if (!child->Visible() || !child->Enabled())
            continue;
        if (child->TabStop() && child->CanFocus())
            return child;
        if (TWinControl* inner = FirstTabStop(child))
            return inner;
    }
    return nullptr;
}

} // namespace
} // namespace detail

// --- TTabSheet -----------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 200, 150);
}

TTabSheet::~TTabSheet() {
    // The sheet leaves its page control while it is still whole, or the page list would keep a
    // pointer to a dead sheet. If it was the active page, the next one is shown and its OnShow may
    // run from here.
    Destroying();
    if (TPageControl* pages = PageControl())
        pages->RemovePage(this);
}

TPageControl* TTabSheet::PageControl() const {
    // The parent is the only record of the page control, so there is no second pointer to keep in
    // step; any other kind of parent gives null.
    return dyn_cast<TPageControl>(Parent());
}

void TTabSheet::SetPageControl(TPageControl* APageControl) {
    SetParent(APageControl);
}

void TTabSheet::SetParent(TWinControl* AParent) {
    TWinControl* old = Parent();
    // Without this, setting the same parent again would remove the sheet and add it back at the
    // end.
    if (AParent == old)
        return;
    // The parent changes first, so that PageControl() already names the new one when InsertPage
    // runs. RemovePage does not need the old parent, as it searches its own list.
    TWinControl::SetParent(AParent);
    if (auto* pages = dyn_cast<TPageControl>(old))
        pages->RemovePage(this);
    if (auto* pages = dyn_cast<TPageControl>(AParent))
        pages->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    const TPageControl* pages = PageControl();
    if (pages == nullptr)
        return -1;
    const auto it = std::find(pages->FPages.begin(), pages->FPages.end(), this);
    return it == pages->FPages.end() ? -1 : static_cast<int>(it - pages->FPages.begin());
}

void TTabSheet::SetPageIndex(int AIndex) {
    if (TPageControl* pages = PageControl())
        pages->PageMoved(this, AIndex);
}

// Counts visible tabs only, unlike PageIndex. With pages A, B and C and B's tab hidden, C has page
// index 2 but tab index 1, and B has -1.
int TTabSheet::TabIndex() const {
    const TPageControl* pages = PageControl();
    if (pages == nullptr || !FTabVisible)
        return -1;
    const std::vector<TTabSheet*> tabbed = pages->TabbedPages();
    const auto it = std::find(tabbed.begin(), tabbed.end(), this);
    return it == tabbed.end() ? -1 : static_cast<int>(it - tabbed.begin());
}

void TTabSheet::SetTabVisible(bool ATabVisible) {
    if (ATabVisible == FTabVisible)
        return;
    FTabVisible = ATabVisible;
    TPageControl* pages = PageControl();
    if (pages == nullptr)
        return;
    // The flag is already off here, so the search passes over this sheet and gives another tabbed
    // page or null. While loading, the active page stays, even without a tab.
    if (!FTabVisible && pages->FActivePage == this && !pages->IsLoading()) {
        TTabSheet* next = pages->FindNextPage(this, true, true);
        pages->ChangeActivePage(next != this ? next : nullptr);
    } else if (FTabVisible && pages->FActivePage == nullptr) {
        pages->ChangeActivePage(this);
    }
    pages->TabsChanged();
}

void TTabSheet::CreatePeer(detail::TPeerParams& AParams) {
    AParams.Widget = new QWidget(AParams.ParentWidget);
    AParams.AccessibleRole = [](const TControl*) { return QAccessible::Pane; };
}

void TTabSheet::TextChanged() {
    TWinControl::TextChanged();
    // The caption is also the tab's text, so a new one can change the size of the bar and with it
    // the sheets' area.
    if (TPageControl* pages = PageControl())
        pages->TabsChanged();
}

// --- TPageControl --------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // Comes first, because RemovePage and PushTabs do nothing once the control is marked as being
    // destroyed.
    Destroying();
    // The sheets go with the control (as its children) after this; they find no pages to leave.
    FPages.clear();
    FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int AIndex) const {
    if (AIndex < 0 || AIndex >= PageCount())
        RaiseListIndexError(AIndex);
    return FPages[static_cast<std::size_t>(AIndex)];
}

// The order is the bar's own: entry i is tab i. PushTabs, TabChosenInPeer and SetTabIndex all rely
// on that to go between tabs and pages.
std::vector<TTabSheet*> TPageControl::TabbedPages() const {
    std::vector<TTabSheet*> tabbed;
    for (TTabSheet* page : FPages)
        if (page->TabVisible())
            tabbed.push_back(page);
    return tabbed;
}

// Null is allowed and leaves no page showing. This way neither asks OnChanging nor runs OnChange,
// though OnShow and OnHide still run.
void TPageControl::SetActivePage(TTabSheet* APage) {
    if (APage != nullptr && APage->PageControl() != this)
        throw EInvalidOperation(Format("Tab sheet '%s' is not a page of '%s'", APage->Name(), Name()));
    ChangeActivePage(APage);
}

int TPageControl::ActivePageIndex() const {
    return FActivePage != nullptr ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int AIndex) {
    // An index out of range means no page at all, whereas SetTabIndex ignores one and keeps the
    // page.
    SetActivePage(AIndex >= 0 && AIndex < PageCount() ? FPages[static_cast<std::size_t>(AIndex)] : nullptr);
}

int TPageControl::TabIndex() const {
    return FActivePage != nullptr ? FActivePage->TabIndex() : -1;
}

void TPageControl::SetTabIndex(int AIndex) {
    const std::vector<TTabSheet*> tabbed = TabbedPages();
    if (AIndex >= 0 && std::cmp_less(AIndex, tabbed.size()))
        ChangeActivePage(tabbed[static_cast<std::size_t>(AIndex)]);
}

void TPageControl::SetTabPosition(TTabPosition APosition) {
    if (APosition == FTabPosition)
        return;
    FTabPosition = APosition;
    if (detail::TPageWidget* widget = detail::PageWidgetOf(this)) {
        // PaneRect and PlaceTabs go by the bar's shape, not by FTabPosition, so it has to be set
        // before either is used.
        widget->Tabs->setShape(detail::ShapeOf(FTabPosition));
        widget->PlaceTabs();
        widget->update();
    }
    Realign();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* ACurrent, bool AGoForward, bool ACheckTabVisible) const {
    if (FPages.empty())
        return nullptr;
    const auto count = static_cast<int>(FPages.size());
    const auto at = std::find(FPages.begin(), FPages.end(), ACurrent);
    // A page not in the list, null included, starts just outside the end, so that the first step
    // lands on the first page going forward or the last going back.
    int i = at == FPages.end() ? (AGoForward ? count - 1 : 0) : static_cast<int>(at - FPages.begin());
    // Takes as many steps as there are pages, so ACurrent comes last and is returned if no other
    // fits; callers compare for that. From index 2 of 3, forward tries 0, 1, 2; backward from 0,
    // (0 + 3 - 1) % 3 starts at 2.
    for (int n = 0; n < count; ++n) {
        i = AGoForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet* page = FPages[static_cast<std::size_t>(i)];
        if (!ACheckTabVisible || page->TabVisible())
            return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool AGoForward, bool ACheckTabVisible) {
    TTabSheet* page = FindNextPage(FActivePage, AGoForward, ACheckTabVisible);
    if (page != nullptr && page != FActivePage)
        ChangeByUser(page);
}

bool TPageControl::DialogKey(std::uint16_t AShortCut) {
    if (AShortCut == (scCtrl | VK_TAB) || AShortCut == (scCtrl | scShift | VK_TAB)) {
        // The key counts as handled even when there is no other page to go to. Shift reverses the
        // direction.
        SelectNextPage((AShortCut & scShift) == 0);
        return true;
    }
    return TWinControl::DialogKey(AShortCut);
}

bool TPageControl::CanChange() {
    // Starts as true, so the change goes ahead unless a handler refuses it.
    bool allowChange = true;
    OnChanging(this, allowChange);
    return allowChange;
}

void TPageControl::Change() {
    OnChange(this);
}

// The user's way to another page: OnChanging first, then the switch with OnShow and OnHide, then
// OnChange. Any of these handlers may destroy the control, so the reference is asked before its
// members are used again. False means that no switch was made.
bool TPageControl::ChangeByUser(TTabSheet* APage) {
    const TComponentRef<TPageControl> alive(this);
    if (!CanChange()) {
        if (alive.Get() != nullptr)
            PushTabs(); // the tab the user chose is not the page's
        return false;
    }
    // OnChanging may have destroyed the page control, or the page it is to show.
    if (alive.Get() == nullptr || std::find(FPages.begin(), FPages.end(), APage) == FPages.end())
        return false;
    ChangeActivePage(APage);
    if (alive.Get() != nullptr)
        Change();
    return true;
}

void TPageControl::ChangeActivePage(TTabSheet* APage) {
    // Even with nothing to switch, the bar may stand on another tab, so it is set back.
    if (APage == FActivePage) {
        PushTabs();
        return;
    }
    TTabSheet* old = FActivePage;
    // The focus is looked up before anything is hidden, since Qt moves it away from a widget that
    // disappears.
    const QWidget* focusWidget = QApplication::focusWidget();
    const TControl* focused = focusWidget != nullptr ? detail::FindControl(focusWidget) : nullptr;
    const bool focusOnOld = old != nullptr && focused != nullptr && old->ContainsControl(focused);
    FActivePage = APage;
    if (APage != nullptr) {
        // The new sheet is shown before the old one is hidden: its controls can take the focus
        // only when visible, and the focus has then left the old sheet before it goes.
        APage->SetVisible(true);
        if (QWidget* widget = TControlAccess::Peer(APage))
            widget->raise();
    }
    PushTabs();
    // The focus goes from the page it was on to the first control of the new one, else to the tabs.
    if (focusOnOld) {
        TWinControl* first = APage != nullptr ? detail::FirstTabStop(APage) : nullptr;
        if (first != nullptr)
            first->SetFocus();
        else if (CanFocus())
            SetFocus();
    }
    if (old != nullptr)
        old->SetVisible(false);
    if (IsLoading())
        return;
    // OnShow may destroy the old sheet, so it is reached through a reference afterwards. The page
    // control may be gone as well, which is why no member of it is used from here on.
    const TComponentRef<TTabSheet> oldRef(old);
    if (APage != nullptr)
        APage->OnShow(APage);
    if (TTabSheet* hidden = oldRef.Get())
        hidden->OnHide(hidden);
}

void TPageControl::InsertPage(TTabSheet* APage) {
    // Keeps each sheet in the list once.
    if (std::find(FPages.begin(), FPages.end(), APage) != FPages.end())
        return;
    FPages.push_back(APage);
    // A sheet stays hidden until ChangeActivePage shows it, which happens at once if no page is
    // active and this one has a tab.
    APage->SetVisible(false);
    if (FActivePage == nullptr && APage->TabVisible())
        ChangeActivePage(APage);
    TabsChanged();
    Realign();
}

void TPageControl::RemovePage(TTabSheet* APage) {
    if (IsDestroying())
        return;
    const auto it = std::find(FPages.begin(), FPages.end(), APage);
    if (it == FPages.end())
        return;
    // Found before the erase, as the search starts from the sheet's own place. Of A, B and C,
    // removing an active B gives C, and removing an active C wraps round to A.
    TTabSheet* next = FActivePage == APage ? FindNextPage(APage, true, true) : FActivePage;
    FPages.erase(it);
    if (FActivePage == APage) {
        // Cleared first so that ChangeActivePage does not see the leaving sheet as the old page:
        // it is neither hidden nor given OnHide, and it may be in the middle of its destructor.
        FActivePage = nullptr;
        ChangeActivePage(next != APage ? next : nullptr);
    }
    TabsChanged();
}

void TPageControl::PageMoved(TTabSheet* APage, int AIndex) {
    const auto it = std::find(FPages.begin(), FPages.end(), APage);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    // The index counts in the list without the sheet: moving A to 2 in A, B, C, D gives B, C, A,
    // D. A negative index puts it first and one too large puts it last.
    const int at = std::clamp(AIndex, 0, static_cast<int>(FPages.size()));
    FPages.insert(FPages.begin() + at, APage);
    TabsChanged();
}

void TPageControl::TabsChanged() {
    PushTabs();
    // The bar's height follows its texts.
    Realign();
}

void TPageControl::PushTabs() {
    detail::TPageWidget* widget = detail::PageWidgetOf(this);
    if (widget == nullptr || IsDestroying())
        return;
    QTabBar* tabs = widget->Tabs;
    // Adding, removing or selecting tabs makes the bar emit currentChanged, which would come back
    // through TabChosenInPeer as a choice by the user.
    const QSignalBlocker block(tabs);
    const std::vector<TTabSheet*> tabbed = TabbedPages();
    // Tabs are matched by position, not by sheet: when A, B, C becomes A, C, the last tab is
    // removed and the second is renamed from B to C.
    while (tabs->count() > static_cast<int>(tabbed.size()))
        tabs->removeTab(tabs->count() - 1);
    for (std::size_t i = 0; i < tabbed.size(); ++i) {
        const QString caption = QString::fromStdString(tabbed[i]->Caption());
        const int index = static_cast<int>(i);
        if (index >= tabs->count())
            tabs->addTab(caption);
        else if (tabs->tabText(index) != caption)
            tabs->setTabText(index, caption);
    }
    tabs->setCurrentIndex(TabIndex());
    widget->PlaceTabs();
}

void TPageControl::TabChosenInPeer(int ATab) {
    const std::vector<TTabSheet*> tabbed = TabbedPages();
    // The bar reports -1 when it has no current tab; it is then filled again from the pages.
    if (ATab < 0 || std::cmp_greater_equal(ATab, tabbed.size())) {
        PushTabs();
        return;
    }
    TTabSheet* page = tabbed[static_cast<std::size_t>(ATab)];
    // Choosing the page already shown asks nothing and runs no event.
    if (page != FActivePage)
        ChangeByUser(page);
}

void TPageControl::CreatePeer(detail::TPeerParams& AParams) {
    auto* widget = new detail::TPageWidget(AParams.ParentWidget);
    AParams.Widget = widget;
    AParams.AccessibleRole = [](const TControl*) { return QAccessible::Pane; };
    QObject::connect(widget->Tabs, &QTabBar::currentChanged, widget, [widget](int AIndex) {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TPageControl>(detail::ControlOfWidget(widget)))
                self->TabChosenInPeer(AIndex);
        });
    });
}

void TPageControl::InitPeer() {
    detail::TPageWidget* widget = detail::PageWidgetOf(this);
    // The shape decides where PushTabs places the bar, so it is set first.
    widget->Tabs->setShape(detail::ShapeOf(FTabPosition));
    PushTabs();
    Realign();
}

void TPageControl::Resized() {
    if (detail::TPageWidget* widget = detail::PageWidgetOf(this))
        widget->PlaceTabs();
}

void TPageControl::FontChanged() {
    TWinControl::FontChanged();
    // The bar's size follows the font, so the sheets need a new area.
    Realign();
}

void TPageControl::Loaded() {
    TWinControl::Loaded();
    // A page made active while loading stays; otherwise the first one with a visible tab is shown.
    if (FActivePage == nullptr)
        ChangeActivePage(FindNextPage(nullptr, true, true));
}

int TPageControl::TabBarExtent() const {
    if (const detail::TPageWidget* widget = detail::PageWidgetOf(this)) {
        const QSize hint = widget->Tabs->sizeHint();
        return FTabPosition == tpLeft || FTabPosition == tpRight ? hint.width() : hint.height();
    }
    // Before there is a widget: about what a bar of one line of the font takes.
    const int text = qApp != nullptr ? QFontMetrics(detail::ToQFont(*Font())).height() : 13;
    return FTabPosition == tpLeft || FTabPosition == tpRight ? 4 * text : text + 10;
}

void TPageControl::AdjustClientRect(TRect& ARect) const {
    QRect pane;
    if (const detail::TPageWidget* widget = detail::PageWidgetOf(this)) {
        // PaneRect works from the origin, so its result is moved to where ARect starts.
        pane = widget->PaneRect(QSize(ARect.Width(), ARect.Height())).translated(ARect.Left, ARect.Top);
    } else {
        pane = QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
        const int bar = TabBarExtent();
        switch (FTabPosition) {
        case tpBottom:
            pane.setBottom(pane.bottom() - bar);
            break;
        case tpLeft:
            pane.setLeft(pane.left() + bar);
            break;
        case tpRight:
            pane.setRight(pane.right() - bar);
            break;
        default:
            pane.setTop(pane.top() + bar);
            break;
        }
    }
    pane.adjust(detail::PageMargin, detail::PageMargin, -detail::PageMargin, -detail::PageMargin);
    // Before there is a widget, a control of 289 by 193 at the origin with a top bar of 23 leaves
    // 170 rows, and the margin makes that 281 by 162 at (4, 27). A control smaller than its bar
    // and margins gives zero, not a negative size.
    ARect = Bounds(pane.x(), pane.y(), std::max(pane.width(), 0), std::max(pane.height(), 0));
}

void TPageControl::AlignControls(TControl* AControl, TRect& ARect) {
    TWinControl::AlignControls(AControl, ARect);
    // Every sheet gets the whole area that the base call leaves in ARect, hidden ones too, so a
    // page already has its size when it is shown.
    for (TTabSheet* page : FPages)
        page->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
}

} // namespace vcl
