// Private: a syllable being composed goes into one field, also when a click moves the focus.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace vcl::detail {

// Watches the input method's events to every widget of the application (an event filter on it).
//
// When the focus moves while a field shows a pre-edit, Qt commits it to that field itself: its
// input-method plugin sends the pre-edit it last showed, then resets the input method. ibus's Hangul
// engine answers the reset by committing the same syllable again, and that commit arrives after the
// focus moved: in the field now focused. (A key that moves the focus, such as Tab, reaches the
// engine first, which commits the syllable while the field still has the focus; Qt then has
// nothing to commit.) So a pre-edit committed to its field in the same turn of the loop as the
// field loses the focus is remembered, and the input method's next commit is dropped when it is
// that text and nothing else came in between: no pre-edit, no other commit, no key.
class TCompositionGuard final : public QObject {
public:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    bool InputMethodEvent(QObject* AWatched, const QString& ACommit, const QString& APreedit);
    void FocusLost(const QObject* AWatched);
    void ForgetCommittedLater();

    QPointer<QObject> FComposing; // the widget that shows a pre-edit, and which
    QString FPreedit;
    QPointer<QObject> FCommittedTo; // a pre-edit went whole into this widget in this turn of the loop
    QString FCommitted;
    QString FRepeat; // committed as the focus moved: the input method's repeat of it is dropped
    bool FForgetQueued = false;
};

} // namespace vcl::detail
