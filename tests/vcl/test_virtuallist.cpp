// The list box whose rows the program supplies on demand: what it asks for, what it shows, what a
// screen reader reads of it, and how clicks and keys choose a row.
#include "forms_testing.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/imglist.h"
#include "vcl/virtuallist.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace vcl;
namespace vt = vcl::testing;

namespace {

// Rows "row 0", "row 1", ... with the shortcut "Ctrl+<n>" on every tenth; records what was asked.
struct TRows : TObject {
    std::set<int> Asked;
    std::vector<int> Clicks; // ItemIndex as each OnClick saw it
    TVirtualListBox* List = nullptr;
    // The rows' own pictures, where set; they clear themselves when their list goes.
    TComponentRef<TCustomImageList> OwnImages;
    void Data(TObject* /*Sender*/, int Index, TListRow& Row) {
        Asked.insert(Index);
        Row.Text = "row " + std::to_string(Index);
        Row.ImageIndex = Index % 2 == 0 ? 0 : -1;
        Row.Images = OwnImages.Get();
        if (Index % 10 == 0)
            Row.Detail = "Ctrl+" + std::to_string(Index / 10);
    }
    void Click(TObject* /*Sender*/) { Clicks.push_back(List->ItemIndex()); }
};

class VirtualList : public ::testing::Test {
protected:
    void SetUp() override {
        Form.SetBounds(0, 0, 300, 260);
        List = new TVirtualListBox(&Form);
        List->SetParent(&Form);
        List->SetBounds(0, 0, 300, 220);
        List->SetItemHeight(20);
        List->SetCaption("명령");
        Rows.List = List;
        List->OnData = TListDataEvent::Bind<&TRows::Data>(&Rows);
        List->OnClick = TNotifyEvent::Bind<&TRows::Click>(&Rows);
    }

    void ShowAndPaint() {
        Form.Show();
        Application->ProcessMessages();
        detail::TControlAccess::Peer(List)->repaint();
    }

    QAccessibleInterface* Accessible() const {
        return QAccessible::queryAccessibleInterface(detail::TControlAccess::Peer(List));
    }

    TForm Form{nullptr};
    TVirtualListBox* List = nullptr;
    TRows Rows;
};

// Ten thousand rows cost what the visible ones cost: the list never asks for the others, also when
// it is filled again.
TEST_F(VirtualList, AsksOnlyForTheRowsItShows) {
    List->SetCount(10000);
    ShowAndPaint();
    EXPECT_FALSE(Rows.Asked.empty());
    EXPECT_LE(Rows.Asked.size(), 30U) << "11 rows fit; asked for " << Rows.Asked.size();

    Rows.Asked.clear();
    List->SetCount(9000);
    List->SetItemIndex(5000);
    detail::TControlAccess::Peer(List)->repaint();
    EXPECT_LE(Rows.Asked.size(), 30U);
    EXPECT_TRUE(Rows.Asked.count(5000) == 1) << "the selected row is scrolled into view";
    EXPECT_EQ(List->ItemIndex(), 5000);
}

TEST_F(VirtualList, CountClearsTheSelectionAndOutOfRangeSelectsNothing) {
    List->SetCount(5);
    List->SetItemIndex(3);
    ShowAndPaint();
    EXPECT_EQ(List->ItemIndex(), 3);
    List->SetCount(4);
    EXPECT_EQ(List->ItemIndex(), -1);
    List->SetItemIndex(4);
    EXPECT_EQ(List->ItemIndex(), -1);
    List->SetItemIndex(2);
    List->SetItemIndex(-5);
    EXPECT_EQ(List->ItemIndex(), -1);
    EXPECT_TRUE(static_cast<QListView*>(detail::TControlAccess::Peer(List))
                    ->selectionModel()
                    ->selectedRows()
                    .isEmpty());
}

// A click chooses the row it lands on, also the one already selected; keys move the selection and
// are no click; the program's changes are none either.
TEST_F(VirtualList, AClickOnARowIsAClickTheKeysAreNot) {
    List->SetCount(20);
    ShowAndPaint();
    vt::Click(List, 3);
    vt::Click(List, 3);
    EXPECT_EQ(Rows.Clicks, (std::vector<int>{3, 3}));
    ASSERT_EQ(vt::FocusedControl(), List);
    vt::PressKey(VK_DOWN);
    EXPECT_EQ(List->ItemIndex(), 4);
    List->SetItemIndex(7);
    EXPECT_EQ(Rows.Clicks, (std::vector<int>{3, 3}));
}

// A screen reader reads the list's caption as its name, its description, and each row's text and
// detail.
TEST_F(VirtualList, NameDescriptionAndRowsForAssistiveTechnology) {
    List->SetDescription("명령 3개");
    List->SetCount(3);
    ShowAndPaint();
    QAccessibleInterface* list = Accessible();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "명령");
    EXPECT_EQ(list->text(QAccessible::Description).toStdString(), "명령 3개");
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name).toStdString(), "row 1");
    EXPECT_EQ(list->child(0)->text(QAccessible::Description).toStdString(), "Ctrl+0");
    List->SetDescription("명령 1개");
    EXPECT_EQ(list->text(QAccessible::Description).toStdString(), "명령 1개");
}

// The rows' pictures come from the list's image list, which the list forgets when it goes.
TEST_F(VirtualList, DrawsThePicturesOfItsImageListAndForgetsItWhenItGoes) {
    auto* images = new TImageList(&Form);
    std::string red = "picture red\nr = #FF0000\n";
    for (int row = 0; row < 16; ++row)
        red += std::string(16, 'r') + "\n";
    images->AddPicture(red);
    List->SetImages(images);
    List->SetCount(2);
    ShowAndPaint();
    const QImage shot = detail::TControlAccess::Peer(List)->grab().toImage();
    bool redSeen = false;
    for (int y = 0; y < 20 && !redSeen; ++y)
        for (int x = 0; x < 30 && !redSeen; ++x)
            redSeen = shot.pixel(x, y) == 0xFFFF0000U;
    EXPECT_TRUE(redSeen) << "row 0 shows picture 0";

    delete images;
    EXPECT_EQ(List->Images(), nullptr);
    detail::TControlAccess::Peer(List)->repaint();
}

// A row's own image list (a command's, in the finder) may go while the row is shown: the list
// keeps the row's picture, not a pointer to the image list, until it asks for the row again.
TEST_F(VirtualList, ARowsOwnImageListMayGoWhileTheRowIsShown) {
    auto* images = new TImageList(nullptr);
    std::string blue = "picture blue\nb = #0000FF\n";
    for (int row = 0; row < 16; ++row)
        blue += std::string(16, 'b') + "\n";
    images->AddPicture(blue);
    Rows.OwnImages = images;
    List->SetCount(1);
    ShowAndPaint();
    QListView* view = qobject_cast<QListView*>(detail::TControlAccess::Peer(List));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->model()->index(0, 0).data(Qt::DecorationRole).isNull());

    delete images;
    view->repaint();
    (void)view->model()->index(0, 0).data(Qt::DecorationRole);
    List->Invalidate();
    EXPECT_TRUE(view->model()->index(0, 0).data(Qt::DecorationRole).isNull());
}

} // namespace
