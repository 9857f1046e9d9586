// The window of a form and its place on the screen: the widget with the menu bar and the client
// area, the window manager's frame, where a window first shows and how it stays on the screen,
// its flags and state.
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/forms_p.h"
#include "vcl/menus_p.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vcl {

namespace detail {

namespace {

// Frame margins of a framed top-level window before the window manager has said what they are:
// those of the last window it framed, else nothing (the window is corrected once framed).
QMargins& EstimatedFrame() {
    static QMargins margins;
    return margins;
}

bool HasFrame(const TCustomForm* AForm) {
    return AForm->BorderStyle() != bsNone;
}

} // namespace

// Where a window manager decides, activation arrives later as an event; without a display (Qt's
// offscreen platform) nothing else would decide, and the window is made active at once, as the
// platform's Show does, so that the focus is where it was put.
void BringToFront(QWidget* AWindow) {
    if (HasDisplay()) {
        AWindow->raise();
        AWindow->activateWindow();
    } else {
        AWindow->activateWindow();
        QApplication::setActiveWindow(AWindow);
    }
}

// The window of a form: the menu bar at its top (top-level forms with a menu), the client area
// below it. Embedded in another form, the same widget is a borderless child.
class TFormWindow final : public QWidget {
public:
    explicit TFormWindow(QWidget* AParent) : QWidget(AParent), Client(new QWidget(this)) {
        // No automatic fill: paintEvent paints the background, or leaves it to a parent of the same
        // colour.
        Client->setObjectName(QStringLiteral("client"));
    }

    QWidget* Client;
    QPointer<QMenuBar> Bar;

protected:
    // Qt paints a window's background before its contents, so a window has nothing to add. A form
    // embedded in a parent of the same colour leaves it to the parent, which has just painted it
    // there; one of a colour of its own paints it.
    void paintEvent(QPaintEvent* AEvent) override {
        if (isWindow())
            return;
        const QColor colour = palette().color(QPalette::Window);
        if (parentWidget() != nullptr && parentWidget()->palette().color(QPalette::Window) == colour)
            return;
        QPainter painter(this);
        painter.fillRect(AEvent->rect(), colour);
    }

public:
    // The bar as a plain object, to recognise its events while it is being destroyed (its menu
    // may delete it while it is still in this window).
    const QObject* BarKey = nullptr;
    QMargins Used;   // the frame margins that the client size was computed with
    QSize Requested; // the size last asked for; anything else came from outside
    bool MarginsReal = false;

    TCustomForm* Form() const { return dyn_cast<TCustomForm>(ControlOfWidget(this)); }

    int MenuHeight() const {
        if (Bar == nullptr || !isWindow() || Bar->parentWidget() != this || Bar->actions().isEmpty())
            return 0;
        const int h = Bar->heightForWidth(std::max(width(), 1));
        return h > 0 ? h : Bar->sizeHint().height();
    }

    void LayoutInside() {
        const int bar = MenuHeight();
        if (Bar != nullptr && Bar->parentWidget() == this) {
            Bar->setGeometry(0, 0, width(), bar);
            Bar->setVisible(bar > 0);
        }
        Client->setGeometry(0, bar, width(), std::max(height() - bar, 0));
    }

    // The window manager's frame, once it has framed the window; the estimate before that.
    QMargins FrameNow() {
        if (!isWindow())
            return {};
        if (const TCustomForm* form = Form(); form != nullptr && !HasFrame(form))
            return {};
        const QWindow* handle = windowHandle();
        if (handle != nullptr && handle->handle() != nullptr) {
            const QMargins m = handle->frameMargins();
            if (!m.isNull()) {
                MarginsReal = true;
                EstimatedFrame() = m;
                return m;
            }
        }
        return MarginsReal ? Used : EstimatedFrame();
    }

    // Maximised, minimised or full-screen: the window manager decides the window's geometry.
    // A hidden window's state is only what it will show in.
    bool SizedByManager() const {
        return isVisible() &&
               (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) != 0;
    }

