// Controls and windowed controls: parents and children, bounds, visibility, colour, font and
// hints with what children take from their parents, tab order and focus, scaling. Alignment is in
// controls_align.cpp, the Qt side (peers) in controls_peer.cpp.
#include "vcl/controls.h"

#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/graphics_p.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace vcl {

// Publishes the properties of controls by name and keeps the tree of parents and children behind
// them. The setters change the control's own field first and then push it to the Qt peer widget if
// there is one, so a control can be set up before its peer exists. InsertControl and RemoveControl
// keep FControls, FTabList and FParent in step and make, move or destroy the child's peer. Colour,
// font and ShowHint run down the tree through the Parent...Changed methods, which stop at a
// control with a value of its own. Loaded then takes inherited values again and sorts the tab
// order.
VCL_PUBLISH(TControl) {
    p.Property("Left", &TControl::Left, &TControl::SetLeft);
    p.Property("Top", &TControl::Top, &TControl::SetTop);
    p.Property("Width", &TControl::Width, &TControl::SetWidth);
    p.Property("Height", &TControl::Height, &TControl::SetHeight);
    p.Property("Align", &TControl::Align, &TControl::SetAlign);
    p.Property("Visible", &TControl::Visible, &TControl::SetVisible);
    p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled);
    p.Property("Color", &TControl::Color, &TControl::SetColor, &ColorIdents());
    p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
    p.SubObject("Font", &TControl::Font);
    p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
    p.Property("Hint", &TControl::Hint, &TControl::SetHint);
    p.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
    p.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint);
    p.Event("OnClick", &TControl::OnClick);
}
VCL_PUBLISH(TGraphicControl) {}
VCL_PUBLISH(TWinControl) {
    p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
    p.Event("OnEnter", &TWinControl::OnEnter);
    p.Event("OnExit", &TWinControl::OnExit);
}

using detail::TControlAccess;

// --- TControl ----------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
    // Changes made directly on the font object ("Font.Name") reach the control through this
    // handler, not through a setter.
    FFont->OnChange = TNotifyEvent::Bind<&TControl::FontChangedHandler>(this);
}

TControl::~TControl() {
    Destroying();
    // RemoveControl also clears FParent, so a child that its parent has already removed skips
    // this.
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    TControlAccess::DestroyPeer(this);
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

// Null takes the control out of its parent; a component that cannot hold controls is refused with
// an exception.
void TControl::SetParentComponent(TComponent* AParent) {
    if (auto* wc = dyn_cast<TWinControl>(AParent)) {
        SetParent(wc);
        return;
    }
    if (AParent != nullptr)
        throw EInvalidOperation(
            Format("Control '%s' cannot be placed in '%s'", Name(), AParent->ClassName()));
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent)
        return;
    // Walks up from the new parent. If A holds B, giving A the parent B finds A above B and throws
    // before anything has changed; a loop would make the walks over FParent endless.
    for (TControl* p = AParent; p != nullptr; p = p->FParent)
        if (p == this)
            throw EInvalidOperation("A control cannot have itself or a child as its parent");
    // Leaving comes first, so the control is never in two FControls lists. Except for a form, this
    // destroys the peer, and InsertControl makes a new one if the new parent has its own.
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    if (AParent != nullptr)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Setting the same bounds again ends here, so no new alignment starts from it.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (PeerAllocated())
        PushBounds();
    if (resized)
        Resized();
    // The parent's layout may depend on a move as well as on a new size. The control's own
    // children are placed relative to its client area, so they need aligning again only when the
    // size changed.
    RequestAlign();
    if (resized)
        if (auto* wc = dyn_cast<TWinControl>(this))
            wc->Realign();
}

void TControl::PushBounds() {
    // A negative size stays in the fields; the widget gets 0 instead.
    if (QWidget* w = TControlAccess::Peer(this))
        w->setGeometry(FLeft, FTop, std::max(FWidth, 0), std::max(FHeight, 0));
}

