#include "vcl/comctrls.h"

#include "vcl/controls_p.h"
#include "vcl/imglist_p.h"
#include "vcl/menus.h"
#include "vcl/qtbridge_p.h"

#include <QFrame>
#include <QToolButton>

#include <algorithm>
#include <unordered_set>

namespace vcl {

VCL_PUBLISH(TToolButton) {
    p.Property("Action", &TToolButton::Action, &TToolButton::SetAction);
    p.Property("Caption", &TToolButton::Caption, &TToolButton::SetCaption);
    p.Property("Down", &TToolButton::Down, &TToolButton::SetDown);
    p.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex);
    p.Property("Style", &TToolButton::Style, &TToolButton::SetStyle);
}

VCL_PUBLISH(TToolBar) {
    p.Property("AutoSize", &TToolBar::AutoSize, &TToolBar::SetAutoSize);
    p.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable);
    p.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight);
    p.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth);
    p.Property("Caption", &TToolBar::Caption, &TToolBar::SetCaption);
    p.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat);
    p.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
    p.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions);
}

namespace {
constexpr int SeparatorWidth = 8;
// The same 23 by 22 that a new TToolBar starts with for its buttons, so a button without a bar
// already has that size.
constexpr int DefaultButtonWidth = 23;
constexpr int DefaultButtonHeight = 22;
} // namespace

// --- TToolButton ---------------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, DefaultButtonWidth, DefaultButtonHeight);
}

// The base destructor takes the button out of the parent's control list but knows nothing of
// FButtons. Without the RemoveButton call here, while Parent() is still set, the bar would keep a
// dangling pointer and use it in its next layout.
TToolButton::~TToolButton() {
    Destroying();
    FActionLink.SetAction(nullptr);
    if (TToolBar* bar = ToolBar())
        bar->RemoveButton(this);
}

TToolBar* TToolButton::ToolBar() const {
    return dyn_cast<TToolBar>(Parent());
}

int TToolButton::Index() const {
    const TToolBar* bar = ToolBar();
    if (bar == nullptr)
        return -1;
    const auto it = std::find(bar->FButtons.begin(), bar->FButtons.end(), this);
    return it == bar->FButtons.end() ? -1 : static_cast<int>(it - bar->FButtons.begin());
}

void TToolButton::SetStyle(TToolButtonStyle AStyle) {
    if (AStyle == FStyle)
        return;
    const bool wasSeparator = IsSeparator();
    FStyle = AStyle;
    // A change between the two separator styles keeps width and peer. A separator that becomes a
    // button is not resized here: on a bar, LayoutButtons gives it the common button width.
    if (IsSeparator() && !wasSeparator)
        SetWidth(SeparatorWidth);
    // A separator's peer is a line, a button's a push button: the other kind is made afresh.
    if (IsSeparator() != wasSeparator && PeerAllocated()) {
        detail::TControlAccess::DestroyPeer(this);
        detail::TControlAccess::NeedPeer(this);
    }
    PushLook();
    if (TToolBar* bar = ToolBar())
        bar->LayoutButtons();
}

void TToolButton::SetImageIndex(int AImageIndex) {
    if (AImageIndex == FImageIndex)
        return;
    FImageIndex = AImageIndex;
    PushLook();
}

void TToolButton::SetDown(bool ADown) {
    if (ADown == FDown)
        return;
    FDown = ADown;
    // A check button shows Down through setChecked in PushLook. The other styles need setDown
    // here, because PushLook only presses such a button and never releases it: without this call,
    // SetDown(false) would leave it looking pressed.
    if (auto* button = qobject_cast<QToolButton*>(detail::TControlAccess::Peer(this));
        button && FStyle != tbsCheck)
        button->setDown(FDown);
    PushLook();
}

void TToolButton::SetAction(TBasicAction* AAction) {
    FActionLink.SetAction(AAction);
}

void TToolButton::ActionChanged(const TCustomAction& AAction, TActionChange AWhat) {
    // Checked shows as Down; a tool button shows no shortcut.
    static constexpr TActionSetters<TToolButton> setters{.Caption = &TToolButton::SetCaption,
                                                         .Hint = &TToolButton::SetHint,
                                                         .ImageIndex = &TToolButton::SetImageIndex,
                                                         .Enabled = &TToolButton::SetEnabled,
                                                         .Checked = &TToolButton::SetDown,
                                                         .Visible = &TToolButton::SetVisible,
                                                         .ShortCut = nullptr};
    CopyActionState(*this, setters, AAction, AWhat);
}

