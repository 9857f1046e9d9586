/*
 * Drives forms from test code and reads back what their widgets show. A control is turned into its
 * Qt widget through TControlAccess::Peer, and input is delivered to a widget synchronously, so a
 * call returns only after the handlers it set off, including any modal loop they enter. Input
 * without a target does nothing, and the readers answer with null, empty, zero or false values
 * when there is no widget. Message boxes are found through detail::OpenBoxes, whose last entry
 * counts as the top one. Everything depends on the global Application and on Qt's current focus
 * and modal window, so calls belong on the GUI thread.
 */
#include "forms_testing.h"

#include "vcl/controls_p.h"
#include "vcl/dialogs_p.h"
#include "vcl/forms_p.h"
#include "vcl/menus_p.h"
#include "vcl/passwordedit_p.h"
#include "vcl/qtbridge_p.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

namespace vcl::testing {

using detail::TControlAccess;

void ResetApplication() {
    if (Application == nullptr)
        return;
    Application->DestroyComponents();
    Application->OnException.Clear();
    Application->OnHint.Clear();
    Application->SetHint(std::string());
    Application->SetTitle(TitleFromExeName(Application->ExeName()));
    // Last, so that work queued by the steps above, such as destroying the forms, is dropped too.
    detail::TAppPrivate::Current->Reset();
}

// Lives on the heap, so its address stays valid for the timer's callback.
struct TDeadline::TImpl {
    QTimer Timer;
    bool Expired = false;
};

// The timer is delivered by a running Qt event loop only. Code that blocks without a loop is not
// interrupted; the expiry comes once a loop runs again.
TDeadline::TDeadline(int AMilliseconds, std::function<void()> AOnExpired) : FImpl(std::make_unique<TImpl>()) {
    FImpl->Timer.setSingleShot(true);
    // The callback holds this pointer without owning it. That works because the timer is part of
    // the same object: destroying it removes the connection, so the callback cannot run
    // afterwards.
    TImpl* impl = FImpl.get();
    QObject::connect(&impl->Timer, &QTimer::timeout, [impl, AOnExpired = std::move(AOnExpired)] {
        // Set before the callback, so that Expired() already answers true inside it. Terminate
        // comes last, so a failure is recorded before the loops end.
        impl->Expired = true;
        detail::Guarded([&] { AOnExpired(); });
        if (Application != nullptr)
            Application->Terminate();
    });
    FImpl->Timer.start(AMilliseconds);
}

// Defined here because unique_ptr needs the complete TImpl to delete it. Destroying the deadline
// stops a timer that has not fired.
TDeadline::~TDeadline() = default;

bool TDeadline::Expired() const {
    return FImpl->Expired;
}

namespace {

// Prefers the focused widget, then the modal window, then the active one. The result is null when
// the application has none of them.
QWidget* KeyTarget() {
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Letters and digits have the same codes on both sides and pass through. The function keys are
// consecutive in both, so VK_F3 becomes Key_F1 + 2, which is Key_F3. Codes not listed become
// Key_unknown.
int QtKeyOf(int AVirtualKey) {
    if ((AVirtualKey >= 'A' && AVirtualKey <= 'Z') || (AVirtualKey >= '0' && AVirtualKey <= '9'))
        return AVirtualKey;
    if (AVirtualKey >= VK_F1 && AVirtualKey <= VK_F12)
        return Qt::Key_F1 + (AVirtualKey - VK_F1);
    switch (AVirtualKey) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return Qt::Key_unknown;
    }
}

// Gives the text a key event carries, which is what an edit field inserts. Ctrl or Alt gives none,
// so a shortcut types nothing. The letter A gives "a", or "A" with Shift; digits do not look at
// Shift, and keys such as the arrows have no text.
QString KeyText(int AQtKey, Qt::KeyboardModifiers AMods) {
    if ((AMods & (Qt::ControlModifier | Qt::AltModifier)) != 0)
        return {};
    if (AQtKey >= 'A' && AQtKey <= 'Z') {
        const QChar c(AQtKey);
        return (AMods & Qt::ShiftModifier) != 0 ? QString(c) : QString(c.toLower());
    }
    if (AQtKey >= '0' && AQtKey <= '9')
        return {QChar(AQtKey)};
    switch (AQtKey) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return {QChar(0x1B)};
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        return {};
    }
}

void Send(QWidget* ATarget, QEvent::Type AType, int AKey, Qt::KeyboardModifiers AMods, const QString& AText) {
    QKeyEvent event(AType, AKey, AMods, AText);
    QApplication::sendEvent(ATarget, &event);
}

} // namespace

