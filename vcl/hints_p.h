// Private: the application's hint, followed from the pointer, the keyboard and the menus.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vcl::detail {

// Watches every widget of the application (an event filter on it) and sets Application->Hint to
// the long part of the hint of the control under the pointer or getting the keyboard (the nearest
// one up its parents that has a hint), or of the menu item that a menu highlights; "" when the
// pointer leaves the windows or a menu closes.
class THintTracker final : public QObject {
public:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void Entered(QWidget* AWidget);
    void Left(QWidget* AWidget);

    // A widget the pointer went back to from a child, which Qt does not tell of.
    QPointer<QWidget> FBackTo;
    bool FBackQueued = false;
};

} // namespace vcl::detail
