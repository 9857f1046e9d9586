// A live look at a form description: the form it describes, without the program it belongs to,
// read again every time its file is saved.
//
//     appshell-preview fmNotes.form
//
// The form is read as the build's check tries it (see TryDescription): every component is made from
// the registered classes and every property set, on a stand-in for the form's own class, which only
// its program knows. Handlers are not connected (the controls do nothing when used) and are listed.
// A fault is printed as the check prints it, "file:line:column: error: ...", and shown in the
// window's status line, and the window keeps the form it showed last.
#pragma once

#include "vcl/forms.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vcl {

class TMainMenu;
class TStatusBar;

namespace detail {
class TFileWatch; // preview.cpp: the Qt side of the watching
} // namespace detail

class TPreviewForm : public TForm {
    VCL_CLASS(TPreviewForm, TForm)
public:
    explicit TPreviewForm(TComponent* AOwner);
    ~TPreviewForm() override;

    // Shows the description in AFile (named in messages as given) and reads it again whenever the
    // file, or the folder that holds it, changes: editors save by writing a new file and renaming
    // it over the old one. Reads it once at once.
    void Open(const std::string& AFile);
    // Reads the file now. When it is sound its form takes the place of the one shown, and the
    // window takes its caption, its menu and, when they changed, its size; otherwise the form shown
    // stays. Tells the faults or the handlers through OnDiagnostic either way. True when sound.
    bool Reload();

    // The form shown, embedded in the window; null until a reading was sound. Owned by the window.
    [[nodiscard]] TCustomForm* Shown() const { return FShown.Get(); }
    // What the status line says: the fault, or what was read.
    [[nodiscard]] const std::string& StatusText() const { return FStatusText; }
    // The handlers the shown form's description names, none of them connected:
    // "btnAdd.OnClick = btnAddClick", in the order of the text.
    [[nodiscard]] const std::vector<std::string>& Handlers() const { return FHandlers; }

    // Each line for the developer: a fault as the build's check prints it (with its note), and a
    // note for every handler left unconnected (when they are not those told last). Standard error
    // when not set.
    std::function<void(const std::string& ALine)> OnDiagnostic;

private:
    friend class detail::TFileWatch;
    void Tell(const std::string& ALine);
    void SetStatus(const std::string& AText);
    // Reads again when the file's text is not the one read last.
    void FileChanged();
    // Shows the form AText describes (nothing: the file could not be read), or tells its faults.
    bool Read(std::optional<std::string> AText);

    std::string FFile;
    std::optional<std::string> FText; // the text read last, sound or not; nothing when unreadable
    bool FRead = false;
    TOwningRef<TCustomForm> FShown;
    int FShownWidth = 0;
    int FShownHeight = 0;
    TStatusBar* FStatus = nullptr; // owned by the window, as its status line
    TMainMenu* FMenu = nullptr;    // owned by the window; shows the shown form's menu
    std::string FStatusText;
    std::vector<std::string> FHandlers;
    std::vector<std::string> FNotes; // the notes on the handlers told last
    std::unique_ptr<detail::TFileWatch> FWatch;
};

// The body of appshell-preview, "FILE.form": shows a TPreviewForm of the file until its window is
// closed, and returns 0 then; 2 (with a usage line) for a wrong command line, 1 when an exception
// escaped. Starts the platform (InitPlatform, which registers the layer's classes) unless it is
// running already. A program whose descriptions use classes of its own registers them first
// (RegisterClass), and then calls this: its preview knows them, and a form of a registered class
// has its handlers checked as the build's check checks them.
int RunPreview(int& argc, char** argv);

} // namespace vcl