TRect TControl::ClientRect() const {
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int AWidth) {
    // Width less ClientWidth is what the frame takes. With a width of 208 and a client width of
    // 200, asking for 300 gives 208 - 200 + 300 = 308.
    SetWidth(FWidth - ClientWidth() + AWidth);
}

void TControl::SetClientHeight(int AHeight) {
    SetHeight(FHeight - ClientHeight() + AHeight);
}

void TControl::SetVisible(bool AVisible) {
    if (AVisible == FVisible)
        return;
    FVisible = AVisible;
    if (PeerAllocated())
        PushVisible();
    RequestAlign();
}

void TControl::PushVisible() {
    QWidget* w = TControlAccess::Peer(this);
    // A child made in (or moved into) a parent that is not shown yet is not hidden to Qt: it shows
    // with its parent, as Qt's own children do. Only a widget whose state differs is told.
    if (w != nullptr && w->isHidden() == FVisible)
        w->setVisible(FVisible);
}

// The walk does not stop at a form: for a form embedded in another control, the parents around it
// count too.
bool TControl::Showing() const {
    for (const TControl* c = this; c != nullptr; c = c->FParent)
        if (!c->FVisible)
            return false;
    return true;
}

void TControl::SetEnabled(bool AEnabled) {
    if (AEnabled == FEnabled)
        return;
    FEnabled = AEnabled;
    // Qt disables the child widgets along with this one, but the children's own FEnabled stays as
    // it was, which is why CanFocus looks at the parents too.
    if (QWidget* w = TControlAccess::Peer(this))
        w->setEnabled(FEnabled);
}

void TControl::SetText(const std::string& AText) {
    if (AText == FText)
        return;
    FText = AText;
    TextChanged();
}

// SetText calls this with or without a peer, hence the null check. The accessible name is what a
// screen reader announces.
void TControl::TextChanged() {
    if (QWidget* w = TControlAccess::Peer(this))
        w->setAccessibleName(detail::StripAccelerator(QString::fromStdString(FText)));
}

void TControl::SetColor(TColor AColor) {
    // Cleared before the comparison: setting the colour the control already shows still detaches
    // it from its parent's colour.
    FParentColor = false;
    if (AColor == FColor)
        return;
    FColor = AColor;
    ColorChanged();
    if (auto* wc = dyn_cast<TWinControl>(this))
        for (TControl* child : wc->FControls)
            child->ParentColorChanged();
}

void TControl::SetParentColor(bool AParentColor) {
    FParentColor = AParentColor;
    if (AParentColor)
        ParentColorChanged();
}

// A control with its own colour ends the descent, and its children keep following it. The children
// are visited even when the colour here was already right, since one of them may have just
// differed.
void TControl::ParentColorChanged() {
    if (!FParentColor || FParent == nullptr)
        return;
    if (FColor != FParent->FColor) {
        FColor = FParent->FColor;
        ColorChanged();
    }
    if (auto* wc = dyn_cast<TWinControl>(this))
        for (TControl* child : wc->FControls)
            child->ParentColorChanged();
}

TColor TControl::EffectiveColor() const {
    return FColor;
}

void TControl::ColorChanged() {
    detail::PushPalette(this);
}

// A change from outside makes the font the control's own. During ParentFontChanged the flag is
// set, so the control goes on following its parent. Copying into a child's font fires that child's
// handler in turn, which carries the change down the tree.
void TControl::FontChangedHandler(TObject* /*Sender*/) {
    if (!FUpdatingParentFont)
        FParentFont = false;
    FontChanged();
    if (auto* wc = dyn_cast<TWinControl>(this))
        for (TControl* child : wc->FControls)
            child->ParentFontChanged();
}

void TControl::SetParentFont(bool AParentFont) {
    FParentFont = AParentFont;
    if (AParentFont)
        ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || FParent == nullptr)
        return;
    FUpdatingParentFont = true;
    try {
        FFont->Assign(FParent->FFont.get());
    } catch (...) {
        // Left set, the flag would make a later change of the control's own font look inherited,
        // and FParentFont would stay true.
        FUpdatingParentFont = false;
        throw;
    }
    FUpdatingParentFont = false;
}

