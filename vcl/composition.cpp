// A syllable being composed as the focus moves goes into the field that showed it (see
// composition_p.h).
#include "vcl/composition_p.h"
#include "vcl/qtbridge_p.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QWidget>

#include <utility>

namespace vcl::detail {

bool TCompositionGuard::eventFilter(QObject* AWatched, QEvent* AEvent) {
    switch (AEvent->type()) {
    case QEvent::InputMethod:
        return GuardedResult(false, [&] {
            const auto* event = static_cast<const QInputMethodEvent*>(AEvent);
            return InputMethodEvent(AWatched, event->commitString(), event->preeditString());
        });
    case QEvent::FocusOut:
        Guarded([&] { FocusLost(AWatched); });
        return false;
    case QEvent::KeyPress:
        // A key the input method let through: the user typed on, and a repeat would come before it.
        if (!FRepeat.isEmpty() && AWatched->isWidgetType())
            FRepeat.clear();
        return false;
    default:
        return false;
    }
}

bool TCompositionGuard::InputMethodEvent(QObject* AWatched, const QString& ACommit, const QString& APreedit) {
    if (!FRepeat.isEmpty() && (!ACommit.isEmpty() || !APreedit.isEmpty())) {
        if (ACommit == FRepeat && APreedit.isEmpty()) {
            FRepeat.clear();
            return true;
        }
        FRepeat.clear();
    }
    if (!ACommit.isEmpty() && APreedit.isEmpty() && AWatched == FComposing && ACommit == FPreedit) {
        // The pre-edit went into its field whole, as Qt commits it when the focus moves; whether
        // the focus moves now is known when the field loses it, before this turn ends.
        FCommittedTo = AWatched;
        FCommitted = ACommit;
        ForgetCommittedLater();
    }
    if (!APreedit.isEmpty()) {
        FComposing = AWatched;
        FPreedit = APreedit;
    } else if (AWatched == FComposing) {
        FComposing = nullptr;
        FPreedit.clear();
    }
    return false;
}

// A grid keeps the focus while its cell editor composes: the grid loses it, the editor showed the
// pre-edit.
void TCompositionGuard::FocusLost(const QObject* AWatched) {
    const auto* lost = qobject_cast<const QWidget*>(AWatched);
    const auto* committed = qobject_cast<const QWidget*>(FCommittedTo.data());
    if (lost == nullptr || committed == nullptr || (lost != committed && !lost->isAncestorOf(committed)))
        return;
    FCommittedTo = nullptr;
    FRepeat = std::exchange(FCommitted, QString());
}

void TCompositionGuard::ForgetCommittedLater() {
    if (FForgetQueued)
        return;
    FForgetQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            Guarded([&] {
                FForgetQueued = false;
                FCommittedTo = nullptr;
                FCommitted.clear();
            });
        },
        Qt::QueuedConnection);
}

} // namespace vcl::detail
