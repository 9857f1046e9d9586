// Image lists: numbered pictures of one size with transparency, which menus, tool bars and
// action lists draw their images from.
//
// The pictures are text, so that a form description carries them in a form a person can read
// and edit: the string list Pictures holds one picture after another, each written as
//
//     picture alarm clock          a header line: "picture", then an optional name for readers
//     . = none                     palette lines: one character, " = ", then "none" (transparent)
//     r = #E02020                  or a colour "#RRGGBB"
//     k = #000000
//     ......kk..kk....             then Height rows of Width characters, each one from the palette
//     ...                          (Height rows in all)
//
// Every picture has its own palette. Palette characters are printable ASCII other than space.
// Blank lines between pictures are ignored. A text that breaks these rules is refused as a whole
// with EConvertError naming the line ("Pictures line 7: ..."), and the list stays as it was.
// docs/image-lists.md shows a complete example.
#pragma once

#include "vcl/classes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class TCustomImageList;

namespace detail {
struct TImageListCache; // imglist.cpp: the Qt icons made from the pictures
}

// A user's subscription to an image list's changes. The user owns the link and registers it with
// RegisterChanges; the link leaves its list when it is destroyed, and forgets a list that goes.
class TChangeLink {
public:
    TChangeLink() = default;
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;
    ~TChangeLink();

    // The list this link is registered with, or null.
    [[nodiscard]] TCustomImageList* Sender() const { return FSender; }
    // Called after every change of the list's pictures or size.
    std::function<void()> OnChange;

private:
    friend class TCustomImageList;
    TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
    VCL_CLASS(TCustomImageList, TComponent)
public:
    // AOwner (may be null) owns the list.
    explicit TCustomImageList(TComponent* AOwner);
    ~TCustomImageList() override;

    // The size of every picture, 16 by 16 unless set. Changing it re-reads the pictures, which
    // must then have the new size (EConvertError otherwise, and the size stays). While the list is
    // loading, the size and the pictures are read together once loading has ended, in whichever
    // order they were given.
    [[nodiscard]] int Width() const { return FLoadedWidth != 0 ? FLoadedWidth : FWidth; }
    void SetWidth(int AWidth);
    [[nodiscard]] int Height() const { return FLoadedHeight != 0 ? FLoadedHeight : FHeight; }
    void SetHeight(int AHeight);

    [[nodiscard]] int Count() const { return static_cast<int>(FImages.size()); }

    // The pictures as text (see the top of this file); owned by the list. Assigning it re-reads
    // every picture.
    [[nodiscard]] TStrings* Pictures() const { return FPictures.get(); }
    // Appends the pictures written in AText (lines separated by '\n') and returns the index of
    // the first of them.
    int AddPicture(std::string_view AText);
    void Clear();

    // The colour of one pixel as 0xAARRGGBB: alpha 0 is transparent, 0xFF opaque. EListError for
    // an index outside the list; coordinates outside the picture give 0.
    [[nodiscard]] std::uint32_t Pixel(int AIndex, int X, int Y) const;

    // ALink is told about every change until it is unregistered or destroyed. Not owned.
    void RegisterChanges(TChangeLink* ALink);
    void UnRegisterChanges(TChangeLink* ALink);

    TNotifyEvent OnChange;

protected:
    void Change();
    void Loaded() override;

private:
    friend struct detail::TImageListCache;
    void PicturesChanged(TObject* Sender);
    void Read(int AWidth, int AHeight);

    int FWidth = 16; // the size of the pictures in FImages
    int FHeight = 16;
    int FLoadedWidth = 0; // a size given while loading, taken when loading ends; 0 for none
    int FLoadedHeight = 0;
    std::unique_ptr<TStrings> FPictures;
    std::vector<std::string> FGoodLines;             // the text the pictures were last read from
    std::vector<std::vector<std::uint32_t>> FImages; // row after row, 0xAARRGGBB
    std::vector<TChangeLink*> FLinks;
    bool FReverting = false;
    std::unique_ptr<detail::TImageListCache> FCache;
};

class TImageList : public TCustomImageList {
    VCL_CLASS(TImageList, TCustomImageList)
public:
    explicit TImageList(TComponent* AOwner);
};

// A component's reference to the image list it draws from (a tool bar's, a menu's Images): AImages
// is the holder's pointer, not owning, and ALink the holder's subscription to the list's changes
// (null for a holder that follows none). What the holder shows of a new list is its own to do.
//
// Points AImages at ANewImages: ALink and AHolder's free notification leave the old list for the
// new one. Returns false, and changes nothing, when AImages points there already.
bool LinkImages(TComponent& AHolder, TCustomImageList*& AImages, TChangeLink* ALink,
                TCustomImageList* ANewImages);
// For the holder's Notification: clears AImages when AComponent, going, is that list, and says
// whether it was (the list has let go of the change link already).
bool ImagesRemoved(TCustomImageList*& AImages, const TComponent* AComponent, TOperation AOperation);

} // namespace vcl
