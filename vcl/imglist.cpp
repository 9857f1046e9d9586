/*
 * Turns pictures written as text into pixels, hands them out as icons and tells its users when
 * they change. A change of the text or the size leads to Read, which parses the whole text, keeps
 * the result only if it is faultless and then calls Change. While the component is loading, sizes
 * are set aside and the text waits until Loaded reads both together. Change empties the icon cache
 * before it informs the registered links, and a link and its list each hold a pointer to the other
 * that whichever dies first takes back.
 */
#include "vcl/imglist.h"

#include "vcl/imglist_p.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <optional>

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
    // An empty slot means the icon has not been made yet.
    std::vector<std::optional<QIcon>> Icons;

    // Expects an index within the list; IconOf checks it first.
    static QIcon Icon(const TCustomImageList* AList, int AIndex) {
        auto& icons = AList->FCache->Icons;
        // After Change has emptied the vector this gives each picture an empty slot again.
        if (icons.size() != AList->FImages.size())
            icons.assign(AList->FImages.size(), std::nullopt);
        auto& slot = icons[static_cast<std::size_t>(AIndex)];
        if (!slot) {
            // The size the pictures were read at (a list being loaded may have been given another).
            QImage image(AList->FWidth, AList->FHeight, QImage::Format_ARGB32);
            const auto& pixels = AList->FImages[static_cast<std::size_t>(AIndex)];
            // Row by row into the image's own memory (ARGB32 is one 32-bit word per pixel).
            const auto width = static_cast<std::size_t>(AList->FWidth);
            // Pixels lie row after row, so in a picture 16 wide row 2 starts at element 32.
            for (int y = 0; y < AList->FHeight; ++y)
                std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width),
                            width,
                            reinterpret_cast<QRgb*>(image.scanLine(y))); // NOLINT(*-reinterpret-cast)
            slot = QIcon(QPixmap::fromImage(image));
        }
        // Returned by value: QIcon shares its data, so the caller's copy survives the next
        // clearing of the cache.
        return *slot;
    }
};

QIcon IconOf(const TCustomImageList* AList, int AIndex) {
    // A missing list or an index such as -1 for "no picture" gives a null icon, not an error.
    if (AList == nullptr || AIndex < 0 || AIndex >= AList->Count())
        return {};
    return TImageListCache::Icon(AList, AIndex);
}
} // namespace detail

