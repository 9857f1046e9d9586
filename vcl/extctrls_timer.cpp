// Timers (the extctrls unit's non-visual component that runs its event periodically).
#include "vcl/extctrls.h"
#include "vcl/qtbridge_p.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace vcl {

VCL_PUBLISH(TTimer) {
    p.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled);
    p.Property("Interval", &TTimer::Interval, &TTimer::SetInterval);
    p.Event("OnTimer", &TTimer::OnTimer);
}

namespace detail {
// The Qt timer, made when the timer first runs. A timer that stops is stopped at once; its Qt
// timer is deleted once Qt is done with it (a handler may destroy the timer it runs for).
struct TTimerPeer {
    QTimer* Timer = nullptr;
    TTimerPeer() = default;
    TTimerPeer(const TTimerPeer&) = delete;
    TTimerPeer& operator=(const TTimerPeer&) = delete;
    ~TTimerPeer() {
        if (Timer == nullptr)
            return;
        Timer->stop();
        DisposePeer(Timer);
    }
};
} // namespace detail

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    UpdateTimer();
}

TTimer::~TTimer() {
    Destroying();
    FPeer.reset();
}

void TTimer::SetEnabled(bool AEnabled) {
    if (AEnabled == FEnabled)
        return;
    FEnabled = AEnabled;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned AInterval) {
    if (AInterval == FInterval)
        return;
    FInterval = AInterval;
    UpdateTimer();
}

// Every change starts the period afresh.
void TTimer::UpdateTimer() {
    const bool running = FEnabled && FInterval > 0 && QCoreApplication::instance() != nullptr;
    if (!running) {
        if (FPeer && FPeer->Timer != nullptr)
            FPeer->Timer->stop();
        return;
    }
    if (!FPeer) {
        FPeer = std::make_unique<detail::TTimerPeer>();
        FPeer->Timer = new QTimer();
        QObject::connect(FPeer->Timer, &QTimer::timeout, FPeer->Timer, [this] {
            detail::Guarded([this] {
                // OnTimer may destroy the timer, or the form that owns it.
                detail::TQtClickScope scope;
                Timer();
            });
        });
    }
    FPeer->Timer->start(static_cast<int>(std::min<unsigned>(FInterval, INT_MAX)));
}

void TTimer::Timer() {
    if (!IsDestroying())
        OnTimer(this);
}

} // namespace vcl
