// The Qt side of controls: the registry from peer widgets back to their controls, making and
// destroying peers, pushing a control's common state into its peer, the accessible roles of plain
// peers, focus given by the program, and the tab chain.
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
#include <vector>

namespace vcl::detail {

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

void TControlAccess::DestroyPeer(TControl* AControl, const QWidget* AGoingWith) {
    if (!AControl->FPeer)
        return;
    QWidget* w = AControl->FPeer->Widget.data();
    if (auto* wc = dyn_cast<TWinControl>(AControl))
        for (TControl* child : wc->FControls)
            DestroyPeer(child, w);
    std::unique_ptr<TControlPeer> peer = std::move(AControl->FPeer);
    if (w == nullptr)
        return;
    Unbind(w);
    // Inside a click that Qt is still delivering, the widget goes once control is back in the
    // loop; it is hidden and deaf until then. Hidden on its own, each of a closing form's
    // controls would hand the focus on to the next and have its place repainted; inside a parent
    // that goes next it leaves the screen with the parent.
    if (AGoingWith == nullptr || !AGoingWith->isAncestorOf(w))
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

} // namespace vcl::detail
