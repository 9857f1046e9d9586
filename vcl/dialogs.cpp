#include "vcl/dialogs.h"

#include "vcl/dialogs_p.h"
#include "vcl/forms_p.h"
#include "vcl/qtbridge_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <utility>
#include <vector>

namespace vcl {

namespace detail {

void KeepAbove(QWidget* ADialog, QWidget* AOver) {
    if (AOver != nullptr && AOver->windowHandle() != nullptr)
        SetTransientParent(ADialog, AOver);
}

void PlaceOver(QWidget* ADialog, const QWidget* AOver) {
    if (AOver == nullptr || !AOver->isVisible())
        return;
    // Client area over client area: the two frames are the window manager's alike. The geometry is
    // the client area's (a position, where the frame is known, is the frame's).
    QPoint at = AOver->mapToGlobal(AOver->rect().center()) - ADialog->rect().center();
    if (const QScreen* screen = AOver->screen()) {
        const QRect desk = screen->availableGeometry();
        at.setX(std::clamp(at.x(), desk.left(), std::max(desk.left(), desk.right() + 1 - ADialog->width())));
        at.setY(std::clamp(at.y(), desk.top(), std::max(desk.top(), desk.bottom() + 1 - ADialog->height())));
    }
    ADialog->setGeometry(QRect(at, ADialog->size()));
}

bool RunModal(QDialog& ADialog, QWidget* APrevious) {
    // That window may go while the dialog is open.
    const QPointer<QWidget> previous(APrevious);
    ADialog.setWindowModality(Qt::ApplicationModal);
    bool done = false;
    QObject::connect(&ADialog, &QDialog::finished, &ADialog, [&done] {
        done = true;
        TAppPrivate::WakeLoops();
    });
    ADialog.show();
    TAppPrivate& app = *TAppPrivate::Current;
    ++app.ModalLevel;
    struct TLevel {
        TAppPrivate& App;
        ~TLevel() { --App.ModalLevel; }
    } level{app};
    while (!done && !app.Terminated)
        app.RunLoopOnce();
    ADialog.hide();
    if (previous != nullptr && previous->isVisible())
        BringToFront(previous);
    return done;
}

TMessageBox::TMessageBox(Icon AIcon, const QString& ATitle, const QString& AText, QWidget* AOver)
    : QMessageBox(AIcon, ATitle, AText, QMessageBox::NoButton), FOver(AOver) {
    // Its window manager keeps it above that window, too.
    KeepAbove(this, AOver);
}

// Qt has sized the box and placed it in the middle of the screen by now, and maps it after.
void TMessageBox::showEvent(QShowEvent* AEvent) {
    QMessageBox::showEvent(AEvent);
    if (AEvent->spontaneous())
        return;
    Guarded([this] { PlaceOver(this, FOver); });
}

// The boxes now open, innermost last.
std::vector<TOpenBox*>& OpenBoxes() {
    // Only RunBox enters boxes here; the error box of forms.cpp is not listed.
    static std::vector<TOpenBox*> boxes;
    return boxes;
}

} // namespace detail

namespace {

using detail::OpenBoxes;
using detail::TOpenBox;

struct TBoxButton {
    TMsgDlgBtn Button;
    const char* Text;
    TModalResult Result;
    QMessageBox::ButtonRole Role;
};

// The order matters: RunBox adds buttons in it, and takes the first Yes or OK found as the
// default.
constexpr TBoxButton BoxButtons[] = {
    {mbYes, "예", mrYes, QMessageBox::YesRole},
    {mbNo, "아니요", mrNo, QMessageBox::NoRole},
    {mbOK, "확인", mrOk, QMessageBox::AcceptRole},
    {mbCancel, "취소", mrCancel, QMessageBox::RejectRole},
    {mbAbort, "중단", mrAbort, QMessageBox::RejectRole},
    {mbRetry, "재시도", mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, "무시", mrIgnore, QMessageBox::AcceptRole},
    {mbAll, "모두", mrAll, QMessageBox::YesRole},
    {mbNoToAll, "모두 아니요", mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, "모두 예", mrYesToAll, QMessageBox::YesRole},
    {mbHelp, "도움말", mrNone, QMessageBox::HelpRole},
};

QString TitleOf(TMsgDlgType AType) {
    switch (AType) {
    case mtWarning:
        return QStringLiteral("경고");
    case mtError:
        return QStringLiteral("오류");
    case mtInformation:
        return QStringLiteral("정보");
    case mtConfirmation:
        return QStringLiteral("확인");
    default:
        // MessageDlg calls this before RunBox has checked Application, so null must be handled
        // here.
        return QString::fromStdString(Application != nullptr ? Application->Title() : std::string());
    }
}

QMessageBox::Icon IconOf(TMsgDlgType AType) {
    switch (AType) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

int RunBox(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons, const QString& ATitle) {
    if (qApp == nullptr || Application == nullptr)
        throw EInvalidOperation("No application object");
    if (AButtons == TMsgDlgButtons{})
        AButtons << mbOK;
    // The box belongs to the window it interrupts, which gets the activation back when the box
    // goes; some window managers (and the offscreen platform) leave nothing active otherwise.
    QPointer<QWidget> previous = detail::InterruptedWindow();
    detail::TMessageBox box(IconOf(AType), ATitle, QString::fromStdString(AText), previous);
    box.setTextFormat(Qt::PlainText);
    TOpenBox open{&box, {}};
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* escapeButton = nullptr;
    for (const TBoxButton& button : BoxButtons) {
        if (!AButtons.Contains(button.Button))
            continue;
        QPushButton* b = box.addButton(QString::fromUtf8(button.Text), button.Role);
        open.Buttons.emplace_back(b, button.Result);
        if (defaultButton == nullptr && (button.Result == mrOk || button.Result == mrYes))
            defaultButton = b;
        if (button.Result == mrCancel || (button.Result == mrNo && escapeButton == nullptr))
            escapeButton = b;
    }
    if (defaultButton == nullptr)
        defaultButton = open.Buttons.front().first;
    if (escapeButton == nullptr && open.Buttons.size() == 1)
        escapeButton = open.Buttons.front().first;
    box.setDefaultButton(static_cast<QPushButton*>(defaultButton));
    if (escapeButton != nullptr)
        box.setEscapeButton(escapeButton);
    OpenBoxes().push_back(&open);
    struct TPop {
        ~TPop() { OpenBoxes().pop_back(); }
    } pop;
    const bool done = detail::RunModal(box, previous);
    if (!done)
        return mrCancel;
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : open.Buttons)
        if (button == clicked)
            return result;
    return mrCancel;
}

} // namespace

int MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons, int /*AHelpContext*/) {
    return RunBox(AText, AType, AButtons, TitleOf(AType));
}

void ShowMessage(const std::string& AText) {
    RunBox(AText, mtCustom, TMsgDlgButtons{mbOK},
           QString::fromStdString(Application != nullptr ? Application->Title() : std::string()));
}

} // namespace vcl
