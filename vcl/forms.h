// Forms (top-level windows, modal dialogs, forms embedded in others; forms.cpp and
// forms_window.cpp) and the application object with its message loop (application.cpp).
#pragma once

#include "vcl/controls.h"
#include "vcl/menus.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace vcl {

class TMainMenu;
class TCustomForm;
class TApplication;

namespace detail {
class TFormAccess;  // forms_p.h: the Qt side's way into a form
struct TAppPrivate; // forms_p.h, application.cpp: the application's Qt objects and loop state
} // namespace detail

// A form's result when it ends modally. Any non-zero value ends the modal loop.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;
// The identifiers a description may write for a modal result ("mrOk").
const TIdentMap& ModalResultIdents();

enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
VCL_ENUM(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")

enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
VCL_ENUM(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
using TBorderIcons = TSet<TBorderIcon>;

enum TPosition : std::uint8_t {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
VCL_ENUM(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
         "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")

enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
VCL_ENUM(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")

enum TFormStyle : std::uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
VCL_ENUM(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")

// A windowed control that may scroll its contents (a scroll box does; a form keeps AutoScroll as a
// property only).
class TScrollingWinControl : public TWinControl {
    VCL_CLASS(TScrollingWinControl, TWinControl)
public:
    explicit TScrollingWinControl(TComponent* AOwner);
    [[nodiscard]] bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool AAutoScroll) {
        FAutoScroll = AAutoScroll;
        AutoScrollChanged();
    }

protected:
    virtual void AutoScrollChanged() {}

private:
    bool FAutoScroll = true;
};

// A container whose controls sit on an area that may be larger than the box, which scrolls it.
// With AutoScroll (the default) the area reaches as far as the controls placed on it do, and
// scroll bars show where it is larger than the box; without, nothing scrolls. Aligned controls
// fill the visible part. The controls keep their positions on the area however it is scrolled, and
// a control that gets the keyboard is scrolled into view.
class TScrollBox : public TScrollingWinControl {
    VCL_CLASS(TScrollBox, TScrollingWinControl)
public:
    explicit TScrollBox(TComponent* AOwner);

    // bsSingle (the default): a sunken frame; bsNone: none. Another style raises EPropertyError.
    [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AStyle);
    // The visible part of the area.
    [[nodiscard]] TRect ClientRect() const override;
    // How far the controls placed on the area reach, right and down.
    [[nodiscard]] TPoint Range() const { return FRange; }
    // How far the area is scrolled, right and down.
    [[nodiscard]] TPoint ScrollPosition() const;
    // Scrolls AControl (on the area, at any depth) into view.
    void ScrollInView(TControl* AControl);

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void AutoScrollChanged() override;

private:
    void UpdateRange();

    TFormBorderStyle FBorderStyle = bsSingle;
    TPoint FRange;
};

// A key pressed: its virtual key code, which a handler sets to 0 to take the key, and the
// modifiers held with it.
using TKeyEvent = TEvent<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;

class TCustomForm : public TScrollingWinControl {
    VCL_CLASS(TCustomForm, TScrollingWinControl)
public:
    // Created hidden. AOwner (may be null) owns the form.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Visible, raised above other windows and activated.
    void Show();
    // Shows the form modally: the other windows are disabled and a nested message loop runs
    // until ModalResult is non-zero or a quit request is taken (then the result is mrCancel).
    // Hides the form, enables the others again and returns the result. May be nested. A form
    // destroyed inside its loop ends it with mrCancel.
    TModalResult ShowModal();
    // The close procedure: close query, OnClose, then what the close action says.
    void Close();
    // Asks OnCloseQuery whether the form may close.
    virtual bool CloseQuery();
    // Destroys the form once the events being handled now are done. A modal form's loop ends
    // first (with mrCancel unless a result was set already), and the form goes once it is hidden.
    void Release();

    [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
    // Setting a non-zero result ends ShowModal (after the close query and OnClose agree).
    void SetModalResult(TModalResult AResult);
    // The form is being shown by ShowModal.
    [[nodiscard]] bool Modal() const { return FModalLevel > 0; }

    [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AStyle);
    [[nodiscard]] TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons AIcons);
    [[nodiscard]] TPosition Position() const { return FPosition; }
    void SetPosition(TPosition APosition);
    [[nodiscard]] TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState AState);
    [[nodiscard]] TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle AStyle) { FFormStyle = AStyle; }
    [[nodiscard]] bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool AKeyPreview) { FKeyPreview = AKeyPreview; }
    // Kept for descriptions; OnCreate always runs once the description has been read.
    [[nodiscard]] bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool AOldCreateOrder) { FOldCreateOrder = AOldCreateOrder; }

    // The main menu the window shows at its top (top-level forms only). Not owned: the form is
    // told when it goes.
    [[nodiscard]] TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* AMenu);

    // The control that has (or gets, when the form is activated) the focus. Not owned.
    [[nodiscard]] TWinControl* ActiveControl() const { return FActiveControl; }
    // EInvalidOperation when AControl cannot take the focus now (hidden, disabled, elsewhere).
    void SetActiveControl(TWinControl* AControl);
    // Makes AControl the active control and gives it the focus.
    void FocusControl(TWinControl* AControl);
    // AControl (or the control holding it) is going: it stops being the active control. With
    // ARemoving the focus is not moved elsewhere.
    void DefocusControl(TWinControl* AControl, bool ARemoving);
    // Focuses the active control, else the first control in focus order, else the form.
    void SetFocus() override;
    // The form's window is the active window.
    [[nodiscard]] bool Active() const;

    // A form given a parent becomes a borderless child window of it; cleared, a window again.
    void SetParent(TWinControl* AParent) override;
    void SetVisible(bool AVisible) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    [[nodiscard]] TRect ClientRect() const override;

    // Design metrics of the description: bounds are scaled when the screen's density differs
    // from PixelsPerInch and Scaled is true.
    [[nodiscard]] int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int APixelsPerInch) { FPixelsPerInch = APixelsPerInch; }
    [[nodiscard]] int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int ATextHeight) { FTextHeight = ATextHeight; }
    [[nodiscard]] bool Scaled() const { return FScaled; }
    void SetScaled(bool AScaled) { FScaled = AScaled; }

    // Dispatches a shortcut key: to the main menu, then to every action list the form owns.
    // True when something took it.
    virtual bool IsShortCut(TShortCut AShortCut);

    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // With KeyPreview, sees every key pressed in the window before the focused control does, once
    // the shortcuts have had their turn; a key set to 0 goes no further (not to the control, nor
    // to the default or cancel button).
    TKeyEvent OnKeyDown;

