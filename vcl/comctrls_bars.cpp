/*
 * Keeps the state of progress bars and track bars in plain fields and shows it through a Qt
 * widget, the peer. Most setters store a value and call Push, which writes the state to the peer
 * or does nothing while there is none; InitPeer calls Push too, so values set earlier reach a new
 * peer. A progress bar only sends state to Qt. A track bar also receives it: the slider's signal
 * reaches PositionFromPeer, and a changed position from either side ends in Changed, which runs
 * OnChange except while loading.
 */
#include "vcl/comctrls_bars.h"

#include "vcl/controls_p.h"
#include "vcl/qtbridge_p.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QSlider>

#include <algorithm>

namespace vcl {

VCL_PUBLISH(TProgressBar) {
    p.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin);
    p.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax);
    p.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition);
    p.Property("Step", &TProgressBar::Step, &TProgressBar::SetStep);
    p.Property("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth);
    p.Property("Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation);
}

VCL_PUBLISH(TTrackBar) {
    p.Property("Min", &TTrackBar::Min, &TTrackBar::SetMin);
    p.Property("Max", &TTrackBar::Max, &TTrackBar::SetMax);
    p.Property("Position", &TTrackBar::Position, &TTrackBar::SetPosition);
    p.Property("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency);
    p.Property("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize);
    p.Property("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize);
    p.Property("Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation);
    p.Property("TickMarks", &TTrackBar::TickMarks, &TTrackBar::SetTickMarks);
    p.Property("TickStyle", &TTrackBar::TickStyle, &TTrackBar::SetTickStyle);
    p.Event("OnChange", &TTrackBar::OnChange);
}

using detail::TControlAccess;

// --- TProgressBar --------------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::CreatePeer(detail::TPeerParams& AParams) {
    auto* bar = new QProgressBar(AParams.ParentWidget);
    bar->setTextVisible(false);
    AParams.Widget = bar;
}

void TProgressBar::InitPeer() {
    Push();
}

void TProgressBar::Push() {
    auto* bar = static_cast<QProgressBar*>(TControlAccess::Peer(this));
    if (bar == nullptr)
        return;
    bar->setOrientation(FOrientation == pbVertical ? Qt::Vertical : Qt::Horizontal);
    // Max may lie below Min, for instance while the two are being set one after the other. The
    // range then shrinks to the single value Min.
    bar->setRange(FMin, std::max(FMin, FMax));
    bar->setValue(FPosition);
}

// Only raises Position: at 20, a Min of 50 moves it to 50, and lowering Min again leaves it there.
void TProgressBar::SetMin(int AMin) {
    FMin = AMin;
    FPosition = std::max(FPosition, FMin);
    Push();
}

void TProgressBar::SetMax(int AMax) {
    FMax = AMax;
    FPosition = std::min(FPosition, std::max(FMin, FMax));
    Push();
}

void TProgressBar::SetPosition(int APosition) {
    // std::clamp is undefined when its upper bound is below its lower one, hence the std::max here
    // and in the other methods.
    FPosition = std::clamp(APosition, FMin, std::max(FMin, FMax));
    Push();
}

// Wraps by the overshoot. With 0 to 100 and a Step of 30, Position 90 gives 120 and lands on 20.
// Landing exactly on Max does not wrap: 90 with a Step of 10 shows 100, and the next call gives
// 10. The sums are 64-bit, so large bounds or steps cannot overflow an int.
void TProgressBar::StepIt() {
    const long long range = static_cast<long long>(FMax) - FMin;
    long long next = static_cast<long long>(FPosition) + FStep;
    // The test on range also keeps the remainder below from dividing by zero when Min equals Max.
    if (range > 0 && next > FMax)
        next = FMin + (next - FMin) % range;
    // A negative Step does not wrap; it stops at Min here.
    SetPosition(static_cast<int>(std::clamp<long long>(next, FMin, std::max(FMin, FMax))));
}

// Stops at the ends where StepIt would wrap: from 95 of 100, a delta of 10 gives 100, not 5.
void TProgressBar::StepBy(int ADelta) {
    const long long next = static_cast<long long>(FPosition) + ADelta;
    SetPosition(static_cast<int>(std::clamp<long long>(next, FMin, std::max(FMin, FMax))));
}

void TProgressBar::SetOrientation(TProgressBarOrientation AOrientation) {
    if (AOrientation == FOrientation)
        return;
    FOrientation = AOrientation;
    Push();
}

// --- TTrackBar -----------------------------------------------------------------------------------

namespace detail {
namespace {
// The platform's keys, whatever the orientation: Left and Up towards Min, Right and Down towards
// Max (Qt's slider has Down towards Min), Page Up and Page Down likewise by the page, Home and End
// to the ends.
class TTrackBarWidget final : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override {
        SliderAction action = SliderNoAction;
        // Keys of the numeric keypad carry KeypadModifier and count as plain keys. With Shift,
        // Ctrl or Alt held, action stays SliderNoAction and the key goes to QSlider.
        if ((AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (AEvent->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                action = SliderSingleStepSub;
                break;
            case Qt::Key_Right:
            case Qt::Key_Down:
                action = SliderSingleStepAdd;
                break;
            case Qt::Key_PageUp:
                action = SliderPageStepSub;
                break;
            case Qt::Key_PageDown:
                action = SliderPageStepAdd;
                break;
            case Qt::Key_Home:
                action = SliderToMinimum;
                break;
            case Qt::Key_End:
                action = SliderToMaximum;
                break;
            default:
                break;
            }
        }
        if (action == SliderNoAction) {
            QSlider::keyPressEvent(AEvent);
            return;
        }
        // Moves the slider as a user's action does, so valueChanged fires and the new position
        // reaches the control through PositionFromPeer.
        triggerAction(action);
        AEvent->accept();
    }
};
} // namespace
} // namespace detail

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
}

void TTrackBar::CreatePeer(detail::TPeerParams& AParams) {
    auto* slider = new detail::TTrackBarWidget(Qt::Horizontal, AParams.ParentWidget);
    AParams.Widget = slider;
    // The control is looked up from the widget at each signal rather than captured; a signal that
    // finds no TTrackBar is dropped. With the slider as context object, the connection ends with
    // it.
    QObject::connect(slider, &QSlider::valueChanged, slider, [slider](int AValue) {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TTrackBar>(detail::ControlOfWidget(slider)))
                self->PositionFromPeer(AValue);
        });
    });
}

