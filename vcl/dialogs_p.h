// Private: the message boxes of the layer. Included only by vcl .cpp files.
#pragma once

#include <QMessageBox>
#include <QPointer>

class QShowEvent;

namespace vcl::detail {

// A message box centred over the window it interrupts, as Qt centres a dialog over its parent
// widget, and kept above it. AOver is not its parent widget: that window may go while the box is
// open (a timer's handler), and the box is not its child to delete.
class TMessageBox final : public QMessageBox {
public:
    TMessageBox(Icon AIcon, const QString& ATitle, const QString& AText, QWidget* AOver);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    QPointer<QWidget> FOver;
};

} // namespace vcl::detail
