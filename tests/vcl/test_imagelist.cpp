// Image lists: pictures read from their text, refused when faulty, icons with transparency, and
// change links that never dangle.
#include "vcl/description.h"
#include "vcl/imglist.h"
#include "vcl/imglist_p.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// A 16 by 16 picture: a red square with a black border on a transparent background, its centre
// pixel (8, 8) red and its corner (0, 0) transparent.
std::vector<std::string> SquareLines(const std::string& AName = "square") {
    // The header and the three palette lines take indexes 0 to 3, so row y of the picture is at
    // index 4 + y and the whole text has 20 lines. The table of faulty texts below relies on these
    // positions.
    std::vector<std::string> lines{"picture " + AName, ". = none", "k = #000000", "r = #FF0000"};
    for (int y = 0; y < 16; ++y) {
        std::string row(16, '.');
        // Rows and columns 2 to 13 are drawn, a square of 12 by 12; the two outermost pixels on
        // each side stay '.', which the palette makes transparent.
        if (y >= 2 && y <= 13)
            for (int x = 2; x <= 13; ++x)
                row[static_cast<std::size_t>(x)] = (y == 2 || y == 13 || x == 2 || x == 13) ? 'k' : 'r';
        lines.push_back(row);
    }
    return lines;
}

// Ends each line, the last one too, with a newline. AddPicture takes such a single text, SetLines
// takes the separate lines.
std::string Join(const std::vector<std::string>& ALines) {
    std::string text;
    for (const std::string& line : ALines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(ImageList, PicturesAreReadFromTheirText) {
    TImageList list(nullptr);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);
    std::vector<std::string> lines = SquareLines("first");
    // An empty line may stand between two pictures: these 20 + 1 + 20 lines give two pictures, not
    // a row that is too short.
    lines.emplace_back("");
    const std::vector<std::string> second = SquareLines("second");
    lines.insert(lines.end(), second.begin(), second.end());
    list.Pictures()->SetLines(lines);

    ASSERT_EQ(list.Count(), 2);
    // Index 1 reads the second picture. A pixel holds alpha, red, green and blue from the high
    // byte down, so opaque black is 0xFF000000 and a transparent pixel is plain 0.
    EXPECT_EQ(list.Pixel(1, 0, 0), 0U);
    EXPECT_EQ(list.Pixel(1, 2, 2), 0xFF000000U);
    EXPECT_EQ(list.Pixel(1, 8, 8), 0xFFFF0000U);
    // A column outside the picture reads as transparent, but a picture index outside the list
    // raises EListError; with two pictures, index 2 is already one too far.
    EXPECT_EQ(list.Pixel(0, 16, 0), 0U);
    EXPECT_THROW((void)list.Pixel(2, 0, 0), EListError);

    // The new picture goes to the end and its index is returned: 2, after the two that SetLines
    // gave.
    EXPECT_EQ(list.AddPicture(Join(SquareLines("third"))), 2);
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, IconsKeepTheTransparency) {
    TImageList list(nullptr);
    list.AddPicture(Join(SquareLines()));
    const QIcon icon = detail::IconOf(&list, 0);
    ASSERT_FALSE(icon.isNull());
    // The conversion fixes the pixel layout, so the comparison with 0xFFFF0000 does not depend on
    // the format in which the pixmap hands out its image. For the corner the alpha alone is
    // compared, since a fully transparent pixel shows no colour.
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(8, 8), 0xFFFF0000U);

    // "No image" and every other index outside the list give no icon.
    for (const int index : {-1, -2, 1, 100}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(detail::IconOf(&list, index).isNull());
    }
    EXPECT_TRUE(detail::IconOf(nullptr, 0).isNull());
}

TEST(ImageList, AFaultyTextIsRefusedAsAWholeNamingTheLine) {
    struct Row {
        const char* Name;
        int Line;         // 0-based line of SquareLines to change, -1 to append
        std::string Text; // the new text of that line; "<erase>" removes it
        const char* Message;
    };
    const Row rows[] = {
        {"no header", 0, "square", "Pictures line 1: a picture begins with a line \"picture [name]\""},
        {"bad colour", 3, "r = red", "Pictures line 4: a palette colour is \"none\" or \"#RRGGBB\""},
        {"short colour", 3, "r = #FF00", "Pictures line 4: a palette colour is \"none\" or \"#RRGGBB\""},
        {"palette character twice", 3, "k = #FF0000",
         "Pictures line 4: palette character 'k' is given twice"},
        {"row too short", 6, "...............", "Pictures line 7: a row has 15 characters, 16 expected"},
        {"row too long", 6, ".................", "Pictures line 7: a row has 17 characters, 16 expected"},
        {"character not in the palette", 10, "..krrrrgrrrrrk..",
         "Pictures line 11: 'g' is not in the picture's palette"},
        {"space inside a row", 10, "..krrrr rrrrrk..",
         "Pictures line 11: ' ' is not in the picture's palette"},
        {"too few rows", 19, "<erase>", "Pictures line 1: the picture has 15 rows, 16 expected"},
        {"too many rows", -1, "................", "Pictures line 21: the picture has more than 16 rows"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // A fresh list with one good picture for each row, so that a refusal can be seen to leave
        // the earlier content alone.
        TImageList list(nullptr);
        list.AddPicture(Join(SquareLines("kept")));
        const std::vector<std::string> good = list.Pictures()->Lines();

        std::vector<std::string> lines = good;
        std::vector<std::string> picture = SquareLines();
        if (row.Line < 0)
            picture.push_back(row.Text);
        else if (row.Text == "<erase>")
            picture.erase(picture.begin() + row.Line);
        else
            picture[static_cast<std::size_t>(row.Line)] = row.Text;
        // The faulty picture alone, so that the line numbers are its own.
        try {
            list.Pictures()->SetLines(picture);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), row.Message);
        }
        // Neither the stored text nor the pictures made from it have changed. AddPicture must
        // refuse the same text just as completely, so the count is checked again after it.
        EXPECT_EQ(list.Pictures()->Lines(), good);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_THROW(list.AddPicture(Join(picture)), EConvertError);
        EXPECT_EQ(list.Count(), 1);
    }
}