void TToolButton::Click() {
    if (IsSeparator())
        return;
    if (FStyle == tbsCheck)
        SetDown(!FDown);
    // The action may destroy this button: nothing of it is touched afterwards.
    if (FActionLink.DispatchClick())
        return;
    TGraphicControl::Click();
}

void TToolButton::SetParent(TWinControl* AParent) {
    TWinControl* old = Parent();
    if (AParent == old)
        return;
    // The base call comes first because it changes Parent() and may make the peer. That peer is
    // made before the button is in FButtons, so InsertButton's layout is what gives it its place
    // and its position among the bar's children.
    TGraphicControl::SetParent(AParent);
    if (auto* bar = dyn_cast<TToolBar>(old))
        bar->RemoveButton(this);
    if (auto* bar = dyn_cast<TToolBar>(AParent))
        bar->InsertButton(this);
    PushLook();
}

// The layout skips hidden buttons, so the ones after this button close the gap or make room again.
void TToolButton::SetVisible(bool AVisible) {
    if (AVisible == Visible())
        return;
    TGraphicControl::SetVisible(AVisible);
    if (TToolBar* bar = ToolBar())
        bar->LayoutButtons();
}

void TToolButton::CreatePeer(detail::TPeerParams& AParams) {
    if (IsSeparator()) {
        auto* line = new QFrame(AParams.ParentWidget);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        AParams.Widget = line;
        // A QFrame means nothing to assistive technology, so the line asks for a role of its own.
        // The push button below sets none and keeps the one Qt gives it.
        AParams.AccessibleRole = [](const TControl*) { return QAccessible::Separator; };
        return;
    }
    auto* button = new QToolButton(AParams.ParentWidget);
    // Clicking a tool button leaves the keyboard focus where it was, as on the platform.
    button->setFocusPolicy(Qt::NoFocus);
    AParams.Widget = button;
    QObject::connect(button, &QToolButton::clicked, button, [button] {
        detail::Guarded([button] {
            detail::TQtClickScope scope;
            // The control is looked up at the time of the click and not captured: the widget can
            // outlive its control, and the lookup then gives null.
            auto* self = dyn_cast<TToolButton>(detail::ControlOfWidget(button));
            if (self == nullptr)
                return;
            // A click handler may destroy the button, so self must not be used after Click; the
            // reference tells whether it is still there.
            TComponentRef<TToolButton> alive(self);
            self->Click();
            // Qt toggles a checkable button by itself; Down decides.
            if (TToolButton* still = alive.Get())
                still->PushLook();
        });
    });
}

void TToolButton::InitPeer() {
    PushLook();
    TToolBar* bar = ToolBar();
    // The bar's peer is making its buttons' peers: it lays them out and stacks them once, after
    // the last (each button doing it for all would be quadratic).
    if (bar != nullptr && bar->AlignDisabled()) {
        bar->LayoutButtons();
        return;
    }
    SizeChanged();
    if (bar != nullptr)
        bar->StackButtons();
}

void TToolButton::TextChanged() {
    // The base method sets an accessible name without accelerators, and PushLook must run after it
    // to put the full caption back: for "R&D" the base gives "RD", then PushLook sets the name
    // "R&D" and the text "R&&D", which Qt draws as "R&D". Measuring comes last, as it needs the
    // new text.
    TGraphicControl::TextChanged();
    PushLook();
    SizeChanged();
}

void TToolButton::FontChanged() {
    TGraphicControl::FontChanged();
    SizeChanged();
}

// A separator's peer is no QToolButton, so it gives 0 as well.
int TToolButton::NaturalWidth() const {
    const auto* button = qobject_cast<const QToolButton*>(detail::TControlAccess::Peer(this));
    return button != nullptr ? button->sizeHint().width() : 0;
}

// What the button needs may have changed the width of every button.
void TToolButton::SizeChanged() {
    TToolBar* bar = ToolBar();
    if (bar != nullptr && bar->ShowCaptions() && !IsSeparator())
        bar->LayoutButtons();
}