void PressKey(TShortCut AKey) {
    QWidget* target = KeyTarget();
    if (target == nullptr)
        return;
    Qt::KeyboardModifiers mods;
    if ((AKey & scShift) != 0)
        mods |= Qt::ShiftModifier;
    if ((AKey & scCtrl) != 0)
        mods |= Qt::ControlModifier;
    if ((AKey & scAlt) != 0)
        mods |= Qt::AltModifier;
    // The mask keeps the low thirteen bits, the key code without the modifier flags. For example,
    // scCtrl with 'A' gives key A, the control modifier and empty text.
    const int key = QtKeyOf(AKey & 0x1FFF);
    const QString text = KeyText(key, mods);
    // The press may destroy its target, for instance when it closes a dialog. The guard then turns
    // null and the release is left out.
    QPointer<QWidget> guard(target);
    Send(target, QEvent::KeyPress, key, mods, text);
    if (guard != nullptr)
        Send(guard, QEvent::KeyRelease, key, mods, text);
}

// Sends one press and release per UTF-16 unit, with key code 0, so only the text counts. The
// target is looked up anew for each one, because a handler may move the focus between characters
// or even between press and release.
void TypeText(const std::string& AText) {
    const QString text = QString::fromStdString(AText);
    for (const QChar c : text) {
        QWidget* target = KeyTarget();
        if (target == nullptr)
            return;
        Send(target, QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        if (QWidget* again = KeyTarget())
            Send(again, QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    }
}

// Needs a focused widget and does not fall back to a window as PressKey does. Composing ends with
// an empty APreedit and the finished syllable in ACommit: Compose("", "한") inserts 한 and leaves
// nothing in composition.
void Compose(const std::string& APreedit, const std::string& ACommit) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        return;
    QInputMethodEvent event(QString::fromStdString(APreedit), {});
    event.setCommitString(QString::fromStdString(ACommit));
    QApplication::sendEvent(target, &event);
}

void RequestClose(TCustomForm* AForm) {
    QWidget* window = TControlAccess::Peer(AForm);
    if (window == nullptr)
        return;
    QCloseEvent event;
    // Sending the event does not hide the window by itself, as QWidget::close would do after
    // acceptance; what happens is left to the window's own close handling.
    QApplication::sendEvent(window, &event);
}

// A negative AItem clicks the control itself. Otherwise a list gets mouse events on that row,
// while a radio group's button is clicked through Qt's click() and the function ends there.
void Click(TControl* AControl, int AItem) {
    QWidget* w = TControlAccess::Peer(AControl);
    if (w == nullptr)
        return;
    QWidget* target = w;
    QPointF at(w->width() / 2.0, w->height() / 2.0);
    if (AItem >= 0) {
        if (auto* list = qobject_cast<QAbstractItemView*>(w)) {
            // A row is clicked where the list draws it, in the list's viewport.
            const QModelIndex row = list->model() != nullptr ? list->model()->index(AItem, 0) : QModelIndex();
            // A row outside the list is ignored without an error, so a test notices it only by the
            // missing effect.
            if (!row.isValid())
                return;
            // Scrolling comes first, because visualRect depends on the scroll position and the
            // centre of a row out of view would lie outside the viewport.
            list->scrollTo(row);
            target = list->viewport();
            at = list->visualRect(row).center();
        } else {
            // A radio button reacts to clicks on its mark and text only, wherever those are drawn.
            auto* group = w->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
            // AItem is matched with the button's id in the group. An unknown id or a disabled
            // button leads to no click.
            QAbstractButton* button = group != nullptr ? group->button(AItem) : nullptr;
            if (button != nullptr && button->isEnabled())
                button->click();
            return;
        }
    }
    // A check box or radio button reacts to clicks on its mark and its text only: the middle of its
    // mark, at the start of its line (its end, laid out right to left).
    if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
        // Takes the mark to be about as wide as the widget is high. In a widget 100 wide and 20
        // high the click goes to x = 10, or to x = 90 when laid out right to left.
        const qreal x = w->height() / 2.0;
        at.setX(w->layoutDirection() == Qt::RightToLeft ? w->width() - x : x);
    }
    const QPointF global = target->mapToGlobal(at);
    // Both the focus change and the press can run handlers that destroy the widget, so the guard
    // is tested after each.
    QPointer<QWidget> guard(target);
    // Qt gives a widget the focus on a click only for the window system's own mouse events.
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) != 0)
        w->setFocus(Qt::MouseFocusReason);
    if (guard == nullptr)
        return;
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (guard == nullptr)
        return;
    // Qt's button state describes the moment after the event: the left button is held in the press
    // and no button is held in the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(guard, &release);
}

TControl* FocusedControl() {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? detail::FindControl(focus) : nullptr;
}

TCustomForm* ModalForm() {
    return dyn_cast<TCustomForm>(detail::ControlOfWidget(QApplication::activeModalWidget()));
}

