// Hooks for in-process tests: drive windows the way a person or the window manager would, and
// read back what they show, without a test speaking Qt. They live in the tests' own library
// (appshell_test_support), which no program links and nothing installs.
#pragma once

#include "vcl/forms.h"
#include "vcl/menus.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl::testing {

// Forgets a quit request (pending or taken) and queued work, destroys the forms the application
// owns and restores the title and OnException, so that the next test starts afresh.
void ResetApplication();

// Calls AOnExpired and then posts a quit request if it is still armed after AMilliseconds of
// running loops: a test that enters a loop arms one so that a hang becomes a failure.
class TDeadline {
public:
    TDeadline(int AMilliseconds, std::function<void()> AOnExpired);
    ~TDeadline();
    TDeadline(const TDeadline&) = delete;
    TDeadline& operator=(const TDeadline&) = delete;
    [[nodiscard]] bool Expired() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// A key press and release (a shortcut: key code with scShift/scCtrl/scAlt) sent where a real one
// would go: the focused widget of the active window, else the active window.
void PressKey(TShortCut AKey);
// Types AText (UTF-8) into the focused widget.
void TypeText(const std::string& AText);
// What an input method sends to the focused widget while it composes: APreedit is the syllable being
// composed, shown at the caret; ACommit (UTF-8, may be empty) is handed over into the text first.
void Compose(const std::string& APreedit, const std::string& ACommit = "");
// The window manager's close request (the close box, Alt+F4) for AForm's window.
void RequestClose(TCustomForm* AForm);
// A mouse click in the middle of AControl's widget (a check box's or radio button's: of its mark);
// for a radio group on button AItem, for a list box (either kind) on row AItem.
void Click(TControl* AControl, int AItem = -1);

// The control whose widget has the keyboard focus, or null.
TControl* FocusedControl();
// The form whose window is the active modal window, or null.
TCustomForm* ModalForm();
// What the peer shows: a window's title, an edit field's text, a button's or label's caption.
std::string PeerText(const TControl* AControl);
// The peer's geometry relative to its parent's client area (a window: its client area on the
// screen); an empty rectangle when it has none.
TRect PeerBounds(const TControl* AControl);
bool PeerVisible(const TControl* AControl);
bool PeerEnabled(const TControl* AControl);
// The tool tip the peer shows ("" for none) and its accessible name.
std::string PeerToolTip(const TControl* AControl);
std::string PeerAccessibleName(const TControl* AControl);
// An edit field masks its text.
bool PeerMasksText(const TControl* AControl);
// The family of the font the peer draws with.
std::string PeerFontFamily(const TControl* AControl);
int PeerFontPixelSize(const TControl* AControl);

// What the window manager is asked to give a form's window.
struct TWindowFrame {
    bool IsWindow = false; // a top-level window, not a child of another form
    bool Frameless = false;
    bool CloseBox = false;
    bool MinimizeBox = false;
    bool MaximizeBox = false;
    bool FixedSize = false;
    bool ApplicationModal = false;
};
TWindowFrame PeerWindowFrame(const TCustomForm* AForm);

// The captions of the visible items of AMenu's menu bar (with whatever is merged into it), as the
// bar shows them.
std::vector<std::string> MenuBarCaptions(TMainMenu* AMenu);

// The text of the message box on top, or "" when none is open.
std::string MessageBoxText();
// Presses the button of the open message box that gives AResult; false when there is none.
bool PressMessageBoxButton(TModalResult AResult);

} // namespace vcl::testing
