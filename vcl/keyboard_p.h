// Private: the keyboard of every window of ours, for the application object and tests.
#pragma once

#include "vcl/actnlist.h"

#include <QObject>
#include <QPointer>

class QEvent;
class QKeyEvent;
class QMenuBar;
class QWidget;

namespace vcl::detail {

// Watches every key press of the application (an event filter on it): a shortcut goes to the
// form's menu and action lists, Enter to the focused or default button, Escape to the cancel
// button. A menu bar that holds the keyboard after Alt gives it back where it was when a click
// lands elsewhere in its window, or when Qt hands it the focus again on reactivating the window.
class TKeyboard final : public QObject {
public:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    // The focus moved from AOld to ANow: where it was before a menu bar took the keyboard is
    // where the keyboard goes back to.
    void FocusMoved(QWidget* AOld, QWidget* ANow);

private:
    void PressedOutsideMenuBar(QWidget* ATarget);
    void GiveBackFromMenuBar(QMenuBar* ABar);
    static bool HandleKey(QWidget* AWidget, const QKeyEvent& AEvent);

    QPointer<QWidget> FBeforeMenuBar;
    bool FMenuBarReactivated = false;
};

// The shortcut of a key press, or 0 for a key that cannot be one (a modifier on its own).
TShortCut ShortCutFromKeyEvent(const QKeyEvent& AEvent);

} // namespace vcl::detail
