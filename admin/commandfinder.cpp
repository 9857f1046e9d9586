#include "admin/commandfinder.h"

#include "vcl/actnlist.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/popupform.h"
#include "vcl/stdctrls.h"
#include "vcl/sysutils.h"
#include "vcl/virtuallist.h"

#include <algorithm>

namespace appshell {

using namespace vcl;

VCL_PUBLISH(TCommandFinder) {}

namespace {

constexpr const char* PathSeparator = " › ";

// The popup's size and the places of its parts, in pixels.
constexpr int PopupWidth = 460;
constexpr int PopupHeight = 330;
constexpr int Inset = 8;
constexpr int RowHeight = 22;

// A caption as a menu shows it: an '&' marks the mnemonic, "&&" is one '&'.
std::string WithoutMnemonic(const std::string& ACaption) {
    std::string out;
    out.reserve(ACaption.size());
    for (std::size_t i = 0; i < ACaption.size(); ++i) {
        if (ACaption[i] == '&' && i + 1 < ACaption.size())
            ++i;
        out.push_back(ACaption[i]);
    }
    return out;
}

// An item that does something when chosen: its action, or its own click handler.
bool Runs(const TMenuItem* AItem) {
    return AItem->Action() != nullptr || AItem->OnClick.Assigned();
}

} // namespace

TCommandFinder::TCommandFinder(TCustomForm* AForm) : TComponent(AForm), FForm(AForm) {}

TCommandFinder::~TCommandFinder() = default;

const std::string& TCommandFinder::MatchText(int AIndex) const {
    return FCommands.at(static_cast<std::size_t>(FMatches.at(static_cast<std::size_t>(AIndex)))).Text;
}

int TCommandFinder::ImageListSlot(TCustomImageList* AImages) {
    if (AImages == nullptr)
        return -1;
    for (std::size_t i = 0; i < FImageLists.size(); ++i)
        if (FImageLists[i]->Get() == AImages)
            return static_cast<int>(i);
    FImageLists.push_back(std::make_unique<TComponentRef<TCustomImageList>>(AImages));
    return static_cast<int>(FImageLists.size()) - 1;
}

// The items below AParent that run something, depth first in menu order; a sub-menu adds its
// caption to the path. A hidden or disabled item hides or disables everything below it.
void TCommandFinder::CollectItems(const TMenuItem* AParent, const std::string& APath, int AImages,
                                  std::vector<TCommand>& ACommands, std::vector<const TBasicAction*>& ASeen,
                                  const TObject* AExclude) const {
    for (int i = 0; i < AParent->Count(); ++i) {
        TMenuItem* item = AParent->Items(i);
        if (!item->Visible() || !item->Enabled() || item->IsLine() || item == AExclude)
            continue;
        if (item->Count() > 0) {
            CollectItems(item, APath + WithoutMnemonic(item->Caption()) + PathSeparator, AImages, ACommands,
                         ASeen, AExclude);
            continue;
        }
        if (!Runs(item))
            continue;
        if (item->Action() != nullptr)
            ASeen.push_back(item->Action());
        ACommands.push_back(TCommand{APath + WithoutMnemonic(item->Caption()), item, AImages,
                                     item->ImageIndex(), ShortCutToText(item->ShortCut())});
    }
}

// Every command the form answers, in the order of its menu bar, then the actions of its action
// lists that no menu item shows. The form's own menu items go by their caption (the top items
// only group them); those of a menu merged into it name its top item first.
void TCommandFinder::Collect(std::vector<TCommand>& ACommands, const TObject* AExclude) {
    ACommands.clear();
    std::vector<const TBasicAction*> seen;
    if (TMainMenu* menu = FForm->Menu()) {
        for (TMenuItem* top : menu->ShownItems()) {
            if (!top->Visible() || !top->Enabled() || top == AExclude)
                continue;
            TMenu* from = top->GetParentMenu();
            const int images = ImageListSlot(from != nullptr ? from->Images() : nullptr);
            const std::string path =
                from == menu ? std::string() : WithoutMnemonic(top->Caption()) + PathSeparator;
            if (top->Count() > 0) {
                CollectItems(top, path, images, ACommands, seen, AExclude);
            } else if (Runs(top) && !top->IsLine()) {
                if (top->Action() != nullptr)
                    seen.push_back(top->Action());
                ACommands.push_back(TCommand{WithoutMnemonic(top->Caption()), top, images, top->ImageIndex(),
                                             ShortCutToText(top->ShortCut())});
            }
        }
    }
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < FForm->ComponentCount(); ++i) {
        auto* list = dyn_cast<TCustomActionList>(FForm->Components(i));
        if (list == nullptr)
            continue;
        const int images = ImageListSlot(list->Images());
        for (int k = 0; k < list->ActionCount(); ++k) {
            auto* action = dyn_cast<TCustomAction>(list->Actions(k));
            if (action == nullptr || !action->Visible() || !action->Enabled() ||
                !action->OnExecute.Assigned() || action == AExclude ||
                std::binary_search(seen.begin(), seen.end(), action))
                continue;
            ACommands.push_back(TCommand{WithoutMnemonic(action->Caption()), action, images,
                                         action->ImageIndex(), ShortCutToText(action->ShortCut())});
        }
    }
}

