#include "vcl/controls.h"

#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/graphics_p.h"
#include "vcl/qtbridge_p.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace vcl {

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

// --- The peer registry -------------------------------------------------------------------------

namespace detail {

namespace {
// Peer widget -> its control. An entry goes when the control starts being destroyed or the widget
// is deleted, whichever comes first, so Qt events never reach a dead control.
QHash<const QWidget*, TControl*>& PeerMap() {
    static QHash<const QWidget*, TControl*> map;
    return map;
}

void Bind(QWidget* AWidget, TControl* AControl) {
    PeerMap().insert(AWidget, AControl);
    QObject::connect(AWidget, &QObject::destroyed, [AWidget] { PeerMap().remove(AWidget); });
}

void Unbind(const QWidget* AWidget) {
    if (AWidget != nullptr)
        PeerMap().remove(AWidget);
}

// A peer that is a plain widget to Qt reads as what its control is; the role is asked of the
// control each time, since a form's changes with its parent and its modality.
class TPeerAccessible final : public QAccessibleWidget {
public:
    explicit TPeerAccessible(QWidget* AWidget) : QAccessibleWidget(AWidget) {}

    [[nodiscard]] QAccessible::Role role() const override {
        return GuardedResult(QAccessible::Client, [this] {
            const TControl* control = ControlOfWidget(widget());
            const TAccessibleRoleFn fn =
                control != nullptr ? TControlAccess::AccessibleRole(control) : nullptr;
            return fn != nullptr ? fn(control) : QAccessibleWidget::role();
        });
    }
};

// Tried before Qt's own factory; answers only for peers that asked for a role of their own.
QAccessibleInterface* PeerAccessibleFactory(const QString& /*AClassName*/, QObject* AObject) {
    if (AObject == nullptr || !AObject->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(AObject);
    const TControl* control = ControlOfWidget(widget);
    if (control == nullptr || TControlAccess::AccessibleRole(control) == nullptr)
        return nullptr;
    return new TPeerAccessible(widget);
}

const char* const ProgramFocusMark = "vclProgramFocus";
} // namespace

void FocusFromProgram(QWidget* AWidget) {
    if (AWidget == nullptr || QApplication::focusWidget() == AWidget)
        return;
    if (!AWidget->isActiveWindow()) {
        // Only the latest request of the program counts.
        if (QWidget* noted = AWidget->window()->focusWidget(); noted != nullptr && noted != AWidget)
            noted->setProperty(ProgramFocusMark, QVariant());
        AWidget->setProperty(ProgramFocusMark, true);
    }
    AWidget->setFocus(Qt::OtherFocusReason);
}

bool TakeProgramFocus(QWidget* AWidget) {
    const bool marked = AWidget->property(ProgramFocusMark).toBool();
    if (marked)
        AWidget->setProperty(ProgramFocusMark, QVariant());
    return marked;
}

TControl* ControlOfWidget(const QWidget* AWidget) {
    const auto it = PeerMap().constFind(AWidget);
    if (it == PeerMap().constEnd() || it.value()->IsDestroying())
        return nullptr;
    return it.value();
}

TControl* FindControl(const QWidget* AWidget) {
    for (const QWidget* w = AWidget; w != nullptr; w = w->parentWidget())
        if (TControl* c = ControlOfWidget(w))
            return c;
    return nullptr;
}

TWinControl* FindWinControl(const QWidget* AWidget) {
    for (TControl* c = FindControl(AWidget); c != nullptr; c = c->Parent())
        if (auto* wc = dyn_cast<TWinControl>(c))
            return wc;
    return nullptr;
}

QString StripAccelerator(const QString& ACaption) {
    QString out;
    out.reserve(ACaption.size());
    for (qsizetype i = 0; i < ACaption.size(); ++i) {
        if (ACaption[i] == QLatin1Char('&')) {
            if (i + 1 < ACaption.size() && ACaption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += ACaption[i];
    }
    return out;
}

QString ShortHint(const std::string& AHint) {
    const QString hint = QString::fromStdString(AHint);
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

// A system colour is left to the style, which draws that role natively; only an explicit colour
// goes into the widget's palette, so a control goes back to the style's look when its colour does.
void PushPalette(TControl* AControl) {
    QWidget* w = TControlAccess::Peer(AControl);
    if (w == nullptr)
        return;
    QPalette palette;
    const bool background = PaletteRoleOf(AControl->Color()) < 0 && ToQColor(AControl->Color()).isValid();
    if (background)
        palette.setColor(w->backgroundRole(), ToQColor(AControl->Color()));
    if (PaletteRoleOf(AControl->Font()->Color()) < 0) {
        palette.setColor(w->foregroundRole(), ToQColor(AControl->Font()->Color()));
        palette.setColor(QPalette::WindowText, ToQColor(AControl->Font()->Color()));
    }
    w->setPalette(palette);
}

QWidget* TControlAccess::Peer(const TControl* AControl) {
    return AControl->FPeer ? AControl->FPeer->Widget.data() : nullptr;
}

QWidget* TControlAccess::ClientWidget(TWinControl* AControl) {
    if (NeedPeer(AControl) == nullptr)
        return nullptr;
    return ExistingClientWidget(AControl);
}

QWidget* TControlAccess::ExistingClientWidget(const TWinControl* AControl) {
    if (AControl == nullptr || !AControl->FPeer)
        return nullptr;
    QWidget* client = AControl->FPeer->ClientWidget.data();
    return client != nullptr ? client : AControl->FPeer->Widget.data();
}

QWidget* TControlAccess::NeedPeer(TControl* AControl) {
    if (QWidget* existing = Peer(AControl))
        return existing;
    if (qApp == nullptr || AControl->IsDestroying())
        return nullptr;
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&PeerAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    QWidget* parentWidget = nullptr;
    if (AControl->FParent != nullptr) {
        parentWidget = ClientWidget(AControl->FParent);
        if (parentWidget == nullptr)
            return nullptr;
        // The parent made its children's peers while it made its own.
        if (QWidget* made = Peer(AControl))
            return made;
    } else if (!AControl->Is<TCustomForm>()) {
        return nullptr; // a control without parent has nowhere to show
    }

    TPeerParams params;
    params.ParentWidget = parentWidget;
    AControl->CreatePeer(params);
    if (params.Widget == nullptr)
        throw EInvalidOperation(Format("%s made no window", AControl->ClassName()));
    AControl->FPeer = std::make_unique<TControlPeer>();
    AControl->FPeer->Widget = params.Widget;
    AControl->FPeer->ClientWidget = params.ClientWidget != nullptr ? params.ClientWidget : params.Widget;
    AControl->FPeer->NaturalFocus = params.Widget->focusPolicy();
    AControl->FPeer->AccessibleRole = params.AccessibleRole;
    Bind(params.Widget, AControl);

    AControl->PushBounds();
    PushCommonState(AControl);
    AControl->TextChanged();
    AControl->InitPeer();
    if (auto* wc = dyn_cast<TWinControl>(AControl)) {
        // What the children's new peers ask of the parent's alignment is done once, after the last.
        wc->DisableAlign();
        try {
            for (TControl* child : wc->FControls)
                NeedPeer(child);
        } catch (...) {
            wc->EnableAlign();
            throw;
        }
        wc->EnableAlign();
    }
    AControl->PushVisible();
    AControl->FPeer->Creating = false;
    // A parent making its children's peers puts the whole chain in order after the last of them.
    if (AControl->FParent == nullptr || !AControl->FParent->FPeer || !AControl->FParent->FPeer->Creating)
        UpdateTabChain(AControl);
    return params.Widget;
}

TAccessibleRoleFn TControlAccess::AccessibleRole(const TControl* AControl) {
    return AControl->FPeer ? AControl->FPeer->AccessibleRole : nullptr;
}

void TControlAccess::PushCommonState(TControl* AControl) {
    QWidget* w = Peer(AControl);
    if (w == nullptr)
        return;
    w->setEnabled(AControl->FEnabled);
    AControl->FontChanged();
    AControl->ColorChanged();
    AControl->PushHint();
    if (auto* wc = dyn_cast<TWinControl>(AControl)) {
        const Qt::FocusPolicy natural = AControl->FPeer->NaturalFocus;
        w->setFocusPolicy(wc->FTabStop || (natural & Qt::TabFocus) == 0 ? natural : Qt::ClickFocus);
    }
}

void TControlAccess::DestroyPeer(TControl* AControl) {
    if (!AControl->FPeer)
        return;
    if (auto* wc = dyn_cast<TWinControl>(AControl))
        for (TControl* child : wc->FControls)
            DestroyPeer(child);
    std::unique_ptr<TControlPeer> peer = std::move(AControl->FPeer);
    QWidget* w = peer->Widget.data();
    if (w == nullptr)
        return;
    Unbind(w);
    // Inside a click that Qt is still delivering, the widget goes once control is back in the
    // loop; it is hidden and deaf until then.
    w->hide();
    DisposePeer(w);
}

void TControlAccess::SetBoundsFromPeer(TControl* AControl, int ALeft, int ATop, int AWidth, int AHeight) {
    const bool resized = AWidth != AControl->FWidth || AHeight != AControl->FHeight;
    AControl->FLeft = ALeft;
    AControl->FTop = ATop;
    AControl->FWidth = AWidth;
    AControl->FHeight = AHeight;
    if (resized) {
        AControl->Resized();
        if (auto* wc = dyn_cast<TWinControl>(AControl))
            wc->Realign();
    }
}

namespace {
// The focusable widgets of AControl and its children in tab order. Internal widgets of a peer
// (the buttons of a radio group) stand where their control stands.
void CollectTabChain(TWinControl* AControl, std::vector<QWidget*>& AOut) {
    for (TWinControl* child : AControl->TabList()) {
        QWidget* w = TControlAccess::Peer(child);
        if (w == nullptr)
            continue;
        if (w->focusPolicy() != Qt::NoFocus) {
            AOut.push_back(w);
        } else {
            for (QWidget* inner : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (ControlOfWidget(inner) == nullptr && (inner->focusPolicy() & Qt::TabFocus) != 0)
                    AOut.push_back(inner);
        }
        CollectTabChain(child, AOut);
    }
}
} // namespace

void TControlAccess::UpdateTabChain(TControl* AControl) {
    TControl* root = GetParentForm(AControl, true);
    if (root == nullptr) {
        root = AControl;
        while (root->Parent() != nullptr)
            root = root->Parent();
    }
    auto* top = dyn_cast<TWinControl>(root);
    if (top == nullptr || Peer(top) == nullptr)
        return;
    std::vector<QWidget*> chain;
    CollectTabChain(top, chain);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace detail

using detail::TControlAccess;

// --- TControl ----------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
    FFont->OnChange = TNotifyEvent::Bind<&TControl::FontChangedHandler>(this);
}

TControl::~TControl() {
    Destroying();
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    TControlAccess::DestroyPeer(this);
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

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
    for (TControl* p = AParent; p != nullptr; p = p->FParent)
        if (p == this)
            throw EInvalidOperation("A control cannot have itself or a child as its parent");
    if (FParent != nullptr)
        FParent->RemoveControl(this);
    if (AParent != nullptr)
        AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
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
    RequestAlign();
    if (resized)
        if (auto* wc = dyn_cast<TWinControl>(this))
            wc->Realign();
}

void TControl::PushBounds() {
    if (QWidget* w = TControlAccess::Peer(this))
        w->setGeometry(FLeft, FTop, std::max(FWidth, 0), std::max(FHeight, 0));
}

TRect TControl::ClientRect() const {
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int AWidth) {
    SetWidth(FWidth - ClientWidth() + AWidth);
}

void TControl::SetClientHeight(int AHeight) {
    SetHeight(FHeight - ClientHeight() + AHeight);
}

void TControl::SetAlign(TAlign AAlign) {
    if (AAlign == FAlign)
        return;
    FAlign = AAlign;
    // Also when it became alNone: the others take the room it leaves.
    if (FParent != nullptr)
        FParent->AlignChildren(this);
}

void TControl::RequestAlign() {
    if (FParent != nullptr && FAlign != alNone)
        FParent->AlignChildren(this);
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
    if (QWidget* w = TControlAccess::Peer(this))
        w->setEnabled(FEnabled);
}

void TControl::SetText(const std::string& AText) {
    if (AText == FText)
        return;
    FText = AText;
    TextChanged();
}

void TControl::TextChanged() {
    if (QWidget* w = TControlAccess::Peer(this))
        w->setAccessibleName(detail::StripAccelerator(QString::fromStdString(FText)));
}

void TControl::SetColor(TColor AColor) {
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
    while (c->FParentShowHint && c->FParent != nullptr)
        c = c->FParent;
    return c->FShowHint;
}

void TControl::PushHint() {
    if (QWidget* w = TControlAccess::Peer(this))
        w->setToolTip(EffectiveShowHint() ? detail::ShortHint(FHint) : QString());
}

// Children that take ShowHint from their parent follow it.
void TControl::ParentShowHintChanged() {
    auto* wc = dyn_cast<TWinControl>(this);
    if (wc == nullptr)
        return;
    for (TControl* child : wc->FControls) {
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
    auto scale = [M, D](int V) { return static_cast<int>(static_cast<long long>(V) * M / D); };
    SetBounds(scale(FLeft), scale(FTop), scale(FWidth), scale(FHeight));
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
        RemoveControl(child);
        delete child;
    }
    if (Parent() != nullptr)
        Parent()->RemoveControl(this);
    TControlAccess::DestroyPeer(this);
}

TControl* TWinControl::Controls(int Index) const {
    if (Index < 0 || Index >= ControlCount())
        RaiseListIndexError(Index);
    return FControls[static_cast<std::size_t>(Index)];
}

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
        const int wanted = wc->FWantedTabOrder;
        const auto at = wanted >= 0 && wanted < static_cast<int>(FTabList.size()) ? FTabList.begin() + wanted
                                                                                  : FTabList.end();
        FTabList.insert(at, wc);
    }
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
            peer->setParent(client);
            AControl->PushBounds();
            AControl->PushVisible();
        } else {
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
    if (TCustomForm* form = GetParentForm(this, false)) {
        if (auto* wc = dyn_cast<TWinControl>(AControl))
            form->DefocusControl(wc, true);
    }
    FControls.erase(it);
    if (auto* wc = dyn_cast<TWinControl>(AControl)) {
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), wc), FTabList.end());
    }
    AControl->FParent = nullptr;
    if (!AControl->Is<TCustomForm>())
        TControlAccess::DestroyPeer(AControl);
    if (!IsDestroying())
        AlignChildren(nullptr);
}

int TWinControl::TabOrder() const {
    if (Parent() == nullptr)
        return FWantedTabOrder;
    const auto& list = Parent()->FTabList;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int ATabOrder) {
    FWantedTabOrder = ATabOrder;
    if (Parent() == nullptr || IsLoading() || Parent()->IsLoading())
        return;
    auto& list = Parent()->FTabList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const int at = std::clamp(ATabOrder, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, this);
    TControlAccess::UpdateTabChain(this);
}

// After loading, the tab orders read from the description decide, whatever order the controls
// were read in.
void TWinControl::FixupTabList() {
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
    if (Parent() != nullptr)
        Parent()->FixupTabList();
    FixupTabList();
    Realign();
}

bool TWinControl::CanFocus() const {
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
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && detail::FindControl(focus) == this;
}

void TWinControl::SetFocus() {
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

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0)
        --FAlignLevel;
    if (FAlignLevel == 0 && FAlignPending)
        Realign();
}

