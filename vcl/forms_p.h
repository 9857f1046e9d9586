// Private: the Qt side of forms (forms.cpp, forms_window.cpp) and of the application object
// (application.cpp), for vcl .cpp files.
#pragma once

#include "vcl/forms.h"

#include <QEvent>
#include <Qt>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class QString;
class QWidget;

namespace vcl::detail {

class TFormWindow;       // forms_window.cpp: the window widget of a form
class TAppObject;        // application.cpp: posted work, quit requests, focus tracking
class TKeyboard;         // keyboard_p.h: the key handling of every window
class THintTracker;      // hints_p.h: the application's hint from the pointer, keyboard and menus
class TCompositionGuard; // composition_p.h: a syllable being composed as the focus moves

// The Qt side's way into a form.
class TFormAccess {
public:
    static TFormWindow* Window(const TCustomForm* AForm);
    static void ApplyBounds(TCustomForm* AForm);
    // The window manager changed the window's state: the form's WindowState follows, nothing is pushed.
    static void WindowStateFromPeer(TCustomForm* AForm, Qt::WindowStates AStates);
    static void MenuLayoutChanged(TFormWindow* AWindow);
    // Puts the menu bar of the form's menu at the top of its window (top-level forms only).
    static void AttachMenuBar(TCustomForm* AForm);
    static void DetachMenuBar(TCustomForm* AForm);
    static Qt::WindowFlags WindowFlagsOf(const TCustomForm* AForm);
    static bool Sizeable(const TCustomForm* AForm);
    static void ApplyWindowFlags(TCustomForm* AForm);
    // AControl got the focus: it becomes AForm's active control without being focused again.
    static void NoteActive(TCustomForm* AForm, TWinControl* AControl);
};

// The application's loop state.
struct TAppPrivate {
    TAppPrivate();
    ~TAppPrivate();
    TAppPrivate(const TAppPrivate&) = delete;
    TAppPrivate& operator=(const TAppPrivate&) = delete;

    // Runs one turn of a loop: until WakeLoops. The caller checks its own condition around it.
    void RunLoopOnce();
    // Quit requests and posted work share one queue, in posting order.
    void PostQuit();
    void Post(std::function<void()> AWork);
    void PostWake();
    void RunOne();
    void StartTurn();
    // Forgets quit requests and work still queued, and a quit request already taken.
    void Reset();
    // Ends the current turn of every loop of ours, so that each looks at its condition again.
    static void WakeLoops();

    static TAppPrivate* Current;

    std::unique_ptr<TAppObject> Object;
    std::unique_ptr<TKeyboard> Keyboard;
    std::unique_ptr<THintTracker> Hints;
    std::unique_ptr<TCompositionGuard> Composition;
    std::vector<QEventLoop*> Loops;
    std::deque<std::function<void()>> Queue;
    int WakesQueued = 0;
    bool Rechecking = false; // the loops were told to look at their conditions
    bool Terminated = false;
    int QuitsQueued = 0; // quit requests posted and not taken yet
    int ModalLevel = 0;
};

// The control that gets the focus when the window of AParent's form comes up without an active
// control: the first in tab order, depth first, that can take it (or whose inner widgets can).
TWinControl* FirstFocusable(const TWinControl* AParent);

// A display a person can see: an error box is shown there. Qt's offscreen platform is none.
bool HasDisplay();
// Raises and activates a top-level window.
void BringToFront(QWidget* AWindow);
// The window that a modal window shown now interrupts: the active window, else the innermost modal
// window showing, else the application's main form; never AExcept, and null when none shows.
QWidget* InterruptedWindow(const QWidget* AExcept = nullptr);
// Makes AOver (may be null: none) the window that AWindow, a top-level window, belongs to: window
// managers and compositors keep it above that window (on X11, its WM_TRANSIENT_FOR).
void SetTransientParent(QWidget* AWindow, const QWidget* AOver);
// Gives a window its title. On X11 Qt also sends the title through Xlib, and Xlib keeps a record
// of every request it sent until its next round trip to the server, which a program on Qt's XCB
// connection may not make for tens of thousands of requests: every caption change left some 32
// bytes behind. After every 64 titles this makes the round trip (one, not one per title), so that
// Xlib checks its requests and frees the records.
void SetWindowTitle(QWidget* AWindow, const QString& ATitle);

} // namespace vcl::detail