void TCommandFinder::CreatePopup() {
    FPopup = new TPopupForm(this);
    FPopup->SetPopupParent(FForm);
    FPopup->SetCaption("명령 찾기");
    FPopup->SetBounds(0, 0, PopupWidth, PopupHeight);
    FPopup->SetKeyPreview(true);
    FPopup->OnKeyDown = TKeyEvent::Bind<&TCommandFinder::PopupKeyDown>(this);

    // The frame around it all: the popup has no border of its own.
    auto* frame = new TPanel(FPopup);
    frame->SetParent(FPopup);
    frame->SetAlign(alClient);
    frame->SetCaption("");

    FHeading = new TLabel(FPopup);
    FHeading->SetParent(frame);
    FHeading->SetBounds(Inset, Inset, PopupWidth - 2 * Inset, 16);
    FHeading->SetCaption("명령 찾기");

    FEdit = new TEdit(FPopup);
    FEdit->SetParent(frame);
    FEdit->SetBounds(Inset, Inset + 18, PopupWidth - 2 * Inset, 24);
    FEdit->SetTabOrder(0);
    FEdit->OnChange = TNotifyEvent::Bind<&TCommandFinder::SearchChanged>(this);
    FEdit->OnPreeditChange = TNotifyEvent::Bind<&TCommandFinder::SearchChanged>(this);
    // The heading names the field for assistive technology.
    FHeading->SetFocusControl(FEdit);

    const int listTop = Inset + 18 + 24 + 6;
    FList = new TVirtualListBox(FPopup);
    FList->SetParent(frame);
    FList->SetBounds(Inset, listTop, PopupWidth - 2 * Inset, PopupHeight - listTop - Inset - 20);
    FList->SetCaption("명령");
    FList->SetItemHeight(RowHeight);
    // The keys stay in the field; the list follows them.
    FList->SetTabStop(false);
    FList->OnData = TListDataEvent::Bind<&TCommandFinder::ListData>(this);
    FList->OnClick = TNotifyEvent::Bind<&TCommandFinder::ListClick>(this);

    FStatus = new TLabel(FPopup);
    FStatus->SetParent(frame);
    FStatus->SetBounds(Inset, PopupHeight - Inset - 16, PopupWidth - 2 * Inset, 16);
}

void TCommandFinder::Execute(const TObject* ASender) {
    FExclude = ASender;
    Collect(FCommands, ASender);
    FMatcher.Clear();
    for (const TCommand& command : FCommands)
        FMatcher.Add(command.Text);

    if (FPopup == nullptr)
        CreatePopup();
    if (!FPopup->Visible())
        FFocusBefore = FForm->ActiveControl();
    // Over the top of the form's client area, in the middle.
    const int top = FForm->Top() + std::max(FForm->Height() - FForm->ClientHeight(), 0);
    FPopup->SetBounds(FForm->Left() + (FForm->Width() - PopupWidth) / 2, top, PopupWidth, PopupHeight);

    // A query no field holds: the list is filled afresh from the commands as they are now, by the
    // field's change when it held something, else here.
    FQuery = "\n";
    FEdit->SetText("");
    Refilter();
    FPopup->Show();
    FPopup->FocusControl(FEdit);
}