void TWinControl::Realign() {
    AlignChildren(nullptr);
}

void TWinControl::AlignChildren(TControl* AControl) {
    if (FAligning)
        return;
    if (FAlignLevel > 0 || IsLoading() || IsDestroying()) {
        FAlignPending = true;
        return;
    }
    FAlignPending = false;
    FAligning = true;
    try {
        TRect rect = ClientRect();
        AdjustClientRect(rect);
        AlignControls(AControl, rect);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::AlignControls(TControl* AControl, TRect& ARect) {
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : FControls)
            if (c->Align() == align && c->Visible())
                list.push_back(c);
        // The platform's order along each edge: by position towards that edge; the control whose
        // change caused the alignment goes first among equals.
        auto key = [align](const TControl* C) {
            switch (align) {
            case alTop:
                return C->Top();
            case alBottom:
                return -(C->Top() + C->Height());
            case alLeft:
                return C->Left();
            case alRight:
                return -(C->Left() + C->Width());
            default:
                return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(), [&](const TControl* A, const TControl* B) {
            if (key(A) != key(B))
                return key(A) < key(B);
            return A == AControl && B != AControl;
        });
        // A control may answer its new bounds with another size of its own (a tool bar that needs
        // another row for its new width): what it takes is the size it has afterwards.
        for (TControl* c : list) {
            const int w = c->Width();
            const int h = c->Height();
            switch (align) {
            case alTop:
                c->SetBounds(ARect.Left, ARect.Top, ARect.Width(), h);
                ARect.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(ARect.Left, ARect.Bottom - h, ARect.Width(), h);
                if (c->Height() != h)
                    c->SetBounds(ARect.Left, ARect.Bottom - c->Height(), ARect.Width(), c->Height());
                ARect.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(ARect.Left, ARect.Top, w, ARect.Height());
                ARect.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(ARect.Right - w, ARect.Top, w, ARect.Height());
                if (c->Width() != w)
                    c->SetBounds(ARect.Right - c->Width(), ARect.Top, c->Width(), ARect.Height());
                ARect.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
                break;
            default:
                break;
            }
        }
    }
}

void TWinControl::ChangeScale(int M, int D) {
    if (M == D || D == 0)
        return;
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
    return AHint.substr(0, AHint.find('|'));
}

std::string GetLongHint(const std::string& AHint) {
    const std::size_t bar = AHint.find('|');
    return bar == std::string::npos ? AHint : AHint.substr(bar + 1);
}

TCustomForm* GetParentForm(const TControl* AControl, bool ATopForm) {
    TCustomForm* found = nullptr;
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