namespace {

// The message counts lines from 1 while the exception carries the index from 0. As it does not
// return, callers go on after their check as if the fault were excluded.
[[noreturn]] void PictureError(std::size_t ALine, const std::string& AReason) {
    throw ETextLineError(Format("Pictures line %d: %s", static_cast<int>(ALine + 1), AReason),
                         static_cast<int>(ALine));
}

bool IsBlank(std::string_view S) {
    // An empty line counts as blank too.
    return std::all_of(S.begin(), S.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Only the end is trimmed: a leading space still counts, so an indented "picture" is no header.
// The result points into the caller's text and must not outlive it.
std::string_view TrimRight(std::string_view S) {
    while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r'))
        S.remove_suffix(1);
    return S;
}

// Rows hold no spaces, so "picture" followed by a space or nothing cannot be a row.
bool IsHeader(std::string_view S) {
    S = TrimRight(S);
    return S == "picture" || S.starts_with("picture ");
}

bool IsPaletteChar(char C) {
    // From '!' to '~', which keeps the key below the 128 entries of the palette and bars the space
    // that sets palette lines apart from rows.
    return C > ' ' && C <= '~';
}

// The value is ARGB with red above blue, unlike a TColor: "#FF8000" gives 0xFFFF8000. "none" is a
// valid result of 0, fully transparent, so callers must test for a value and not for zero.
std::optional<std::uint32_t> ParseColour(std::string_view S) {
    if (S == "none")
        return 0u;
    if (S.size() != 7 || S[0] != '#')
        return std::nullopt;
    std::uint32_t rgb = 0;
    for (char c : S.substr(1)) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // Six digits fill the lower 24 bits and leave the alpha byte to be set at the end.
        rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    return 0xFF000000u | rgb;
}

// Reads every picture of ALines; throws EConvertError at the first fault.
std::vector<std::vector<std::uint32_t>> ParsePictures(const std::vector<std::string>& ALines, int AWidth,
                                                      int AHeight) {
    std::vector<std::vector<std::uint32_t>> images;
    std::size_t i = 0;
    const std::size_t n = ALines.size();
    // Each turn skips one blank line or reads one whole picture: header, palette lines, then rows.
    while (i < n) {
        const std::string_view header = TrimRight(ALines[i]);
        if (header.empty()) {
            ++i;
            continue;
        }
        if (!IsHeader(header))
            PictureError(i, "a picture begins with a line \"picture [name]\"");
        // Remembered so that a picture cut off by the end of the text can be reported at its
        // header.
        const std::size_t headerLine = i++;

        // The palette starts empty for each picture; characters do not carry over from the one
        // before.
        std::array<std::optional<std::uint32_t>, 128> palette{};
        while (i < n) {
            const std::string_view line = TrimRight(ALines[i]);
            // The first line not shaped like "x = ..." ends the palette and is taken as the first
            // row. No valid row has this shape, as rows hold no spaces.
            if (line.size() < 4 || line.substr(1, 3) != " = ")
                break;
            if (!IsPaletteChar(line[0]))
                PictureError(i, "a palette character is printable and not a space");
            const auto key = static_cast<unsigned char>(line[0]);
            if (palette[key])
                PictureError(i, Format("palette character '%s' is given twice", line.substr(0, 1)));
            const auto colour = ParseColour(line.substr(4));
            if (!colour)
                PictureError(i, R"(a palette colour is "none" or "#RRGGBB")");
            palette[key] = colour;
            ++i;
        }

        std::vector<std::uint32_t> pixels;
        pixels.reserve(static_cast<std::size_t>(AWidth) * static_cast<std::size_t>(AHeight));
        for (int row = 0; row < AHeight; ++row, ++i) {
            // A blank line or a new header inside the rows means the picture is too short. The
            // header test comes first, so a row spelling "picture" is also taken for a header.
            if (i >= n || IsBlank(ALines[i]) || IsHeader(ALines[i]))
                PictureError(i < n ? i : headerLine,
                             Format("the picture has %d rows, %d expected", row, AHeight));
            const std::string_view line = TrimRight(ALines[i]);
            if (static_cast<int>(line.size()) != AWidth)
                PictureError(
                    i, Format("a row has %d characters, %d expected", static_cast<int>(line.size()), AWidth));
            for (char c : line) {
                const auto key = static_cast<unsigned char>(c);
                // The bound is tested before the lookup, since a byte of UTF-8 text can be 128 or
                // more.
                if (key >= palette.size() || !palette[key])
                    PictureError(i, Format("'%s' is not in the picture's palette", std::string(1, c)));
                pixels.push_back(*palette[key]);
            }
        }
        if (i < n && !IsBlank(ALines[i]) && !IsHeader(ALines[i]))
            PictureError(i, Format("the picture has more than %d rows", AHeight));
        // Holds exactly AWidth * AHeight pixels at this point; Pixel and the icon code index on
        // that strength.
        images.push_back(std::move(pixels));
    }
    return images;
}

std::vector<std::string> SplitLines(std::string_view AText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= lets a final newline yield one more, empty line: "a\n" gives "a" and "", and empty
    // text gives a single empty line.
    while (start <= AText.size()) {
        const std::size_t end = AText.find('\n', start);
        std::string_view line =
            AText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

TChangeLink::~TChangeLink() {
    // Leaves the list, so that it does not call a link that is gone.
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
    // Links may outlive the list; with FSender null their destructors do not reach back into it.
    for (TChangeLink* link : FLinks)
        link->FSender = nullptr;
    FLinks.clear();
    FPictures->OnChange.Clear();
}

void TCustomImageList::SetWidth(int AWidth) {
    if (AWidth == Width())
        return;
    if (AWidth <= 0)
        throw EInvalidOperation(Format("Invalid image size %d", AWidth));
    // Outside loading the existing text is read again at the new width. Its rows have the old one,
    // so a list that holds pictures refuses the change and keeps its size; clear it first.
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
    // Fetched before the sizes set aside during loading are reset below, and passed on so that
    // Read can still refuse them.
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
        // Assigned only once parsing has succeeded, so a fault leaves the old pictures in place.
        FImages = ParsePictures(FPictures->Lines(), AWidth, AHeight);
    } catch (...) {
        // If only the size was at fault the text is still the good one and needs no restoring.
        if (FPictures->Lines() != FGoodLines) {
            // Setting the text back reports a change as well; the flag keeps PicturesChanged from
            // starting another Read.
            FReverting = true;
            FPictures->SetLines(FGoodLines);
            FReverting = false;
        }
        throw;
    }
    // Size and good text are updated before Change, so users who are told find them matching the
    // pictures.
    FWidth = AWidth;
    FHeight = AHeight;
    FGoodLines = FPictures->Lines();
    Change();
}

int TCustomImageList::AddPicture(std::string_view AText) {
    const std::vector<std::string> added = SplitLines(AText);
    // The new text is parsed alone first, so a fault carries a line number within AText and the
    // list is not touched.
    if (ParsePictures(added, Width(), Height()).empty())
        throw EConvertError("Pictures: no picture in the text");
    // The count before the addition is the index of the first new picture: with 3 present, two
    // more become 3 and 4.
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
    // A wrong index is an error, whereas a point outside the picture reads as 0, the same as a
    // transparent pixel.
    if (AIndex < 0 || AIndex >= Count())
        RaiseListIndexError(AIndex);
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        return 0;
    const std::size_t pixel =
        static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth) + static_cast<std::size_t>(X);
    return FImages[static_cast<std::size_t>(AIndex)][pixel];
}

void TCustomImageList::RegisterChanges(TChangeLink* ALink) {
    // Registering twice with the same list adds no second entry, so a link is told once per
    // change.
    if (ALink == nullptr || ALink->FSender == this)
        return;
    // A link serves one list at a time and leaves the former one first.
    if (ALink->FSender != nullptr)
        ALink->FSender->UnRegisterChanges(ALink);
    ALink->FSender = this;
    FLinks.push_back(ALink);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* ALink) {
    // A link of another list is ignored, which leaves its registration there intact.
    if (ALink == nullptr || ALink->FSender != this)
        return;
    std::erase(FLinks, ALink);
    ALink->FSender = nullptr;
}

void TCustomImageList::Change() {
    // Emptied first, so a user who asks for an icon while being told gets one made from the new
    // pictures.
    FCache->Icons.clear();
    // A user may unregister (or register another) while being told.
    const std::vector<TChangeLink*> links = FLinks;
    // Works on the copy, but looks each link up in the live list before touching it, as an earlier
    // handler may have removed or destroyed it. A link added meanwhile waits for the next change.
    for (TChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end() && link->OnChange)
            link->OnChange();
    // The list's own event comes after the links.
    OnChange(this);
}

TImageList::TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}

} // namespace vcl