// Sends everything the look depends on, from the button and from its bar, so it can be called
// after any change and repeated at will. It does nothing without a push button as peer, which
// covers separators.
void TToolButton::PushLook() {
    auto* button = qobject_cast<QToolButton*>(detail::TControlAccess::Peer(this));
    if (button == nullptr)
        return;
    const TToolBar* bar = ToolBar();
    // Tool buttons have no mnemonics: a '&' is shown as it is.
    button->setText(QString::fromStdString(Caption()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setAccessibleName(QString::fromStdString(Caption()));
    const TCustomImageList* images = bar != nullptr ? bar->Images() : nullptr;
    button->setIcon(detail::IconOf(images, FImageIndex));
    if (images != nullptr)
        button->setIconSize(QSize(images->Width(), images->Height()));
    button->setToolButtonStyle(bar != nullptr && bar->ShowCaptions() ? Qt::ToolButtonTextUnderIcon
                                                                     : Qt::ToolButtonIconOnly);
    button->setAutoRaise(bar != nullptr && bar->Flat());
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    button->setCheckable(FStyle == tbsCheck);
    if (FStyle == tbsCheck)
        button->setChecked(FDown);
    else if (FDown)
        button->setDown(true); // an up button is left alone: the mouse may be pressing it
}

// --- TToolBar ------------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
    FImageChangeLink.OnChange = [this] { ButtonsLookChanged(); };
    SetColor(clBtnFace);
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
}

void TToolBar::CreatePeer(detail::TPeerParams& AParams) {
    AParams.Widget = new QWidget(AParams.ParentWidget);
    AParams.AccessibleRole = [](const TControl*) { return QAccessible::ToolBar; };
}

void TToolBar::InitPeer() {
    // The buttons' widgets are made in the buttons' order, which is then their order among the
    // bar's children (the order assistive technology reads): nothing to restack one by one
    // (raising each of many widgets is quadratic). Laid out once, after the last.
    DisableAlign();
    try {
        for (TToolButton* button : FButtons)
            detail::TControlAccess::NeedPeer(button);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

TToolBar::~TToolBar() {
    Destroying();
    // The buttons go with the control (as its children) after this; they find no tool bar then.
    FButtons.clear();
    // Takes the change link off the image list while the link still exists; it is a member and
    // dies with the bar. The refresh that SetImages ends with does nothing now, as the bar is
    // being destroyed.
    SetImages(nullptr);
}

TToolButton* TToolBar::Buttons(int Index) const {
    if (Index < 0 || Index >= ButtonCount())
        RaiseListIndexError(Index);
    return FButtons[static_cast<std::size_t>(Index)];
}

// A button comes here only when it is given the bar as its new parent, so it is not in the list.
void TToolBar::InsertButton(TToolButton* AButton) {
    // A description lists its buttons in their order; anything placed later goes in front.
    if (IsLoading() || AButton->IsLoading())
        FButtons.push_back(AButton);
    else
        FButtons.insert(FButtons.begin(), AButton);
    LayoutButtons();
}

void TToolBar::RemoveButton(TToolButton* AButton) {
    std::erase(FButtons, AButton);
    LayoutButtons();
}

// The one width shared by all buttons that are not separators. With ShowCaptions, ButtonWidth 23
// and natural widths of 40 and 55, each gets 55; without ShowCaptions each gets 23.
int TToolBar::ButtonsWidth() const {
    int width = FButtonWidth;
    if (FShowCaptions)
        for (const TToolButton* button : FButtons)
            if (button->Visible() && !button->IsSeparator())
                width = std::max(width, button->NaturalWidth());
    return width;
}

void TToolBar::LayoutButtons() {
    if (IsLoading() || IsDestroying())
        return;
    // Between DisableAlign and EnableAlign (many buttons placed at once) the layout waits for
    // the last change: EnableAlign realigns the bar, which lays the buttons out then.
    if (AlignDisabled()) {
        Realign();
        return;
    }
    const int buttonWidth = ButtonsWidth();
    int x = 0;
    int row = 0;
    FRowCount = 0;
    for (TToolButton* button : FButtons) {
        if (!button->Visible())
            continue;
        const bool separator = button->IsSeparator();
        const int width = separator ? button->Width() : buttonWidth;
        if (FWrapable && !separator && x > 0 && x + width > Width()) {
            ++row;
            x = 0;
        }
        button->SetBounds(x, row * FButtonHeight, width, FButtonHeight);
        x += width;
        FRowCount = row + 1;
    }
    StackButtons();
    AdjustHeight();
}

void TToolBar::StackButtons() {
    QWidget* bar = detail::TControlAccess::Peer(this);
    if (bar == nullptr)
        return;
    std::vector<QWidget*> wanted;
    std::unordered_set<const QObject*> buttons;
    for (TToolButton* button : FButtons)
        if (QWidget* w = detail::TControlAccess::Peer(button); w != nullptr && w->parentWidget() == bar) {
            wanted.push_back(w);
            buttons.insert(w);
        }
    std::vector<QWidget*> now;
    for (QObject* child : bar->children())
        if (buttons.contains(child))
            now.push_back(static_cast<QWidget*>(child));
    if (now == wanted)
        return;
    // Each raised widget goes last: raised in order, they end up in order.
    for (QWidget* w : wanted)
        w->raise();
}

void TToolBar::AdjustHeight() {
    // Along the left or right edge, or filling the client area, the parent decides the height.
    if (!FAutoSize || IsLoading() || IsDestroying() || Align() == alLeft || Align() == alRight ||
        Align() == alClient)
        return;
    // Without visible buttons the bar keeps its height instead of shrinking to 0. Setting the
    // height leads back into LayoutButtons through Realign, but rows depend on the width alone, so
    // with the same width the second pass finds the height already right and stops there.
    if (FRowCount > 0)
        SetHeight(FRowCount * FButtonHeight);
}

void TToolBar::AlignControls(TControl* AControl, TRect& ARect) {
    // A new width may need another number of rows.
    LayoutButtons();
    TWinControl::AlignControls(AControl, ARect);
}

void TToolBar::SetButtonWidth(int AWidth) {
    if (AWidth == FButtonWidth)
        return;
    FButtonWidth = AWidth;
    LayoutButtons();
}

void TToolBar::SetButtonHeight(int AHeight) {
    if (AHeight == FButtonHeight)
        return;
    FButtonHeight = AHeight;
    LayoutButtons();
}

void TToolBar::SetAutoSize(bool AAutoSize) {
    if (AAutoSize == FAutoSize)
        return;
    FAutoSize = AAutoSize;
    AdjustHeight();
}

void TToolBar::SetWrapable(bool AWrapable) {
    if (AWrapable == FWrapable)
        return;
    FWrapable = AWrapable;
    LayoutButtons();
}

void TToolBar::SetShowCaptions(bool AShowCaptions) {
    if (AShowCaptions == FShowCaptions)
        return;
    FShowCaptions = AShowCaptions;
    ButtonsLookChanged();
}

void TToolBar::SetFlat(bool AFlat) {
    if (AFlat == FFlat)
        return;
    FFlat = AFlat;
    ButtonsLookChanged();
}

void TToolBar::SetImages(TCustomImageList* AImages) {
    if (LinkImages(*this, FImages, &FImageChangeLink, AImages))
        ButtonsLookChanged();
}

void TToolBar::ButtonsLookChanged() {
    if (IsDestroying())
        return;
    // The looks go first: LayoutButtons measures the widgets, and they must already have their new
    // text, icon and style.
    for (TToolButton* button : FButtons)
        button->PushLook();
    // Captions and images decide how wide the buttons are.
    LayoutButtons();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (ImagesRemoved(FImages, AComponent, Operation))
        ButtonsLookChanged();
}

void TToolBar::Loaded() {
    TWinControl::Loaded();
    // Layouts asked for during loading returned at once, so positions, row count and height are
    // worked out here from the values read.
    LayoutButtons();
}

// --- Registration --------------------------------------------------------------------------------

void RegisterCommandClasses() {
    RegisterClasses({classid<TAction>(), classid<TActionList>(), classid<TMainMenu>(), classid<TMenuItem>(),
                     classid<TToolBar>(), classid<TToolButton>(), classid<TImageList>()});
}

} // namespace vcl