void TControl::FontChanged() {
    QWidget* w = TControlAccess::Peer(this);
    if (w == nullptr)
        return;
    // A control that follows its parent's font, inside its parent's window, gets that font from Qt,
    // which hands a widget's font down to its children: setting it again on every child would
    // only make Qt resolve, announce and measure it once more per child. Not so a form: its window
    // may become a window of its own again, and Qt hands no font to a window.
    if (FParentFont && !Is<TCustomForm>() && w->parentWidget() != nullptr &&
        w->parentWidget() == TControlAccess::ExistingClientWidget(FParent)) {
        // Qt sets WA_SetFont on a widget that was given a font of its own; a default QFont clears
        // it again.
        if (w->testAttribute(Qt::WA_SetFont))
            w->setFont(QFont()); // back to what the parent hands down
    } else {
        w->setFont(detail::ToQFont(*FFont));
    }
    detail::PushPalette(this);
}

void TControl::SetHint(const std::string& AHint) {
    if (AHint == FHint)
        return;
    FHint = AHint;
    PushHint();
}

void TControl::SetShowHint(bool AShowHint) {
    const bool before = EffectiveShowHint();
    FParentShowHint = false;
    FShowHint = AShowHint;
    // Compares what was in effect, not the field. If the parent shows hints and the control
    // followed it, setting true only makes the value its own: the tool tip and the children see no
    // difference.
    if (before == AShowHint)
        return;
    PushHint();
    ParentShowHintChanged();
}

void TControl::SetParentShowHint(bool AParentShowHint) {
    if (AParentShowHint == FParentShowHint)
        return;
    FParentShowHint = AParentShowHint;
    PushHint();
    ParentShowHintChanged();
}

bool TControl::EffectiveShowHint() const {
    const TControl* c = this;
    // Climbs to the nearest control that does not follow its parent. At the top of the tree the
    // control's own FShowHint counts, even if FParentShowHint is set there.
    while (c->FParentShowHint && c->FParent != nullptr)
        c = c->FParent;
    return c->FShowHint;
}

void TControl::PushHint() {
    QWidget* w = TControlAccess::Peer(this);
    if (w == nullptr)
        return;
    // Qt tells the widget of every tool tip set, the same one or not.
    const QString tip = EffectiveShowHint() ? detail::ShortHint(FHint) : QString();
    if (tip != w->toolTip())
        w->setToolTip(tip);
}

// Children that take ShowHint from their parent follow it.
void TControl::ParentShowHintChanged() {
    auto* wc = dyn_cast<TWinControl>(this);
    if (wc == nullptr)
        return;
    for (TControl* child : wc->FControls) {
        // A child with its own ShowHint is skipped with everything below it, as nothing there
        // looks past that child.
        if (!child->FParentShowHint)
            continue;
        child->PushHint();
        child->ParentShowHintChanged();
    }
}

void TControl::Click() {
    OnClick(this);
}

bool TControl::PeerAllocated() const {
    // The peer record alone is not enough; it must hold a widget.
    return FPeer && FPeer->Widget;
}

void TControl::CreatePeer(detail::TPeerParams& AParams) {
    AParams.Widget = new QWidget(AParams.ParentWidget);
}

void TControl::Loaded() {
    TComponent::Loaded();
    if (FParentFont)
        ParentFontChanged();
    if (FParentColor)
        ParentColorChanged();
}

void TControl::ChangeScale(int M, int D) {
    if (M == D || D == 0)
        return;
    // The product is taken in 64 bits so it cannot overflow an int, and the division drops the
    // fraction: 75 scaled by 120 / 96 is 9000 / 96 = 93.
    auto scale = [M, D](int V) { return static_cast<int>(static_cast<long long>(V) * M / D); };
    SetBounds(scale(FLeft), scale(FTop), scale(FWidth), scale(FHeight));
    // An inherited font is left alone: it arrives scaled when the parent's font changes, and
    // scaling it here too would apply the factor twice.
    if (!FParentFont) {
        FUpdatingParentFont = true;
        FFont->SetHeight(scale(FFont->Height()));
        FUpdatingParentFont = false;
    }
}