TEST(ImageList, ChangingTheSizeRereadsThePictures) {
    TImageList list(nullptr);
    list.AddPicture(Join(SquareLines()));
    // The stored rows have 16 characters and do not fit a width of 8, so the old width comes back
    // and the picture stays.
    EXPECT_THROW(list.SetWidth(8), EConvertError);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Count(), 1);
    // With no picture left there is nothing to reread, so width and height can be set one after
    // the other without an intermediate size being refused.
    list.Clear();
    list.SetWidth(2);
    list.SetHeight(1);
    // Palette lines may come in any order, and the last row needs no newline. The row "a." gives a
    // green pixel at column 0 and a transparent one at column 1.
    list.AddPicture("picture tiny\na = #00FF00\n. = none\na.");
    EXPECT_EQ(list.Pixel(0, 0, 0), 0xFF00FF00U);
    EXPECT_EQ(list.Pixel(0, 1, 0), 0U);
    // A width of zero is refused as a value, with another exception than the one for rows that do
    // not fit.
    EXPECT_THROW(list.SetWidth(0), EInvalidOperation);
}

TEST(ImageList, ADescriptionGivesTheSizeAndThePicturesInEitherOrder) {
    // The size after the pictures: they are read once loading has ended, at the size given.
    const std::string text = "Root: TComponent {\n"
                             "    ImageList1: TImageList {\n"
                             "        Pictures = [\"picture tiny\", \"a = #00FF00\", \". = none\", \"a.\"]\n"
                             "        Width = 2\n"
                             "        Height = 1\n"
                             "    }\n"
                             "}\n";
    TComponent root(nullptr);
    ReadComponent(&root, TDescription{"inline.form", text});
    auto* list = dynamic_cast<TImageList*>(root.FindComponent("ImageList1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Pixel(0, 0, 0), 0xFF00FF00U);

    // A row that does not fit the size is named by its own line, found once loading has ended.
    const std::string faulty = "Root: TComponent {\n"
                               "    ImageList1: TImageList {\n"
                               "        Pictures = [\n"
                               "            \"picture tiny\",\n"
                               "            \". = none\",\n"
                               "            \"...\"\n"
                               "        ]\n"
                               "        Width = 2\n"
                               "        Height = 1\n"
                               "    }\n"
                               "}\n";
    TComponent other(nullptr);
    try {
        ReadComponent(&other, TDescription{"inline.form", faulty});
        ADD_FAILURE() << "the row of three was taken";
    } catch (const EDescriptionError& e) {
        EXPECT_EQ(e.Line(), 6);
        EXPECT_EQ(e.Reason(), "Pictures line 3: a row has 3 characters, 2 expected");
    }
    // The failed read leaves no half-loaded image list behind in the root.
    EXPECT_EQ(other.ComponentCount(), 0);
}

TEST(ImageList, ASizeRefusedWhenLoadingEndsLeavesThePicturesAndTheirSize) {
    TImageList list(nullptr);
    list.SetWidth(2);
    list.SetHeight(1);
    list.AddPicture("picture tiny\na = #00FF00\n. = none\na.");
    list.BeginLoading();
    // While loading, a new size is taken without rereading the pictures; the check waits for
    // EndLoading.
    list.SetWidth(32);
    EXPECT_EQ(list.Width(), 32);
    // Meanwhile the pictures are still those of 2 by 1.
    EXPECT_EQ(list.Pixel(0, 0, 0), 0xFF00FF00U);
    EXPECT_EQ(list.Pixel(0, 31, 0), 0U);
    EXPECT_FALSE(detail::IconOf(&list, 0).isNull());
    // The row "a." has 2 characters where 32 are now expected. The failure restores the size from
    // before loading, so size and pictures agree again.
    EXPECT_THROW(list.EndLoading(), EConvertError);
    EXPECT_EQ(list.Width(), 2);
    EXPECT_EQ(list.Height(), 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Pixel(0, 0, 0), 0xFF00FF00U);
}

TEST(ImageList, ChangeLinksAreToldAndNeverDangle) {
    int told = 0;
    // Held by pointer so that the list can be destroyed before the link, the reverse of the order
    // in which the locals would go.
    auto list = std::make_unique<TImageList>(nullptr);
    TChangeLink link;
    link.OnChange = [&] { ++told; };
    list->RegisterChanges(&link);
    EXPECT_EQ(link.Sender(), list.get());

    list->AddPicture(Join(SquareLines()));
    EXPECT_EQ(told, 1);
    {
        // Adds 100, so a call to this link after its end would stand out: told must go from 1 to
        // 2, not to 102.
        TChangeLink shortLived;
        shortLived.OnChange = [&] { told += 100; };
        list->RegisterChanges(&shortLived);
    } // leaves the list as it goes
    list->Clear();
    EXPECT_EQ(told, 2);

    list.reset();
    // The dying list has cleared the link's Sender, so the link's own destructor later finds no
    // list to leave.
    EXPECT_EQ(link.Sender(), nullptr);
}