// The window test comes first, so a form gives its title. Check boxes and radio buttons are
// answered by the QAbstractButton case, and a widget of no listed class by its accessible name.
std::string PeerText(const TControl* AControl) {
    const QWidget* w = TControlAccess::Peer(AControl);
    if (w == nullptr)
        return {};
    if (w->isWindow())
        return w->windowTitle().toStdString();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return detail::LineEditText(edit).toStdString();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text().toStdString();
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title().toStdString();
    return w->accessibleName().toStdString();
}

TRect PeerBounds(const TControl* AControl) {
    const QWidget* w = TControlAccess::Peer(AControl);
    if (w == nullptr)
        return {};
    const QRect g = w->geometry();
    return Bounds(g.x(), g.y(), g.width(), g.height());
}

// Qt's answer includes the ancestors: a control on a hidden form is not visible, even if it was
// never hidden itself.
bool PeerVisible(const TControl* AControl) {
    const QWidget* w = TControlAccess::Peer(AControl);
    return w != nullptr && w->isVisible();
}

// Also false when a parent widget is disabled, since Qt passes that state down to its children.
bool PeerEnabled(const TControl* AControl) {
    const QWidget* w = TControlAccess::Peer(AControl);
    return w != nullptr && w->isEnabled();
}

std::string PeerToolTip(const TControl* AControl) {
    const QWidget* w = TControlAccess::Peer(AControl);
    return w != nullptr ? w->toolTip().toStdString() : std::string();
}

std::string PeerAccessibleName(const TControl* AControl) {
    const QWidget* w = TControlAccess::Peer(AControl);
    return w != nullptr ? w->accessibleName().toStdString() : std::string();
}

// qobject_cast gives null for a null pointer, so a missing widget and one that is no edit field
// both end as false.
bool PeerMasksText(const TControl* AControl) {
    const auto* edit = qobject_cast<const QLineEdit*>(TControlAccess::Peer(AControl));
    return edit != nullptr && edit->echoMode() == QLineEdit::Password;
}

// fontInfo describes the font Qt actually found, which may differ from the requested family when
// that one is not installed.
std::string PeerFontFamily(const TControl* AControl) {
    const QWidget* w = TControlAccess::Peer(AControl);
    return w != nullptr ? w->fontInfo().family().toStdString() : std::string();
}

int PeerFontPixelSize(const TControl* AControl) {
    const QWidget* w = TControlAccess::Peer(AControl);
    return w != nullptr ? w->fontInfo().pixelSize() : 0;
}

TWindowFrame PeerWindowFrame(const TCustomForm* AForm) {
    TWindowFrame frame;
    const QWidget* w = TControlAccess::Peer(AForm);
    if (w == nullptr)
        return frame;
    const Qt::WindowFlags flags = w->windowFlags();
    frame.IsWindow = w->isWindow();
    frame.Frameless = (flags & Qt::FramelessWindowHint) != 0;
    // The three boxes are reported only for a top-level window with a frame, whatever hints a
    // child or frameless widget carries.
    frame.CloseBox = frame.IsWindow && !frame.Frameless && (flags & Qt::WindowCloseButtonHint) != 0;
    frame.MinimizeBox = frame.IsWindow && !frame.Frameless && (flags & Qt::WindowMinimizeButtonHint) != 0;
    frame.MaximizeBox = frame.IsWindow && !frame.Frameless && (flags & Qt::WindowMaximizeButtonHint) != 0;
    // Equal minimum and maximum sizes leave no room for resizing; this does not depend on the
    // window flags.
    frame.FixedSize = w->minimumSize() == w->maximumSize();
    frame.ApplicationModal = w->windowModality() == Qt::ApplicationModal;
    return frame;
}

std::vector<std::string> MenuBarCaptions(TMainMenu* AMenu) {
    std::vector<std::string> captions;
    const QMenuBar* bar = detail::MenuBarOf(AMenu);
    if (bar == nullptr)
        return captions;
    for (const QAction* action : bar->actions())
        if (action->isVisible())
            captions.push_back(action->text().toStdString());
    return captions;
}

// An open box with an empty text looks the same as no box, so callers that use this to detect one
// need boxes with text.
std::string MessageBoxText() {
    if (detail::OpenBoxes().empty())
        return {};
    return detail::OpenBoxes().back()->Box->text().toStdString();
}

// Searches the top box only; a box beneath it is not considered even if it has a button for
// AResult.
bool PressMessageBoxButton(TModalResult AResult) {
    if (detail::OpenBoxes().empty())
        return false;
    for (const auto& [button, result] : detail::OpenBoxes().back()->Buttons) {
        if (result == AResult) {
            // The click runs its handlers at once and may close the box, so the function returns
            // without touching the button list again.
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace vcl::testing