    // Once the real frame is known the outer size stays what the form says and the client size
    // follows: the bounds were pushed with an estimate of the frame. Any later change of the frame
    // is the window manager's (maximising, going back to normal, another frame), and often comes
    // before the state it belongs to: the window keeps the geometry it was given and the form's
    // outer bounds follow the new frame. Pushing the form's bounds then would ask the window
    // manager for a size it chose itself, which it keeps as the window's normal size.
    void CheckFrame() {
        if (!isWindow())
            return;
        const QMargins m = FrameNow();
        if (m == Used) {
            FrameSettled = FrameSettled || MarginsReal; // the estimate was right
            return;
        }
        TCustomForm* form = Form();
        if (FrameSettled || SizedByManager()) {
            Used = m;
            FrameSettled = true;
            if (form != nullptr)
                FormBoundsFromWindow(form);
            return;
        }
        if (form != nullptr)
            TFormAccess::ApplyBounds(form);
    }

    // The form's outer bounds from the window as it is, with the frame Used.
    void FormBoundsFromWindow(TCustomForm* AForm) const {
        TControlAccess::SetBoundsFromPeer(AForm, pos().x(), pos().y(), width() + Used.left() + Used.right(),
                                          height() + Used.top() + Used.bottom());
    }

    // The bounds pushed last have met the real frame, or the window manager has sized the window
    // since: a change of the frame leaves the window's geometry alone.
    bool FrameSettled = false;

protected:
    void closeEvent(QCloseEvent* AEvent) override {
        // The close box and the window manager's close request run the close procedure, which
        // decides itself whether and how the window goes.
        AEvent->ignore();
        Guarded([this] {
            if (TCustomForm* form = Form())
                form->Close();
        });
    }

    void resizeEvent(QResizeEvent* AEvent) override {
        QWidget::resizeEvent(AEvent);
        Guarded([this] {
            LayoutInside();
            TCustomForm* form = Form();
            if (form == nullptr)
                return;
            if (isWindow()) {
                if (size() != Requested) {
                    Requested = size();
                    TControlAccess::SetBoundsFromPeer(form, form->Left(), form->Top(),
                                                      width() + Used.left() + Used.right(),
                                                      height() + Used.top() + Used.bottom());
                }
                CheckFrame();
            }
            form->Realign();
        });
    }

    void moveEvent(QMoveEvent* AEvent) override {
        QWidget::moveEvent(AEvent);
        Guarded([this] {
            CheckFrame();
            TCustomForm* form = Form();
            if (form == nullptr || !isWindow() || !isVisible() || !MarginsReal)
                return;
            const QPoint at = pos();
            if (at.x() != form->Left() || at.y() != form->Top())
                TControlAccess::SetBoundsFromPeer(form, at.x(), at.y(), form->Width(), form->Height());
        });
    }

    void showEvent(QShowEvent* AEvent) override {
        QWidget::showEvent(AEvent);
        Guarded([this] { CheckFrame(); });
    }

    bool event(QEvent* AEvent) override {
        switch (AEvent->type()) {
        case QEvent::ChildRemoved:
            if (static_cast<QChildEvent*>(AEvent)->child() == BarKey) {
                BarKey = nullptr;
                RelayoutSoon();
            }
            break;
        case QEvent::WindowActivate:
            Guarded([this] {
                CheckFrame();
                if (TCustomForm* form = Form())
                    form->OnActivate(form);
            });
            break;
        case QEvent::WindowDeactivate:
            Guarded([this] {
                if (TCustomForm* form = Form())
                    form->OnDeactivate(form);
            });
            break;
        case QEvent::WindowStateChange:
            // Maximised or restored through the window manager (its buttons, a double click on the
            // title): the form's state follows the window's.
            if (isWindow())
                Guarded([this] {
                    TCustomForm* form = Form();
                    if (form == nullptr)
                        return;
                    if (IconifiedAgainstFlags(form)) {
                        RestoreSoon();
                        return;
                    }
                    TFormAccess::WindowStateFromPeer(form, windowState());
                });
            break;
        default:
            break;
        }
        return QWidget::event(AEvent);
    }

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        // The menu bar's items change when menus are built or merged: its height may change.
        // The new layout is worked out a moment later, never inside the bar's own event (which
        // may come from its destructor).
        if (AWatched == BarKey) {
            switch (AEvent->type()) {
            case QEvent::ActionAdded:
            case QEvent::ActionRemoved:
            case QEvent::ActionChanged:
            case QEvent::LayoutRequest:
                RelayoutSoon();
                break;
            default:
                break;
            }
        }
        return false;
    }

