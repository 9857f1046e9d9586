// The command finder of a window: a small popup over it with a search field and the list of every
// enabled command the window answers (the items of its menu bar, those of an open view's merged
// menu with their path such as "메모 › 목록 지우기", and the actions of the action lists it
// owns), narrowed at each key as TCommandMatcher matches; Up and Down choose, Enter runs the
// chosen command as its menu item or action would run, Escape closes the popup and gives the
// focus back where it was.
#pragma once

#include "admin/commandmatch.h"
#include "vcl/classes.h"
#include "vcl/menus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl {
class TBasicAction;
class TCustomForm;
class TCustomImageList;
class TEdit;
class TLabel;
class TMenuItem;
class TPopupForm;
class TVirtualListBox;
class TWinControl;
struct TListRow;
} // namespace vcl

namespace appshell {

class TCommandFinder : public vcl::TComponent {
    VCL_CLASS(TCommandFinder, vcl::TComponent)
public:
    // AForm's commands are found; AForm owns the finder (and with it the popup).
    explicit TCommandFinder(vcl::TCustomForm* AForm);
    ~TCommandFinder() override;

    // Collects the commands as they are now, opens the popup over the form with an empty search
    // field and puts the focus there. ASender, the menu item or action that opened the finder,
    // is left out of the list.
    void Execute(const vcl::TObject* ASender = nullptr);

    // What the list shows now: the number of matches and the text of each, best first.
    [[nodiscard]] int MatchCount() const { return static_cast<int>(FMatches.size()); }
    [[nodiscard]] const std::string& MatchText(int AIndex) const;
    // The popup and its parts, created by the first Execute (null before).
    [[nodiscard]] vcl::TPopupForm* Popup() const { return FPopup; }
    [[nodiscard]] vcl::TEdit* SearchField() const { return FEdit; }
    [[nodiscard]] vcl::TVirtualListBox* List() const { return FList; }

private:
    // One command: its text as shown and matched, what runs it, its picture and shortcut.
    struct TCommand {
        std::string Text;
        // A menu item (clicked) or an action (executed). Not owned, and looked for again among the
        // window's commands before it runs.
        vcl::TComponent* Target = nullptr;
        int Images = -1; // into FImageLists
        int ImageIndex = -1;
        std::string ShortCut;
    };

    void CreatePopup();
    void Collect(std::vector<TCommand>& ACommands, const vcl::TObject* AExclude);
    void CollectItems(const vcl::TMenuItem* AParent, const std::string& APath, int AImages,
                      std::vector<TCommand>& ACommands, std::vector<const vcl::TBasicAction*>& ASeen,
                      const vcl::TObject* AExclude) const;
    int ImageListSlot(vcl::TCustomImageList* AImages);
    void Refilter();
    void Run(int AMatch);
    void Close(bool AGiveFocusBack);

    void SearchChanged(vcl::TObject* Sender);
    void PopupKeyDown(vcl::TObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift);
    void ListData(vcl::TObject* Sender, int Index, vcl::TListRow& Row);
    void ListClick(vcl::TObject* Sender);

    vcl::TCustomForm* FForm;
    // Owned by the finder as their owner component; the parts by the popup.
    vcl::TPopupForm* FPopup = nullptr;
    vcl::TLabel* FHeading = nullptr;
    vcl::TEdit* FEdit = nullptr;
    vcl::TVirtualListBox* FList = nullptr;
    vcl::TLabel* FStatus = nullptr;

    std::vector<TCommand> FCommands;
    // The image lists the commands draw their pictures from; each clears itself when its list goes.
    std::vector<std::unique_ptr<vcl::TComponentRef<vcl::TCustomImageList>>> FImageLists;
    TCommandMatcher FMatcher;
    std::vector<int> FMatches; // into FCommands, best first
    std::string FQuery;
    const vcl::TObject* FExclude = nullptr; // compared only, never used
    vcl::TComponentRef<vcl::TWinControl> FFocusBefore;
};

} // namespace appshell