// --- TGraphicControl ---------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

// --- TWinControl -------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    Destroying();
    // Children go first, the last given first, while this control's peer still holds theirs.
    while (!FControls.empty()) {
        TControl* child = FControls.back();
        // RemoveControl takes the child off the end of FControls, so the loop ends, and clears its
        // FParent, so the child's destructor does not come back to this list.
        RemoveControl(child);
        delete child;
    }
    // Waiting for ~TControl would be too late: the TWinControl part is gone by then, and
    // RemoveControl needs it to move the focus away and clean up FTabList.
    if (Parent() != nullptr)
        Parent()->RemoveControl(this);
    TControlAccess::DestroyPeer(this);
}

TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount())
        RaiseListIndexError(Index);
    return FControls[static_cast<std::size_t>(Index)];
}

// A control contains itself; null is contained in nothing.
bool TWinControl::ContainsControl(const TControl* AControl) const {
    for (const TControl* c = AControl; c != nullptr; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::InsertControl(TControl* AControl) {
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (auto* wc = dyn_cast<TWinControl>(AControl)) {
        // A wanted position inside the list is used, anything else goes to the end. With three
        // entries, 1 lands between the first and second, while 3 or -1 appends.
        const int wanted = wc->FWantedTabOrder;
        const auto at = wanted >= 0 && wanted < static_cast<int>(FTabList.size()) ? FTabList.begin() + wanted
                                                                                  : FTabList.end();
        FTabList.insert(at, wc);
    }
    // Inherited values are settled before the peer is dealt with below, so a peer made there
    // starts with them.
    if (AControl->FParentFont)
        AControl->ParentFontChanged();
    if (AControl->FParentColor)
        AControl->ParentColorChanged();
    if (AControl->FParentShowHint) {
        AControl->PushHint();
        AControl->ParentShowHintChanged();
    }
    if (QWidget* peer = TControlAccess::Peer(AControl)) {
        QWidget* client = PeerAllocated() ? TControlAccess::ClientWidget(this) : nullptr;
        if (client != nullptr) {
            // Qt hides a widget given a new parent and moves it to the origin, so bounds and
            // visibility have to be pushed again.
            peer->setParent(client);
            AControl->PushBounds();
            AControl->PushVisible();
        } else {
            // With no client widget to move into, the old peer goes; NeedPeer can make another
            // later.
            TControlAccess::DestroyPeer(AControl);
        }
    } else if (PeerAllocated()) {
        TControlAccess::NeedPeer(AControl);
    }
    AlignChildren(AControl);
    TControlAccess::UpdateTabChain(this);
}

void TWinControl::RemoveControl(TControl* AControl) {
    const auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it == FControls.end())
        return;
    // Done while the control is still in the tree, before FParent is cleared, so the form can
    // still be reached from it.
    if (TCustomForm* form = GetParentForm(this, false)) {
        if (auto* wc = dyn_cast<TWinControl>(AControl))
            form->DefocusControl(wc, true);
    }
    FControls.erase(it);
    if (auto* wc = dyn_cast<TWinControl>(AControl)) {
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), wc), FTabList.end());
    }
    AControl->FParent = nullptr;
    // A parent being destroyed takes its peer, and with it the child's, off the screen next.
    if (!AControl->Is<TCustomForm>())
        TControlAccess::DestroyPeer(AControl, IsDestroying() ? TControlAccess::Peer(this) : nullptr);
    // Aligning the remaining children would be wasted work, as the destructor removes them next.
    if (!IsDestroying())
        AlignChildren(nullptr);
}

// Inside a parent the answer comes from the place in its list, which can differ from the number
// asked for. Without a parent it is the number remembered for later.
int TWinControl::TabOrder() const {
    if (Parent() == nullptr)
        return FWantedTabOrder;
    const auto& list = Parent()->FTabList;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int ATabOrder) {
    // Remembered in every case: InsertControl and FixupTabList use it when there is no parent yet
    // or loading is still going on.
    FWantedTabOrder = ATabOrder;
    if (Parent() == nullptr || IsLoading() || Parent()->IsLoading())
        return;
    auto& list = Parent()->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The control has left the list by now, so the list's size is the last valid place. Of three
    // controls, one asking for 9 is clamped to 2 and becomes the last.
    const int at = std::clamp(ATabOrder, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, this);
    TControlAccess::UpdateTabChain(this);
}