protected:
    virtual void DoClose(TCloseAction& AAction);
    virtual void DoShow();
    virtual void DoHide();
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void TextChanged() override;
    void PushBounds() override;
    void PushVisible() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class detail::TFormAccess; // window events, activation and the menu bar

    TModalResult FModalResult = mrNone;
    int FModalLevel = 0;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    bool FKeyPreview = false;
    bool FOldCreateOrder = false;
    bool FPlaced = false; // the window has been given its position once
    TMainMenu* FMenu = nullptr;
    TWinControl* FActiveControl = nullptr;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FScaled = true;
    bool FReleasing = false;
};

class TForm : public TCustomForm {
    VCL_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner);
};

using TExceptionEvent = TEvent<void(TObject* Sender, const Exception& E)>;

// The one application object, over one Qt application.
class TApplication : public TComponent {
    VCL_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // The platform's start-up hook. From here on SIGTERM, SIGHUP and SIGINT start the main form's
    // close procedure from the message loop, as its close box does (before there is a main form to
    // show, the program ends); a second one while that is still being answered ends the process at
    // once with exit code 1. A session manager's request to save before a log-out asks the main
    // form and the forms embedded in it (OnCloseQuery), where it lets the program ask the user, and
    // a refusal cancels the log-out; its request to end is a quit request.
    void Initialize();
    // Creates a form of AFormClass owned by the application (the application owns the result);
    // the first form created this way becomes MainForm. AFormClass must derive from TCustomForm.
    TCustomForm* CreateForm(TClass AFormClass);
    template <class T>
    T* CreateForm() {
        return static_cast<T*>(CreateForm(classid<T>()));
    }
    // Shows MainForm, then handles messages until a quit request is taken. Returns at once when
    // one was taken already; a pending one is taken in turn, and MainForm is then not shown.
    void Run();
    // Posts a quit request and returns at once. The loop that takes it ends: Run, or a modal
    // loop, which ends with mrCancel (Run then ends at once as well).
    void Terminate();
    // A quit request has been taken.
    [[nodiscard]] bool Terminated() const;
    // Handles the messages waiting in the queue, then returns.
    void ProcessMessages();
    // Queues AWork for the message loop; it runs guarded, in the order posted.
    void Post(std::function<void()> AWork);

    // Not owned; cleared when the form goes.
    [[nodiscard]] TCustomForm* MainForm() const { return FMainForm; }

    // The program's title; by default derived from the program file's name.
    [[nodiscard]] const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& ATitle) { FTitle = ATitle; }
    [[nodiscard]] const std::string& ExeName() const { return FExeName; }

    // Reports an exception that reached the message loop: OnException when assigned, otherwise
    // ShowException. The loop goes on. Never throws.
    void HandleException(const std::exception& AException) noexcept;
    void HandleException(const std::exception_ptr& AException) noexcept;
    // An error box where there is a display (modal), and always the message on standard error.
    void ShowException(const std::exception& AException) noexcept;
    TExceptionEvent OnException;

    // The long part of the hint of the control or menu item under the pointer, or of the control
    // that got the keyboard ("" for none; a control without a hint has its parent's). Setting it
    // runs OnHint where assigned; otherwise the status bars with AutoHint of the active form, then
    // of the main form, show it (see TStatusBar).
    [[nodiscard]] const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& AHint);
    TNotifyEvent OnHint;

    // The nesting depth of modal loops now running.
    [[nodiscard]] int ModalLevel() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TCustomForm; // ShowModal runs its loop on the application's loop state

    TCustomForm* FMainForm = nullptr;
    std::string FTitle;
    std::string FHint;
    std::string FExeName;
    std::unique_ptr<detail::TAppPrivate> FPrivate;
};

// The application object, created by InitPlatform and destroyed by DonePlatform.
extern TApplication* Application;

// The application title rule: the file name without its folder, cut before the first '.', and
// every character after the first in lower case ("C:\\APPS\\ORDERS.EXE" gives "Orders").
std::string TitleFromExeName(const std::string& AExeName);

// Reports an exception that escaped start-up, like ShowException (an error box that waits for the
// user where there is a display, and standard error). The caller then ends the process with 1.
void ShowLastChanceException(const std::exception_ptr& AException) noexcept;

} // namespace vcl
