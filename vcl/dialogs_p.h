// Private: the message boxes and dialogs of the layer, for vcl .cpp files and the tests' hooks.
#pragma once

#include "vcl/forms.h"

#include <QMessageBox>
#include <QPointer>

#include <utility>
#include <vector>

class QAbstractButton;
class QDialog;
class QShowEvent;

namespace vcl::detail {

// A window of Qt's own that interrupts AOver (null for none): its window manager keeps it above
// AOver, and it shows in the middle of AOver (PlaceOver, once Qt has sized it, as it shows). AOver
// is not its parent widget: that window may go while the dialog is open (a timer's handler), and
// the dialog is not its child to delete.
void KeepAbove(QWidget* ADialog, QWidget* AOver);
void PlaceOver(QWidget* ADialog, const QWidget* AOver);

// Shows ADialog application-modal and runs a loop of ours until it finishes or a quit request is
// taken: true when it finished. The other windows are disabled meanwhile; APrevious (the window
// that was active, or null) is activated again afterwards, as the window it belongs to.
bool RunModal(QDialog& ADialog, QWidget* APrevious);

// A message box centred over the window it interrupts, as Qt centres a dialog over its parent
// widget, and kept above it (see KeepAbove).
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
