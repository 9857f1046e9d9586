// Check boxes, radio buttons and group boxes (the stdctrls unit's button-like controls).
#include "vcl/controls_p.h"
#include "vcl/graphics_p.h"
#include "vcl/qtbridge_p.h"
#include "vcl/stdctrls.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>
#include <functional>

namespace vcl {

VCL_PUBLISH(TCheckBox) {
    p.Property("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
    p.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
    p.Property("State", &TCheckBox::State, &TCheckBox::SetState);
    p.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed);
    p.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment);
}

VCL_PUBLISH(TRadioButton) {
    p.Property("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
    p.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
    p.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment);
}

VCL_PUBLISH(TGroupBox) {
    p.Property("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption);
}

using detail::TControlAccess;

namespace {
template <class W>
W* PeerAs(const TControl* AControl) {
    return static_cast<W*>(TControlAccess::Peer(AControl));
}

// The caption to the left of the mark is Qt's right-to-left layout of the button.
Qt::LayoutDirection DirectionOf(TAlignment AAlignment) {
    return AAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::CheckState QtStateOf(TCheckBoxState AState) {
    switch (AState) {
    case cbChecked:
        return Qt::Checked;
    case cbGrayed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}
} // namespace

// --- TCheckBox ---------------------------------------------------------------------------------

namespace detail {
namespace {
// A person's click asks the control for the next state instead of taking Qt's.
class TCheckBoxWidget final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {
        Guarded([this] {
            // OnClick may destroy the form while Qt is still inside the click.
            TQtClickScope scope;
            if (auto* self = dyn_cast<TCheckBox>(ControlOfWidget(this)))
                self->Toggle();
        });
    }
};
} // namespace
} // namespace detail

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetParentColor(true);
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::CreatePeer(detail::TPeerParams& AParams) {
    AParams.Widget = new detail::TCheckBoxWidget(AParams.ParentWidget);
}

void TCheckBox::InitPeer() {
    auto* box = PeerAs<QCheckBox>(this);
    box->setLayoutDirection(DirectionOf(FAlignment));
    PushState();
}

void TCheckBox::PushState() {
    auto* box = PeerAs<QCheckBox>(this);
    if (box == nullptr)
        return;
    const QSignalBlocker block(box);
    box->setTristate(FAllowGrayed || FState == cbGrayed);
    box->setCheckState(QtStateOf(FState));
}

void TCheckBox::TextChanged() {
    if (auto* box = PeerAs<QCheckBox>(this)) {
        box->setText(QString::fromStdString(Caption()));
        box->setAccessibleName(detail::StripAccelerator(box->text()));
    }
}

void TCheckBox::SetState(TCheckBoxState AState) {
    if (AState == FState)
        return;
    FState = AState;
    PushState();
    if (!IsLoading())
        Click();
}

void TCheckBox::SetAllowGrayed(bool AAllowGrayed) {
    FAllowGrayed = AAllowGrayed;
    PushState();
}

void TCheckBox::SetAlignment(TAlignment AAlignment) {
    FAlignment = AAlignment;
    if (auto* box = PeerAs<QCheckBox>(this))
        box->setLayoutDirection(DirectionOf(FAlignment));
}

void TCheckBox::Toggle() {
    switch (FState) {
    case cbUnchecked:
        SetState(FAllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    default:
        SetState(cbChecked);
        break;
    }
}

// --- TRadioButton ------------------------------------------------------------------------------

namespace detail {
namespace {
// The group is the control's business, not Qt's: Qt would group every radio button below one
// parent widget, those of panels inside it too, and make the focused one the group's tab stop
// where the platform's is the checked one. A click only checks; the arrow keys move through the
// group as the control orders it.
class TRadioWidget final : public QRadioButton {
public:
    explicit TRadioWidget(QWidget* AParent) : QRadioButton(AParent) { setAutoExclusive(false); }
    std::function<void()> Checking;
    std::function<void(bool AForward)> Moving;

protected:
    void nextCheckState() override {
        Guarded([this] {
            TQtClickScope scope;
            if (Checking)
                Checking();
        });
    }

    void keyPressEvent(QKeyEvent* AEvent) override {
        const bool back = AEvent->key() == Qt::Key_Up || AEvent->key() == Qt::Key_Left;
        const bool on = AEvent->key() == Qt::Key_Down || AEvent->key() == Qt::Key_Right;
        if ((!back && !on) || (AEvent->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QRadioButton::keyPressEvent(AEvent);
            return;
        }
        Guarded([&] {
            TQtClickScope scope;
            if (Moving)
                Moving(on);
        });
    }
};
// Qt reads a button that is not grouped by Qt as a check box: this one says it is a radio button,
// and whether it is checked.
class TRadioAccessible final : public QAccessibleWidget {
public:
    explicit TRadioAccessible(QAbstractButton* AButton)
        : QAccessibleWidget(AButton, QAccessible::RadioButton) {}

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = static_cast<QAbstractButton*>(widget())->isChecked();
        return state;
    }
    [[nodiscard]] QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    void doAction(const QString& AName) override {
        if (AName == pressAction() || AName == toggleAction())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

QAccessibleInterface* RadioAccessibleFactory(const QString& /*AClassName*/, QObject* AObject) {
    auto* radio = dynamic_cast<TRadioWidget*>(AObject);
    return radio != nullptr ? new TRadioAccessible(radio) : nullptr;
}
} // namespace
} // namespace detail

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 113, 17);
}

TRadioButton::~TRadioButton() {
    Destroying();
    if (Parent() != nullptr && !Parent()->IsDestroying())
        SetParent(nullptr);
}

void TRadioButton::CreatePeer(detail::TPeerParams& AParams) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&detail::RadioAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    auto* radio = new detail::TRadioWidget(AParams.ParentWidget);
    AParams.Widget = radio;
    radio->Checking = [radio] {
        if (auto* self = dyn_cast<TRadioButton>(detail::ControlOfWidget(radio)))
            self->SetChecked(true);
    };
    radio->Moving = [radio](bool AForward) {
        if (auto* self = dyn_cast<TRadioButton>(detail::ControlOfWidget(radio)))
            self->MoveInGroup(AForward);
    };
}

void TRadioButton::InitPeer() {
    PeerAs<QRadioButton>(this)->setLayoutDirection(DirectionOf(FAlignment));
    PushChecked();
}

void TRadioButton::PushChecked() {
    auto* radio = PeerAs<QRadioButton>(this);
    if (radio == nullptr || radio->isChecked() == FChecked)
        return;
    const QSignalBlocker block(radio);
    radio->setChecked(FChecked);
}

// The arrow keys: the next button of the group that can take the focus, round from the last to
// the first, gets it and is checked.
void TRadioButton::MoveInGroup(bool AForward) {
    const std::vector<TRadioButton*> group = Group();
    const auto self = std::find(group.begin(), group.end(), this);
    if (self == group.end())
        return;
    const auto n = static_cast<std::ptrdiff_t>(group.size());
    const std::ptrdiff_t at = self - group.begin();
    for (std::ptrdiff_t step = 1; step < n; ++step) {
        TRadioButton* next = group[static_cast<std::size_t>((at + (AForward ? step : n - step)) % n)];
        if (!next->CanFocus())
            continue;
        // The focus handlers (OnExit, OnEnter) may destroy the button, or its form.
        const TComponentRef<TRadioButton> alive(next);
        next->SetFocus();
        if (TRadioButton* still = alive.Get())
            still->SetChecked(true);
        return;
    }
}

void TRadioButton::TextChanged() {
    if (auto* radio = PeerAs<QRadioButton>(this)) {
        radio->setText(QString::fromStdString(Caption()));
        radio->setAccessibleName(detail::StripAccelerator(radio->text()));
    }
}

std::vector<TRadioButton*> TRadioButton::Group() const {
    std::vector<TRadioButton*> group;
    if (Parent() == nullptr) {
        group.push_back(const_cast<TRadioButton*>(this)); // NOLINT(*-const-cast): the caller's own
        return group;
    }
    for (TWinControl* c : Parent()->TabList())
        if (auto* radio = dyn_cast<TRadioButton>(c))
            group.push_back(radio);
    return group;
}

void TRadioButton::UpdateTabStops(const std::vector<TRadioButton*>& AGroup) {
    const bool anyChecked =
        std::any_of(AGroup.begin(), AGroup.end(), [](const TRadioButton* R) { return R->FChecked; });
    for (std::size_t i = 0; i < AGroup.size(); ++i)
        AGroup[i]->SetTabStop(anyChecked ? AGroup[i]->FChecked : i == 0);
}

void TRadioButton::SetChecked(bool AChecked) {
    if (AChecked == FChecked)
        return;
    FChecked = AChecked;
    const std::vector<TRadioButton*> group = Group();
    if (AChecked)
        for (TRadioButton* other : group)
            if (other != this && other->FChecked) {
                other->FChecked = false;
                other->PushChecked();
            }
    PushChecked();
    UpdateTabStops(group);
    if (AChecked && !IsLoading())
        Click();
}

void TRadioButton::SetAlignment(TAlignment AAlignment) {
    FAlignment = AAlignment;
    if (auto* radio = PeerAs<QRadioButton>(this))
        radio->setLayoutDirection(DirectionOf(FAlignment));
}

void TRadioButton::SetParent(TWinControl* AParent) {
    TWinControl* old = Parent();
    TWinControl::SetParent(AParent);
    if (old != nullptr && !old->IsDestroying()) {
        std::vector<TRadioButton*> left;
        for (TWinControl* c : old->TabList())
            if (auto* radio = dyn_cast<TRadioButton>(c))
                left.push_back(radio);
        UpdateTabStops(left);
    }
    // A checked button that joins a group is the group's choice now.
    const std::vector<TRadioButton*> group = Group();
    if (FChecked)
        for (TRadioButton* other : group)
            if (other != this && other->FChecked) {
                other->FChecked = false;
                other->PushChecked();
            }
    UpdateTabStops(group);
}

void TRadioButton::Loaded() {
    TWinControl::Loaded();
    // The description's order of tab stops and checks is settled now.
    UpdateTabStops(Group());
}

// --- TGroupBox ---------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::CreatePeer(detail::TPeerParams& AParams) {
    // The children sit in the box itself, at coordinates from its top left corner.
    AParams.Widget = new QGroupBox(AParams.ParentWidget);
}

void TGroupBox::TextChanged() {
    if (auto* box = PeerAs<QGroupBox>(this)) {
        box->setTitle(QString::fromStdString(Caption()));
        box->setAccessibleName(detail::StripAccelerator(box->title()));
    }
}

// Aligned children keep off the frame and stay below the caption.
void TGroupBox::AdjustClientRect(TRect& ARect) const {
    const int caption = qApp != nullptr ? QFontMetrics(detail::ToQFont(*Font())).height() : 13;
    ARect = Rect(ARect.Left + 2, ARect.Top + caption + 2, ARect.Right - 2, ARect.Bottom - 2);
}

} // namespace vcl