// After loading, the tab orders read from the description decide, whatever order the controls
// were read in.
void TWinControl::FixupTabList() {
    // Controls with no wanted order sort last, and the stable sort keeps ties in their present
    // order: wanted orders 2, -1, 0 become 0, 2, -1.
    std::stable_sort(FTabList.begin(), FTabList.end(), [](const TWinControl* A, const TWinControl* B) {
        const int a = A->FWantedTabOrder < 0 ? INT32_MAX : A->FWantedTabOrder;
        const int b = B->FWantedTabOrder < 0 ? INT32_MAX : B->FWantedTabOrder;
        return a < b;
    });
    TControlAccess::UpdateTabChain(this);
}

void TWinControl::SetTabStop(bool ATabStop) {
    if (ATabStop == FTabStop)
        return;
    FTabStop = ATabStop;
    TControlAccess::PushCommonState(this);
}

std::vector<TWinControl*> TWinControl::TabList() const {
    return FTabList;
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // The parent's list is sorted again as each windowed child finishes loading, so the result
    // does not depend on whether the parent or the child is loaded first.
    if (Parent() != nullptr)
        Parent()->FixupTabList();
    FixupTabList();
    Realign();
}

bool TWinControl::CanFocus() const {
    // Checks from the control up to and including the outermost form. Without a form, the walk
    // runs to the top of the tree.
    const TCustomForm* form = GetParentForm(this, true);
    for (const TControl* c = this; c != nullptr; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled())
            return false;
        if (c == form)
            break;
    }
    return true;
}

bool TWinControl::Focused() const {
    // Qt returns null when no widget of this application has the focus, and the control then
    // counts as not focused.
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && detail::FindControl(focus) == this;
}

void TWinControl::SetFocus() {
    // The innermost form handles focus for what sits in it. A control outside a form gets its peer
    // made if needed and the focus set directly.
    if (TCustomForm* form = GetParentForm(this, false)) {
        form->FocusControl(this);
        return;
    }
    detail::FocusFromProgram(TControlAccess::NeedPeer(this));
}

void TWinControl::HandleNeeded() {
    if (TControlAccess::NeedPeer(this) == nullptr)
        throw EInvalidOperation(Format("Control '%s' has no parent window", Name()));
}

void TWinControl::ChangeScale(int M, int D) {
    if (M == D || D == 0)
        return;
    // Holds alignment back until the control and its children have their new bounds, so that no
    // layout mixes scaled and unscaled sizes. The catch below keeps the count balanced.
    DisableAlign();
    try {
        TControl::ChangeScale(M, D);
        for (TControl* child : FControls)
            child->ChangeScale(M, D);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

// --- Helpers -----------------------------------------------------------------------------------

std::string GetShortHint(const std::string& AHint) {
    // Without a bar, find returns npos and substr yields the whole hint. "Save|Saves the file"
    // gives "Save".
    return AHint.substr(0, AHint.find('|'));
}

std::string GetLongHint(const std::string& AHint) {
    const std::size_t bar = AHint.find('|');
    return bar == std::string::npos ? AHint : AHint.substr(bar + 1);
}

TCustomForm* GetParentForm(const TControl* AControl, bool ATopForm) {
    TCustomForm* found = nullptr;
    // Starts at the control itself, so a form is its own parent form. With ATopForm the walk goes
    // on and a form further out replaces the one found before.
    for (const TControl* c = AControl; c != nullptr; c = c->Parent()) {
        // Controls are never const objects: the parameter is const because the walk changes nothing,
        // and the form found is handed back as the caller's to use.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
        if (auto* form = dyn_cast<TCustomForm>(const_cast<TControl*>(c))) {
            found = form;
            if (!ATopForm)
                return found;
        }
    }
    return found;
}

} // namespace vcl