    // Some window managers offer to minimise every window, whatever its frame asks for. A window
    // without a minimise box (a dialog, a modal view) that is minimised all the same would leave
    // its program waiting behind a window no one can bring back; it comes back at once.
    bool IconifiedAgainstFlags(const TCustomForm* AForm) const {
        return (windowState() & Qt::WindowMinimized) != 0 &&
               (windowFlags() & Qt::WindowMinimizeButtonHint) == 0 && AForm->WindowState() != wsMinimized;
    }

    void RestoreSoon() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Hidden meanwhile (a modal view whose loop ended), or back already.
                const TCustomForm* form = Form();
                if (!isVisible() || form == nullptr || !form->Visible() ||
                    (windowState() & Qt::WindowMinimized) == 0)
                    return;
                setWindowState(windowState() & ~Qt::WindowMinimized);
                show();
                BringToFront(this);
            },
            Qt::QueuedConnection);
    }

    void RelayoutSoon() {
        if (RelayoutPosted)
            return;
        RelayoutPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                RelayoutPosted = false;
                Guarded([this] { TFormAccess::MenuLayoutChanged(this); });
            },
            Qt::QueuedConnection);
    }

    bool RelayoutPosted = false;
};

TFormWindow* TFormAccess::Window(const TCustomForm* AForm) {
    return static_cast<TFormWindow*>(TControlAccess::Peer(AForm));
}

QWidget* InterruptedWindow(const QWidget* AExcept) {
    const auto showing = [AExcept](QWidget* AWindow) {
        return AWindow != nullptr && AWindow != AExcept && AWindow->isWindow() && AWindow->isVisible();
    };
    if (QWidget* active = QApplication::activeWindow(); showing(active))
        return active;
    // Where the window manager has activated nothing (yet): the modal window that is waiting, and
    // else the main window.
    if (const QWindow* modal = QGuiApplication::modalWindow())
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->windowHandle() == modal && showing(window))
                return window;
    if (Application != nullptr && Application->MainForm() != nullptr)
        if (QWidget* main = TFormAccess::Window(Application->MainForm()); showing(main))
            return main;
    return nullptr;
}

void SetTransientParent(QWidget* AWindow, const QWidget* AOver) {
    // Qt makes a parentless dialog transient for its hidden leader window, which no window manager
    // keeps it above: a click on the main window would put that over the dialog.
    AWindow->winId();
    if (QWindow* own = AWindow->windowHandle())
        own->setTransientParent(AOver != nullptr ? AOver->windowHandle() : nullptr);
}

void TFormAccess::ApplyBounds(TCustomForm* AForm) {
    AForm->PushBounds();
}

