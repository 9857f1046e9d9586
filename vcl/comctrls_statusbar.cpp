// Status bars and their panels (part of the comctrls unit).
#include "vcl/comctrls.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/qtbridge_p.h"

#include <QLabel>
#include <QSizeGrip>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace vcl {

// Each setter ends in Changed, so a value read from a description reaches the bar's labels the
// same way as one set in code.
VCL_PUBLISH(TStatusPanel) {
    p.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    p.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
    p.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment);
    p.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel);
}

// The panels are not among these properties: a panel joins its bar through SetParentComponent or
// Add.
VCL_PUBLISH(TStatusBar) {
    p.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel);
    p.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    p.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip);
    p.Property("AutoHint", &TStatusBar::AutoHint, &TStatusBar::SetAutoHint);
    p.Event("OnHint", &TStatusBar::OnHint);
}

namespace detail {
namespace {
// The bar's widget: a label for the simple text, one for each panel and the grip, all placed by
// the control.
class TStatusWidget final : public QWidget {
public:
    explicit TStatusWidget(QWidget* AParent)
        : QWidget(AParent), Simple(new QLabel(this)), Grip(new QSizeGrip(this)) {
        // Plain text, so that angle brackets in a status text show as typed instead of being read
        // as markup.
        Simple->setTextFormat(Qt::PlainText);
    }
    QLabel* Simple;
    // Label i belongs to panel i of the bar's list. PushPanels keeps the two the same length, and
    // ArrangePanels indexes by that.
    std::vector<QLabel*> Panels;
    QSizeGrip* Grip;
};

// Null until the control has its widget, which callers test for. The cast is unchecked and relies
// on CreatePeer making a TStatusWidget.
TStatusWidget* BarOf(const TControl* AControl) {
    return static_cast<TStatusWidget*>(TControlAccess::Peer(AControl));
}

Qt::Alignment AlignmentOf(TAlignment AAlignment) {
    switch (AAlignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Qt takes the shape and the shadow as one combined value; without a bevel there is no frame at
// all.
int FrameOf(TStatusPanelBevel ABevel) {
    switch (ABevel) {
    case pbLowered:
        return QFrame::Panel | QFrame::Sunken;
    case pbRaised:
        return QFrame::Panel | QFrame::Raised;
    default:
        return QFrame::NoFrame;
    }
}
} // namespace
} // namespace detail

// --- TStatusPanel --------------------------------------------------------------------------------

TStatusPanel::TStatusPanel(TComponent* AOwner) : TComponent(AOwner) {}

// A bar destroyed earlier has already set FStatusBar to null, so a panel that outlives its bar
// does not reach back into it.
TStatusPanel::~TStatusPanel() {
    Destroying();
    if (FStatusBar != nullptr)
        FStatusBar->RemovePanel(this);
}

int TStatusPanel::Index() const {
    if (FStatusBar == nullptr)
        return -1;
    const auto& items = FStatusBar->FPanels->FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

TComponent* TStatusPanel::GetParentComponent() const {
    return FStatusBar;
}

// A null parent takes the panel out of its bar. The type is checked before anything changes, so a
// refused parent leaves the panel where it was; the same bar again returns early and keeps the
// panel's position.
void TStatusPanel::SetParentComponent(TComponent* AParent) {
    auto* bar = dyn_cast<TStatusBar>(AParent);
    if (AParent != nullptr && bar == nullptr)
        throw EComponentError(Format("%s cannot be placed inside %s", ClassName(), AParent->ClassName()));
    if (bar == FStatusBar)
        return;
    if (FStatusBar != nullptr)
        FStatusBar->RemovePanel(this);
    if (bar != nullptr)
        bar->InsertPanel(this);
}

// Any change refreshes the whole bar. Without a bar the value just stays in the panel until
// InsertPanel pushes it.
void TStatusPanel::Changed() {
    if (FStatusBar != nullptr)
        FStatusBar->PushPanels();
}

void TStatusPanel::SetText(const std::string& AText) {
    if (AText == FText)
        return;
    FText = AText;
    Changed();
}

void TStatusPanel::SetWidth(int AWidth) {
    // A negative width becomes 0, which keeps the running x in ArrangePanels from going backwards.
    FWidth = std::max(AWidth, 0);
    Changed();
}

void TStatusPanel::SetAlignment(TAlignment AAlignment) {
    FAlignment = AAlignment;
    Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel ABevel) {
    FBevel = ABevel;
    Changed();
}

// --- TStatusPanels -------------------------------------------------------------------------------

TStatusPanel* TStatusPanels::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

TStatusPanel* TStatusPanels::Add() {
    auto* panel = new TStatusPanel(&FBar);
    FBar.InsertPanel(panel);
    return panel;
}

void TStatusPanels::Delete(int Index) {
    // The panel's destructor takes it out of FItems, so nothing is erased here. Items raises for a
    // bad index before anything is destroyed.
    delete Items(Index);
}

void TStatusPanels::Clear() {
    // Each delete shortens FItems through RemovePanel, which is what ends the loop; an iterator
    // over the list would not survive it.
    while (!FItems.empty())
        delete FItems.back();
}

// --- TStatusBar ----------------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner), FPanels(std::make_unique<TStatusPanels>(*this)) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
}

// The links are cut before the base class destroys the owned panels. Otherwise their destructors
// would call RemovePanel on a bar whose list is already gone.
TStatusBar::~TStatusBar() {
    Destroying();
    // Panels owned elsewhere stay behind without a bar; those it owns go with it, bar-less already.
    for (TStatusPanel* panel : FPanels->FItems)
        panel->FStatusBar = nullptr;
    FPanels->FItems.clear();
}

// Does not look for an earlier bar: SetParentComponent takes the panel out of that one first, and
// Add passes a new panel.
void TStatusBar::InsertPanel(TStatusPanel* APanel) {
    APanel->FStatusBar = this;
    FPanels->FItems.push_back(APanel);
    PushPanels();
}

void TStatusBar::RemovePanel(TStatusPanel* APanel) {
    std::erase(FPanels->FItems, APanel);
    APanel->FStatusBar = nullptr;
    // A bar that is being destroyed needs no fresh labels.
    if (!IsDestroying())
        PushPanels();
}

void TStatusBar::CreatePeer(detail::TPeerParams& AParams) {
    auto* bar = new detail::TStatusWidget(AParams.ParentWidget);
    bar->setAutoFillBackground(true);
    AParams.Widget = bar;
    AParams.AccessibleRole = [](const TControl*) { return QAccessible::StatusBar; };
}

void TStatusBar::InitPeer() {
    // Panels and texts set before the widget existed reach it here, as PushPanels does nothing
    // without one.
    PushPanels();
}

// Brings the widget in line with the panels: first the number of labels, then their content, then
// the places. It starts from the current state each time, so it may be called after any change and
// as often as needed.
void TStatusBar::PushPanels() {
    detail::TStatusWidget* bar = detail::BarOf(this);
    if (bar == nullptr)
        return;
    const auto& items = FPanels->FItems;
    while (bar->Panels.size() > items.size()) {
        delete bar->Panels.back();
        bar->Panels.pop_back();
    }
    while (bar->Panels.size() < items.size()) {
        auto* label = new QLabel(bar);
        label->setTextFormat(Qt::PlainText);
        bar->Panels.push_back(label);
    }
    // Without panels the bar falls back to the simple text, even when SimplePanel is off.
    const bool simple = FSimplePanel || items.empty();
    QStringList shown;
    for (std::size_t i = 0; i < items.size(); ++i) {
        QLabel* label = bar->Panels[i];
        label->setText(QString::fromStdString(items[i]->Text()));
        label->setAlignment(detail::AlignmentOf(items[i]->Alignment()));
        label->setFrameStyle(detail::FrameOf(items[i]->Bevel()));
        label->setVisible(!simple);
        if (!label->text().isEmpty())
            shown << label->text();
    }
    bar->Simple->setText(QString::fromStdString(FSimpleText));
    bar->Simple->setVisible(simple);
    // Assistive technology reads the bar by what it shows.
    bar->setAccessibleName(simple ? bar->Simple->text() : shown.join(QStringLiteral(", ")));
    // Last, because placing needs one label for each panel.
    ArrangePanels();
}

// Each panel as wide as its Width, the last one to the grip; the simple text over the whole bar.
void TStatusBar::ArrangePanels() {
    detail::TStatusWidget* bar = detail::BarOf(this);
    if (bar == nullptr)
        return;
    const TCustomForm* form = GetParentForm(this, true);
    // The grip shows just on a form whose border lets the user resize it.
    const bool grip = FSizeGrip && form != nullptr &&
                      (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin);
    const QSize gripSize = bar->Grip->sizeHint();
    bar->Grip->setVisible(grip);
    bar->Grip->setGeometry(Width() - gripSize.width(), Height() - gripSize.height(), gripSize.width(),
                           gripSize.height());
    // Where the grip starts, or the bar's right edge without one. With a width of 200 and a grip
    // 16 wide this is 184.
    const int right = Width() - (grip ? gripSize.width() : 0);
    bar->Simple->setGeometry(2, 0, std::max(right - 2, 0), Height());
    int x = 0;
    const auto& items = FPanels->FItems;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The last panel ignores its own Width and runs up to right: three panels of 50 with right
        // at 184 get 50, 50 and 84. If the earlier panels already pass right, it gets 0.
        const int w = i + 1 == items.size() ? std::max(right - x, 0) : items[i]->Width();
        // One pixel stays free above and below, so a bar 19 high has panels 17 high.
        bar->Panels[i]->setGeometry(x, 1, w, std::max(Height() - 2, 0));
        x += w;
    }
}

void TStatusBar::Resized() {
    ArrangePanels();
}

void TStatusBar::SetSimplePanel(bool ASimplePanel) {
    // Needs the full push, since it swaps which labels are visible and what the accessible name
    // says.
    FSimplePanel = ASimplePanel;
    PushPanels();
}

void TStatusBar::SetSimpleText(const std::string& AText) {
    if (AText == FSimpleText)
        return;
    FSimpleText = AText;
    PushPanels();
}

void TStatusBar::SetSizeGrip(bool ASizeGrip) {
    FSizeGrip = ASizeGrip;
    // Texts and labels stay as they are, so placing them again is enough.
    ArrangePanels();
}

// True tells the caller that the bar took the hint, also when OnHint handled it. The handler gets
// just the bar as Sender, not the text. Otherwise the hint replaces the stored SimpleText or the
// first panel's Text; the old text is not kept.
bool TStatusBar::ExecuteHint(const std::string& AHint) {
    if (!FAutoHint)
        return false;
    if (OnHint.Assigned())
        OnHint(this);
    else if (FSimplePanel || FPanels->Count() == 0)
        SetSimpleText(AHint);
    else
        FPanels->Items(0)->SetText(AHint);
    return true;
}

void RegisterStatusBarClasses() {
    RegisterClasses({classid<TStatusBar>(), classid<TStatusPanel>()});
}

} // namespace vcl