void TCommandFinder::SearchChanged(TObject* /*Sender*/) {
    Refilter();
}

// The field's text with the syllable being composed, which already narrows the list.
void TCommandFinder::Refilter() {
    std::string query = FEdit->Text() + FEdit->PreeditText();
    if (query == FQuery)
        return;
    FQuery = std::move(query);
    FMatcher.Filter(FQuery, FMatches);
    const int count = MatchCount();
    FList->SetCount(count);
    FList->SetItemIndex(count > 0 ? 0 : -1);
    const std::string status = count > 0 ? Format("명령 %d개", count) : std::string("일치하는 명령 없음");
    FStatus->SetCaption(status);
    FList->SetDescription(status);
}

void TCommandFinder::ListData(TObject* /*Sender*/, int Index, TListRow& Row) {
    if (Index < 0 || Index >= MatchCount())
        return;
    const TCommand& command = FCommands[static_cast<std::size_t>(FMatches[static_cast<std::size_t>(Index)])];
    Row.Text = command.Text;
    Row.ImageIndex = command.ImageIndex;
    Row.Images = command.Images >= 0 ? FImageLists[static_cast<std::size_t>(command.Images)]->Get() : nullptr;
    Row.Detail = command.ShortCut;
}

void TCommandFinder::ListClick(TObject* /*Sender*/) {
    Run(FList->ItemIndex());
}

void TCommandFinder::PopupKeyDown(TObject* /*Sender*/, std::uint16_t& Key, TShiftState Shift) {
    if (Shift != TShiftState{})
        return;
    const int count = MatchCount();
    const int page = std::max(FList->ClientHeight() / RowHeight - 1, 1);
    const int at = FList->ItemIndex();
    switch (Key) {
    case VK_DOWN:
    case VK_UP:
    case VK_NEXT:
    case VK_PRIOR: {
        if (count > 0) {
            const int step = Key == VK_DOWN ? 1 : Key == VK_UP ? -1 : Key == VK_NEXT ? page : -page;
            FList->SetItemIndex(std::clamp(at + step, 0, count - 1));
        }
        Key = 0;
        break;
    }
    case VK_RETURN:
        Key = 0;
        Run(at);
        break;
    case VK_ESCAPE:
        Key = 0;
        Close(true);
        break;
    default:
        break;
    }
}

void TCommandFinder::Close(bool AGiveFocusBack) {
    if (FPopup != nullptr && FPopup->Visible())
        FPopup->Close();
    if (!AGiveFocusBack || !FForm->Visible() || !FForm->Enabled())
        return;
    if (TWinControl* before = FFocusBefore.Get(); before != nullptr && before->CanFocus())
        FForm->FocusControl(before);
    FForm->SetFocus();
}

// The chosen command runs as its menu item or action runs when chosen there, once the popup has
// gone and the window has the focus again; it must still be one of the window's enabled commands.
void TCommandFinder::Run(int AMatch) {
    if (AMatch < 0 || AMatch >= MatchCount())
        return;
    TComponent* target =
        FCommands[static_cast<std::size_t>(FMatches[static_cast<std::size_t>(AMatch)])].Target;
    Close(true);
    std::vector<TCommand> now;
    Collect(now, FExclude);
    if (std::none_of(now.begin(), now.end(), [target](const TCommand& c) { return c.Target == target; }))
        return;
    if (auto* item = dyn_cast<TMenuItem>(target))
        item->Click();
    else if (auto* action = dyn_cast<TBasicAction>(target))
        (void)action->Execute();
}

} // namespace appshell
