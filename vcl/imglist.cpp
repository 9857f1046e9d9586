/*
 * Keeps a list of equally sized pictures in step with the text they are written in, and hands out
 * Qt icons made from them. Every edit of the text comes back through PicturesChanged to Read,
 * which parses the whole text and either takes pictures, size and text together or restores the
 * last good text and throws. A successful Read ends in Change, which drops the cached icons and
 * then tells the registered links and OnChange. While the component is loading, sizes are set
 * aside and reading waits for Loaded. The helpers at the end move a holder's pointer, change link
 * and free notification from one list to another.
 */
#include "vcl/imglist.h"

#include "vcl/imglist_p.h"
#include "vcl/picturetext_p.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <optional>
#include <utility>

namespace vcl {

VCL_PUBLISH(TCustomImageList) {
    p.Property("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth);
    p.Property("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight);
    p.Strings("Pictures", &TCustomImageList::Pictures);
    p.Event("OnChange", &TCustomImageList::OnChange);
}
VCL_PUBLISH(TImageList) {}

namespace detail {
// Icons are made on first use and dropped on every change.
struct TImageListCache {
    std::vector<std::optional<QIcon>> Icons;

    static QIcon Icon(const TCustomImageList* AList, int AIndex) {
        auto& icons = AList->FCache->Icons;
        // Change empties the cache, so the first request after it lands here: with 3 pictures, 0
        // differs from 3 and three empty slots are made.
        if (icons.size() != AList->FImages.size())
            icons.assign(AList->FImages.size(), std::nullopt);
        // AIndex is not checked here; IconOf has done that.
        auto& slot = icons[static_cast<std::size_t>(AIndex)];
        if (!slot) {
            // The size the pictures were read at (a list being loaded may have been given another).
            QImage image(AList->FWidth, AList->FHeight, QImage::Format_ARGB32);
            const auto& pixels = AList->FImages[static_cast<std::size_t>(AIndex)];
            // Row by row into the image's own memory (ARGB32 is one 32-bit word per pixel).
            const auto width = static_cast<std::size_t>(AList->FWidth);
            for (int y = 0; y < AList->FHeight; ++y)
                std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width),
                            width,
                            reinterpret_cast<QRgb*>(image.scanLine(y))); // NOLINT(*-reinterpret-cast)
            slot = QIcon(QPixmap::fromImage(image));
        }
        return *slot;
    }
};

QIcon IconOf(const TCustomImageList* AList, int AIndex) {
    if (AList == nullptr || AIndex < 0 || AIndex >= AList->Count())
        return {};
    return TImageListCache::Icon(AList, AIndex);
}
} // namespace detail

TChangeLink::~TChangeLink() {
    // A list that goes first has set FSender to null, so this never calls into a destroyed list.
    if (FSender != nullptr)
        FSender->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TComponent(AOwner), FPictures(std::make_unique<TStrings>()),
      FCache(std::make_unique<detail::TImageListCache>()) {
    FPictures->OnChange = TNotifyEvent::Bind<&TCustomImageList::PicturesChanged>(this);
}

TCustomImageList::~TCustomImageList() {
    Destroying();
    // The links belong to their users and may outlive the list; without this their destructors
    // would call back into it.
    for (TChangeLink* link : FLinks)
        link->FSender = nullptr;
    FLinks.clear();
    FPictures->OnChange.Clear();
}

void TCustomImageList::SetWidth(int AWidth) {
    if (AWidth == Width())
        return;
    // Refusing 0 also keeps it free to mean "no size given" in FLoadedWidth.
    if (AWidth <= 0)
        throw EInvalidOperation(Format("Invalid image size %d", AWidth));
    if (IsLoading())
        FLoadedWidth = AWidth;
    else
        Read(AWidth, FHeight);
}

void TCustomImageList::SetHeight(int AHeight) {
    if (AHeight == Height())
        return;
    if (AHeight <= 0)
        throw EInvalidOperation(Format("Invalid image size %d", AHeight));
    if (IsLoading())
        FLoadedHeight = AHeight;
    else
        Read(FWidth, AHeight);
}

void TCustomImageList::Loaded() {
    TComponent::Loaded();
    // Taken before the fields are cleared, because Width and Height prefer a loaded size. With
    // only a width of 24 loaded, a new list reads its pictures at 24 by 16.
    const int width = Width();
    const int height = Height();
    FLoadedWidth = 0;
    FLoadedHeight = 0;
    Read(width, height);
}

void TCustomImageList::PicturesChanged(TObject* /*Sender*/) {
    // While loading, the size may still change: the pictures are read once it has ended.
    if (!FReverting && !IsLoading())
        Read(FWidth, FHeight);
}

// The pictures of the text at that size, or a fault: then the pictures, their size and the text
// they came from stay as they were.
void TCustomImageList::Read(int AWidth, int AHeight) {
    try {
        // Filled apart from FImages, so a fault halfway through the text leaves the old pictures
        // whole.
        std::vector<std::vector<std::uint32_t>> images;
        for (detail::TPictureData& picture :
             detail::ParsePictureText(FPictures->Lines(), AWidth, AHeight, "Pictures"))
            images.push_back(std::move(picture.Pixels));
        FImages = std::move(images);
    } catch (...) {
        // A failed size change leaves the text as it was, and there is nothing to put back. After
        // a failed edit, FReverting keeps PicturesChanged from reading again while the old lines
        // return.
        if (FPictures->Lines() != FGoodLines) {
            FReverting = true;
            FPictures->SetLines(FGoodLines);
            FReverting = false;
        }
        throw;
    }
    // The size follows the pictures at once, since Pixel and the icon code use FWidth to find rows
    // in FImages.
    FWidth = AWidth;
    FHeight = AHeight;
    FGoodLines = FPictures->Lines();
    Change();
}

int TCustomImageList::AddPicture(std::string_view AText) {
    const std::vector<std::string> added = detail::SplitPictureText(AText);
    // Parsed on its own first, so that bad text throws before the list's own lines are touched.
    if (detail::ParsePictureText(added, Width(), Height(), "Pictures").empty())
        throw EConvertError("Pictures: no picture in the text");
    // Taken before SetLines, which re-reads the pictures and raises Count: adding two to a list of
    // three returns 3.
    const int first = Count();
    std::vector<std::string> lines = FPictures->Lines();
    lines.insert(lines.end(), added.begin(), added.end());
    FPictures->SetLines(std::move(lines));
    return first;
}

void TCustomImageList::Clear() {
    FPictures->Clear();
}

std::uint32_t TCustomImageList::Pixel(int AIndex, int X, int Y) const {
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return 0;
    // Rows lie one after another: at width 16, X 3 and Y 2 give 2 * 16 + 3 = 35.
    const std::size_t pixel =
        static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(X);
    return FImages[static_cast<std::size_t>(AIndex)][pixel];
}

void TCustomImageList::RegisterChanges(TChangeLink* ALink) {
    if (ALink == nullptr || ALink->FSender == this)
        return;
    // A link has one sender at a time, so it leaves its old list before joining this one.
    if (ALink->FSender != nullptr)
        ALink->FSender->UnRegisterChanges(ALink);
    ALink->FSender = this;
    FLinks.push_back(ALink);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* ALink) {
    if (ALink == nullptr || ALink->FSender != this)
        return;
    std::erase(FLinks, ALink);
    ALink->FSender = nullptr;
}

void TCustomImageList::Change() {
    // Before anyone is told, so that a user asking for an icon in its handler gets a new one.
    FCache->Icons.clear();
    // A user may unregister (or register another) while being told.
    const std::vector<TChangeLink*> links = FLinks;
    // A link in the copy may have been destroyed by an earlier handler, so its address is looked
    // up in FLinks before it is followed. One registered meanwhile is not in the copy and waits
    // for the next change.
    for (TChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end() && link->OnChange)
            link->OnChange();
    OnChange(this);
}

TImageList::TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}

// --- Holders' references -------------------------------------------------------------------------

bool LinkImages(TComponent& AHolder, TCustomImageList*& AImages, TChangeLink* ALink,
                TCustomImageList* ANewImages) {
    if (ANewImages == AImages)
        return false;
    if (AImages != nullptr) {
        AImages->UnRegisterChanges(ALink);
        AImages->RemoveFreeNotification(&AHolder);
    }
    AImages = ANewImages;
    if (AImages != nullptr) {
        AImages->RegisterChanges(ALink);
        AImages->FreeNotification(&AHolder);
    }
    return true;
}

bool ImagesRemoved(TCustomImageList*& AImages, const TComponent* AComponent, TOperation AOperation) {
    // The null test matters for a holder without a list: null would equal its null AImages and be
    // reported as a removal.
    if (AOperation != opRemove || AComponent == nullptr || AComponent != AImages)
        return false;
    AImages = nullptr;
    return true;
}

} // namespace vcl