void TFormAccess::WindowStateFromPeer(TCustomForm* AForm, Qt::WindowStates AStates) {
    if ((AStates & Qt::WindowMinimized) != 0)
        AForm->FWindowState = wsMinimized;
    else if ((AStates & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
        AForm->FWindowState = wsMaximized;
    else
        AForm->FWindowState = wsNormal;
}

// The bar's height changed: the outer size stays, the client area takes what is left.
void TFormAccess::MenuLayoutChanged(TFormWindow* AWindow) {
    const int before = AWindow->Client->height();
    AWindow->LayoutInside();
    if (AWindow->Client->height() != before)
        if (TCustomForm* form = AWindow->Form())
            form->Realign();
}

void TFormAccess::AttachMenuBar(TCustomForm* AForm) {
    TFormWindow* window = Window(AForm);
    if (window == nullptr)
        return;
    QMenuBar* bar = nullptr;
    if (AForm->Menu() != nullptr && AForm->Parent() == nullptr)
        bar = MenuBarOf(AForm->Menu());
    if (window->Bar != bar)
        DetachMenuBar(AForm);
    if (bar != nullptr && window->Bar != bar) {
        window->Bar = bar;
        window->BarKey = bar;
        bar->setParent(window);
        bar->installEventFilter(window);
        bar->show();
    }
    window->LayoutInside();
}

// The menu bar belongs to its menu: it leaves the window before the window goes, so that deleting
// the window never deletes it.
void TFormAccess::DetachMenuBar(TCustomForm* AForm) {
    TFormWindow* window = Window(AForm);
    if (window == nullptr || window->Bar == nullptr)
        return;
    QMenuBar* bar = window->Bar;
    window->Bar = nullptr;
    window->BarKey = nullptr;
    bar->removeEventFilter(window);
    if (bar->parentWidget() == window) {
        bar->hide();
        bar->setParent(nullptr);
    }
    window->LayoutInside();
}

Qt::WindowFlags TFormAccess::WindowFlagsOf(const TCustomForm* AForm) {
    if (AForm->Parent() != nullptr)
        return Qt::Widget;
    const TBorderIcons icons = AForm->BorderIcons();
    Qt::WindowFlags flags;
    switch (AForm->BorderStyle()) {
    case bsNone:
        return Qt::Window | Qt::FramelessWindowHint;
    case bsDialog:
        flags = Qt::Dialog;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool;
        break;
    default:
        flags = Qt::Window;
        break;
    }
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.Contains(biSystemMenu)) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // A dialog frame and a tool window have no minimise or maximise box.
        const bool boxes = AForm->BorderStyle() == bsSingle || AForm->BorderStyle() == bsSizeable;
        if (boxes && icons.Contains(biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (boxes && icons.Contains(biMaximize))
            flags |= Qt::WindowMaximizeButtonHint;
        if (icons.Contains(biHelp) && !(boxes && (icons.Contains(biMinimize) || icons.Contains(biMaximize))))
            flags |= Qt::WindowContextHelpButtonHint;
    }
    return flags;
}

bool TFormAccess::Sizeable(const TCustomForm* AForm) {
    return AForm->BorderStyle() == bsSizeable || AForm->BorderStyle() == bsSizeToolWin;
}

// Re-applies the window flags; Qt hides a window whose flags change, so it is shown again.
void TFormAccess::ApplyWindowFlags(TCustomForm* AForm) {
    TFormWindow* window = Window(AForm);
    if (window == nullptr)
        return;
    const Qt::WindowFlags flags = WindowFlagsOf(AForm);
    if (window->windowFlags() == flags)
        return;
    const bool shown = window->isVisible();
    window->setWindowFlags(flags);
    AForm->PushBounds();
    if (shown)
        window->show();
}

void TFormAccess::NoteActive(TCustomForm* AForm, TWinControl* AControl) {
    if (AForm->FActiveControl == AControl || AControl == AForm || !AForm->ContainsControl(AControl))
        return;
    if (AForm->FActiveControl != nullptr)
        AForm->FActiveControl->RemoveFreeNotification(AForm);
    AForm->FActiveControl = AControl;
    AControl->FreeNotification(AForm);
}

} // namespace detail

using detail::TControlAccess;
using detail::TFormAccess;
using detail::TFormWindow;

namespace {
// A window whose frame would reach beyond the available area of its screen (a small screen, or a
// large scale factor) is moved, and shrunk where it is larger, until its whole frame lies inside;
// one that fits keeps its place. Where the window manager places it (APlaced false), only its size
// is kept within the area.
void KeepOnScreen(TCustomForm* AForm, const QWidget* AWindow, bool APlaced) {
    const QScreen* screen = QGuiApplication::screenAt(
        QPoint(AForm->Left() + AForm->Width() / 2, AForm->Top() + AForm->Height() / 2));
    if (screen == nullptr)
        screen = AWindow->screen();
    if (screen == nullptr)
        return;
    QRect area = screen->availableGeometry();
    // At a fractional scale factor (1.5) the window system rounds the client area's place and size
    // and the frame's to whole pixels each on its own, a pixel or two more than the logical sum.
    const qreal ratio = screen->devicePixelRatio();
    if (ratio != std::floor(ratio))
        area.adjust(2, 2, -2, -2);
    const int width = std::min(AForm->Width(), area.width());
    const int height = std::min(AForm->Height(), area.height());
    int left = AForm->Left();
    int top = AForm->Top();
    if (APlaced) {
        left = std::clamp(left, area.left(), area.left() + area.width() - width);
        top = std::clamp(top, area.top(), area.top() + area.height() - height);
    }
    if (left != AForm->Left() || top != AForm->Top() || width != AForm->Width() || height != AForm->Height())
        AForm->SetBounds(left, top, width, height);
}
} // namespace

// --- TCustomForm -------------------------------------------------------------------------------

void TCustomForm::CreatePeer(detail::TPeerParams& AParams) {
    auto* window = new TFormWindow(AParams.ParentWidget);
    AParams.Widget = window;
    AParams.ClientWidget = window->Client;
    // A window or a dialog (a dialog frame, or shown modally); embedded in another form, a pane.
    AParams.AccessibleRole = [](const TControl* AControl) {
        const auto* form = static_cast<const TCustomForm*>(AControl);
        if (form->Parent() != nullptr)
            return QAccessible::Pane;
        return form->BorderStyle() == bsDialog || form->Modal() ? QAccessible::Dialog : QAccessible::Window;
    };
}

void TCustomForm::InitPeer() {
    TFormWindow* window = TFormAccess::Window(this);
    window->setWindowFlags(TFormAccess::WindowFlagsOf(this));
    detail::SetWindowTitle(window, QString::fromStdString(Caption()));
    TFormAccess::AttachMenuBar(this);
    PushBounds();
}

void TCustomForm::TextChanged() {
    if (TFormWindow* window = TFormAccess::Window(this)) {
        detail::SetWindowTitle(window, QString::fromStdString(Caption()));
        window->setAccessibleName(QString::fromStdString(Caption()));
    }
}

TRect TCustomForm::ClientRect() const {
    if (Parent() != nullptr)
        return Rect(0, 0, Width(), Height());
    const TFormWindow* window = TFormAccess::Window(this);
    QMargins m;
    int bar = 0;
    if (window != nullptr && window->isWindow()) {
        m = window->Used;
        bar = window->MenuHeight();
    } else if (BorderStyle() != bsNone) {
        m = detail::EstimatedFrame();
    }
    // Without a window the menu bar is left out: making a bar only to measure it would lay it out in
    // a font nothing shows (and realise every item); making the window lays the client area out
    // again, bar included.
    return Rect(0, 0, std::max(Width() - m.left() - m.right(), 0),
                std::max(Height() - m.top() - m.bottom() - bar, 0));
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft != Left() || ATop != Top())
        FPlaced = true;
    // New bounds for a maximised window: the window returns to normal with them.
    TFormWindow* window = TFormAccess::Window(this);
    if (window != nullptr && window->isWindow() && window->SizedByManager() &&
        (window->windowState() & Qt::WindowMinimized) == 0 &&
        (ALeft != Left() || ATop != Top() || AWidth != Width() || AHeight != Height())) {
        FWindowState = wsNormal;
        window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::PushBounds() {
    TFormWindow* window = TFormAccess::Window(this);
    if (window == nullptr)
        return;
    if (!window->isWindow()) {
        window->setGeometry(Left(), Top(), std::max(Width(), 0), std::max(Height(), 0));
        window->LayoutInside();
        return;
    }
    if (window->SizedByManager()) {
        // Resizing or moving a maximised window would make Qt drop the state; the window manager
        // gives it its geometry, and the form's bounds follow from that.
        window->FormBoundsFromWindow(this);
        window->LayoutInside();
        Realign();
        return;
    }
    const QMargins m = window->FrameNow();
    window->Used = m;
    window->FrameSettled = window->MarginsReal;
    const QSize size(std::max(Width() - m.left() - m.right(), 0),
                     std::max(Height() - m.top() - m.bottom(), 0));
    window->Requested = size;
    if (TFormAccess::Sizeable(this)) {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(size);
    } else {
        window->setFixedSize(size);
    }
    if (FPlaced)
        window->move(Left(), Top());
    window->LayoutInside();
    Realign();
}

void TCustomForm::PushVisible() {
    TFormWindow* window = TFormAccess::Window(this);
    if (window == nullptr)
        return;
    if (!Visible()) {
        window->hide();
        return;
    }
    if (window->isWindow()) {
        if (!FPlaced) {
            // Positions other than the designed one are worked out when the window first shows.
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
            TCustomForm* over = nullptr;
            if (FPosition == poMainFormCenter && Application != nullptr && Application->MainForm() != this)
                over = Application->MainForm();
            if (FPosition == poOwnerFormCenter)
                over = dyn_cast<TCustomForm>(Owner());
            if (over != nullptr && !over->Visible())
                over = nullptr;
            switch (FPosition) {
            case poScreenCenter:
            case poDesktopCenter:
            case poMainFormCenter:
            case poOwnerFormCenter:
                if (over != nullptr)
                    SetBounds(over->Left() + (over->Width() - Width()) / 2,
                              over->Top() + (over->Height() - Height()) / 2, Width(), Height());
                else
                    SetBounds(area.left() + (area.width() - Width()) / 2,
                              area.top() + (area.height() - Height()) / 2, Width(), Height());
                break;
            case poDesigned:
                FPlaced = true;
                break;
            default:
                break;
            }
            if (FPlaced)
                window->move(Left(), Top());
        }
        if (FWindowState == wsNormal)
            KeepOnScreen(this, window, FPlaced);
        switch (FWindowState) {
        case wsMaximized:
            window->showMaximized();
            break;
        case wsMinimized:
            window->showMinimized();
            break;
        default:
            window->show();
            break;
        }
        // The window comes up with the focus on its active control, else the first in tab
        // order; Qt gives it once the window is active.
        TWinControl* first = FActiveControl != nullptr && FActiveControl->CanFocus()
                                 ? FActiveControl
                                 : detail::FirstFocusable(this);
        if (first != nullptr)
            FocusControl(first);
        detail::BringToFront(window);
    } else {
        window->show();
    }
}

void TCustomForm::Show() {
    TComponentRef<TCustomForm> alive(this);
    SetVisible(true);
    if (!alive)
        return;
    if (TFormWindow* window = TFormAccess::Window(this)) {
        if (window->isWindow())
            detail::BringToFront(window);
        else
            window->raise();
    }
}

void TCustomForm::SetParent(TWinControl* AParent) {
    if (AParent == Parent())
        return;
    TFormWindow* window = TFormAccess::Window(this);
    if (window != nullptr)
        TFormAccess::DetachMenuBar(this);
    TScrollingWinControl::SetParent(AParent);
    if (window == nullptr || TFormAccess::Window(this) == nullptr)
        return;
    // The same window widget moves between being a window and being a child of another form.
    QWidget* target = AParent != nullptr ? TControlAccess::ClientWidget(AParent) : nullptr;
    if (AParent != nullptr && target == nullptr) {
        TControlAccess::DestroyPeer(this);
        return;
    }
    const bool shown = Visible();
    window->hide();
    window->setParent(target, TFormAccess::WindowFlagsOf(this));
    window->Requested = QSize();
    TFormAccess::AttachMenuBar(this);
    PushBounds();
    if (shown)
        PushVisible();
    TControlAccess::UpdateTabChain(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle AStyle) {
    if (AStyle == FBorderStyle)
        return;
    FBorderStyle = AStyle;
    if (AStyle == bsNone || AStyle == bsDialog)
        SetAutoScroll(false);
    TFormAccess::ApplyWindowFlags(this);
}

void TCustomForm::SetBorderIcons(TBorderIcons AIcons) {
    if (AIcons == FBorderIcons)
        return;
    FBorderIcons = AIcons;
    TFormAccess::ApplyWindowFlags(this);
}

void TCustomForm::SetPosition(TPosition APosition) {
    FPosition = APosition;
    if (APosition != poDesigned)
        FPlaced = false;
}

void TCustomForm::SetWindowState(TWindowState AState) {
    if (AState == FWindowState)
        return;
    FWindowState = AState;
    TFormWindow* window = TFormAccess::Window(this);
    if (window == nullptr || !window->isWindow())
        return;
    if (!window->isVisible()) {
        // Kept for the next showing, which shows in the form's state.
        window->setWindowState(AState == wsMaximized   ? Qt::WindowMaximized
                               : AState == wsMinimized ? Qt::WindowMinimized
                                                       : Qt::WindowNoState);
        return;
    }
    switch (AState) {
    case wsMaximized:
        window->showMaximized();
        break;
    case wsMinimized:
        window->showMinimized();
        break;
    default:
        window->showNormal();
        break;
    }
}

bool TCustomForm::Active() const {
    const TFormWindow* window = TFormAccess::Window(this);
    return window != nullptr && window->isActiveWindow();
}

} // namespace vcl