void TTrackBar::InitPeer() {
    Push();
}

void TTrackBar::Push() {
    auto* slider = static_cast<QSlider*>(TControlAccess::Peer(this));
    if (slider == nullptr)
        return;
    // Without the block, setRange and setValue could emit valueChanged and run OnChange halfway
    // through the update. Callers report changes themselves through Changed.
    const QSignalBlocker block(slider);
    const bool vertical = FOrientation == trVertical;
    slider->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // Min at the top.
    slider->setInvertedAppearance(vertical);
    slider->setRange(FMin, std::max(FMin, FMax));
    slider->setSingleStep(FLineSize);
    slider->setPageStep(FPageSize);
    slider->setTickInterval(FFrequency);
    QSlider::TickPosition ticks = QSlider::NoTicks;
    // tsNone and tsManual both keep NoTicks. Qt gives TicksAbove and TicksLeft the same value,
    // likewise TicksBelow and TicksRight, so the choice below also serves a vertical bar.
    if (FTickStyle == tsAuto) {
        switch (FTickMarks) {
        case tmTopLeft:
            ticks = QSlider::TicksAbove;
            break;
        case tmBoth:
            ticks = QSlider::TicksBothSides;
            break;
        default:
            ticks = QSlider::TicksBelow;
            break;
        }
    }
    slider->setTickPosition(ticks);
    slider->setValue(FPosition);
}

// Brings FPosition back into the range and reports it if it moved. It does not push, so the slider
// must already have the new range.
void TTrackBar::Clamp() {
    const int position = std::clamp(FPosition, FMin, std::max(FMin, FMax));
    if (position == FPosition)
        return;
    FPosition = position;
    Changed();
}

// Push comes first: the slider limits its own value to the new range, and Clamp then brings
// FPosition to the same value. SetMax works alike: at position 8, a Max of 5 leaves the slider and
// FPosition both at 5, with one OnChange.
void TTrackBar::SetMin(int AMin) {
    FMin = AMin;
    Push();
    Clamp();
}

void TTrackBar::SetMax(int AMax) {
    FMax = AMax;
    Push();
    Clamp();
}

// The comparison follows the clamping, so asking for 15 when the bar already stands at a Max of 10
// does not run OnChange.
void TTrackBar::SetPosition(int APosition) {
    APosition = std::clamp(APosition, FMin, std::max(FMin, FMax));
    if (APosition == FPosition)
        return;
    FPosition = APosition;
    Push();
    Changed();
}

// The slider already shows this position, so there is nothing to push.
void TTrackBar::PositionFromPeer(int APosition) {
    if (APosition == FPosition)
        return;
    FPosition = APosition;
    Changed();
}

void TTrackBar::Changed() {
    if (!IsLoading())
        OnChange(this);
}

void TTrackBar::SetFrequency(int AFrequency) {
    // Qt reads a tick interval of 0 as a request to choose one itself, so the smallest value is 1.
    FFrequency = std::max(AFrequency, 1);
    Push();
}

void TTrackBar::SetLineSize(int ALineSize) {
    FLineSize = std::max(ALineSize, 1);
    Push();
}

void TTrackBar::SetPageSize(int APageSize) {
    FPageSize = std::max(APageSize, 1);
    Push();
}

// Outside loading, width and height are swapped, so a bar of 150 by 45 becomes 45 by 150. While
// loading, the bounds are left alone.
void TTrackBar::SetOrientation(TTrackBarOrientation AOrientation) {
    if (AOrientation == FOrientation)
        return;
    FOrientation = AOrientation;
    // The bar turns its shape with it.
    if (!IsLoading())
        SetBounds(Left(), Top(), Height(), Width());
    Push();
}

void TTrackBar::SetTickMarks(TTickMark ATickMarks) {
    FTickMarks = ATickMarks;
    Push();
}

void TTrackBar::SetTickStyle(TTickStyle ATickStyle) {
    FTickStyle = ATickStyle;
    Push();
}

} // namespace vcl
