// A list box whose rows the program supplies on demand: it holds only how many rows there are and
// asks OnData for the rows it draws, so that ten thousand rows cost what the visible ones cost.
// Each row shows a picture, its text and, right-aligned, a second text such as a shortcut key.
#pragma once

#include "vcl/controls.h"
#include "vcl/imglist.h"

#include <string>

namespace vcl {

namespace detail {
class TVirtualListAccess; // virtuallist.cpp: the view's way into its list
} // namespace detail

// One row as OnData fills it in.
struct TListRow {
    std::string Text;
    // An index into Images (the row's own, else the list's); -1 is no picture.
    int ImageIndex = -1;
    // Not owned, and read only while OnData runs (the list keeps the picture); null: the list's
    // Images.
    const TCustomImageList* Images = nullptr;
    // Shown at the right end of the row, dimmed ("Ctrl+S").
    std::string Detail;
};

using TListDataEvent = TEvent<void(TObject* Sender, int Index, TListRow& Row)>;

class TVirtualListBox : public TWinControl {
    VCL_CLASS(TVirtualListBox, TWinControl)
public:
    explicit TVirtualListBox(TComponent* AOwner);
    ~TVirtualListBox() override;

    // The number of rows. Setting it forgets every row: those shown are asked for again, and the
    // selection goes.
    [[nodiscard]] int Count() const { return FCount; }
    void SetCount(int ACount);
    // The rows shown are asked for again (their contents changed, not their number).
    void Invalidate();

    // The selected row, -1 for none; setting it scrolls the row into view.
    [[nodiscard]] int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int AIndex);
    // The height of every row, in pixels; 0 leaves it to the font and the pictures.
    [[nodiscard]] int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AItemHeight);
    // Where the rows take their pictures from. Not owned; cleared when it goes.
    [[nodiscard]] TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* AImages);

    // The list's name for assistive technology is its Caption; this is its description, read with
    // it and announced when it changes (how many rows there are, say).
    [[nodiscard]] const std::string& Description() const { return FDescription; }
    void SetDescription(const std::string& ADescription);

    // Asked for each row that is drawn or read (by index, from 0); not stored.
    TListDataEvent OnData;
    // OnClick: a click on a row, once the row is selected. Moving the selection with the keys
    // changes ItemIndex and is no click.

protected:
    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class detail::TVirtualListAccess;

    void Reload();

    int FCount = 0;
    int FItemIndex = -1;
    int FItemHeight = 0;
    TCustomImageList* FImages = nullptr;
    TChangeLink FImageChangeLink;
    std::string FDescription;
};

} // namespace vcl
