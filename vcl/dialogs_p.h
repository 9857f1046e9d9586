// Private: the message boxes of the layer, for vcl .cpp files and the tests' hooks.
#pragma once

#include "vcl/forms.h"

#include <QMessageBox>
#include <QPointer>

#include <utility>
#include <vector>

class QAbstractButton;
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

// A message box that MessageDlg or ShowMessage is showing, with the result of each button.
struct TOpenBox {
    QMessageBox* Box;
    std::vector<std::pair<QAbstractButton*, TModalResult>> Buttons;
};
// The boxes now open, innermost last; the tests' hooks read and press them.
std::vector<TOpenBox*>& OpenBoxes();

} // namespace vcl::detail
