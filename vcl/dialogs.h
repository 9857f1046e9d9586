// Message boxes, the common dialogs to open and save files, and input queries.
#pragma once

#include "vcl/forms.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vcl {

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
VCL_ENUM(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom")

enum TMsgDlgBtn : std::uint8_t {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
VCL_ENUM(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll",
         "mbNoToAll", "mbYesToAll", "mbHelp")
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows AText (UTF-8) in a modal box with the given buttons (Korean texts) and returns the modal
// result of the button pressed (mrOk, mrCancel, ...). Closing the box, or a quit request taken
// while it is open, gives mrCancel. The other windows are disabled meanwhile.
int MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons, int AHelpContext = 0);
// A box with the application's title and one "확인" button.
void ShowMessage(const std::string& AText);

enum TOpenOption : std::uint8_t {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden
};
VCL_ENUM(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
         "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist",
         "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton",
         "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify",
         "ofEnableSizing", "ofDontAddToRecent", "ofForceShowHidden")
using TOpenOptions = TSet<TOpenOption>;

// A dialog that the system draws (its texts are Qt's, in Korean), shown by Execute over the
// active form and modal to the application.
class TCommonDialog : public TComponent {
    VCL_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner);

    // Shows the dialog and waits for the answer: true when the person chose, false when they
    // cancelled or a quit request was taken meanwhile. The other windows are disabled meanwhile.
    // The dialog may be destroyed while it is open (its owner form goes): Execute then gives false
    // and touches nothing of it, OnClose neither.
    virtual bool Execute() = 0;

    // Just before the dialog shows, and once it has gone.
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
};

// The dialog to choose a file to open (TSaveDialog: to save to).
//
// Filter lists the choices of file types in the platform's form, a description and its patterns
// for each, separated by '|': "텍스트 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*" ("*.*" is every file,
// ';' separates patterns). FilterIndex is the chosen one, from 1. The dialog opens in InitialDir,
// else in FileName's folder, else in the current folder; it never changes the current folder. After
// Execute, FileName is the full path chosen, Files every one with ofAllowMultiSelect, and
// FilterIndex the type shown last.
//
// Options that take effect: ofAllowMultiSelect (several existing files), ofFileMustExist (only
// an existing file), ofOverwritePrompt (saving over a file asks first), ofForceShowHidden; the
// others are kept for descriptions.
class TOpenDialog : public TCommonDialog {
    VCL_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    [[nodiscard]] const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& AFileName) { FFileName = AFileName; }
    // Owned by the dialog.
    [[nodiscard]] TStrings* Files() const { return FFiles.get(); }
    [[nodiscard]] const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& AFilter) { FFilter = AFilter; }
    [[nodiscard]] int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int AFilterIndex) { FFilterIndex = AFilterIndex; }
    [[nodiscard]] const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& ADir) { FInitialDir = ADir; }
    // Added, after a '.', to a name typed without an extension ("txt").
    [[nodiscard]] const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& AExt) { FDefaultExt = AExt; }
    // The window's title; empty: "열기" (TSaveDialog: "다른 이름으로 저장").
    [[nodiscard]] const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& ATitle) { FTitle = ATitle; }
    [[nodiscard]] TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions AOptions) { FOptions = AOptions; }

    bool Execute() override;

protected:
    // The dialog saves rather than opens.
    [[nodiscard]] virtual bool Saving() const { return false; }

private:
    std::string FFileName;
    std::unique_ptr<TStrings> FFiles;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FInitialDir;
    std::string FDefaultExt;
    std::string FTitle;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
    VCL_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* AOwner);

protected:
    [[nodiscard]] bool Saving() const override { return true; }
};

// A small modal form titled ACaption that asks for one line with APrompt above an edit field
// holding AValue, with the buttons "확인" (Enter) and "취소" (Escape). "확인" puts the text typed
// into AValue and gives true; otherwise AValue stays and the answer is false.
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& AValue);
// The same, giving the text typed, or ADefault when the person cancelled.
std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault);

// Registers the unit's classes with the class registry, so that descriptions can create them by
// name. Called once by InitPlatform.
void RegisterDialogsClasses();

} // namespace vcl
