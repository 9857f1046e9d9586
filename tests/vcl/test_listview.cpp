// List views: columns and items from a description on the view; selecting by mouse, keys and
// program with OnSelectItem in the platform's order; column clicks; editing a caption; items that
// come and go; the table assistive technology reads; handlers that destroy the form.
#include "test_forms_support.h"
#include "test_views_support.h"
#include "vcl/comctrls.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::Found;
using vcltest::ReadForm;
namespace vt = vcl::testing;

namespace {

// Builds forms from a short description, shows them, and compares a TListView with the Qt view
// that draws it. The description's list has three columns and three items, and a test puts its own
// property text where the placeholder stands. Most tests get their form that way, show it so that
// the view exists on screen, and then reach the same item from two sides: through the list's own
// methods and through the Qt model index. Handlers are bound after the form is shown, so what they
// record comes from the action under test. Each list and item pointer belongs to its form and ends
// with it.
const char* const Customers = R"(
    List1: TListView {
        Left = 8  Top = 8  Width = 400  Height = 200
        %s
        Column1: TListColumn { Caption = "이름"  Width = 120 }
        Column2: TListColumn { Caption = "지역"  Width = 80  Alignment = taCenter }
        Column3: TListColumn { Caption = "전화"  Width = 100 }
        Item1: TListItem { Caption = "가나상사"  SubItems = ["서울", "02-123-4567"] }
        Item2: TListItem { Caption = "다라물산"  SubItems = ["부산"] }
        Item3: TListItem { Caption = "마바상회"  SubItems = ["대구", "053-000-1111"] }
    }
    Edit1: TEdit { Top = 250 }
)";

// Puts AProperties in place of the two characters "%s", once, by plain text replacement, so a
// percent sign elsewhere has no meaning. The marker has to stay in the description: without it
// find gives npos and replace throws std::out_of_range. "ViewStyle = vsList", for example, becomes
// a line of its own among the list's properties.
std::unique_ptr<TForm> CustomerForm(const std::string& AProperties = "ViewStyle = vsReport") {
    std::string text = Customers;
    text.replace(text.find("%s"), 2, AProperties);
    return ReadForm(text);
}

// The waiting events run before the list is handed out, so callers that measure cells or headings
// work on a window already shown. The pointer is the form's and is good only as long as the form
// lives.
TListView* ShownList(TForm& AForm) {
    AForm.Show();
    Application->ProcessMessages();
    return Found<TListView>(&AForm, "List1");
}

// Returns the base class because the view's real class follows ViewStyle: the report is a
// QTableView, while vsList and vsIcon give a QListView. Callers that need the one or the other
// cast the result with qobject_cast.
QAbstractItemView* ViewOf(const TListView* AList) {
    return vcltest::PeerOf<QAbstractItemView>(AList);
}

// A plain QModelIndex is good only until the model changes, so it is asked for afresh after items
// come or go. Column 0 is the caption and column n is sub-item n - 1: row 2, column 1 reads "대구".
QModelIndex Row(const TListView* AList, int ARow, int AColumn = 0) {
    return ViewOf(AList)->model()->index(ARow, AColumn);
}

// Records OnSelectItem as "Caption +" or "Caption -".
struct TSelections : TObject {
    std::vector<std::string> Seen;
    // The caption is copied into the log while the event runs, so an entry stays readable even if
    // the item is destroyed later.
    void Selected(TObject* /*Sender*/, TListItem* Item, bool Selected) {
        Seen.push_back(Item->Caption() + (Selected ? " +" : " -"));
    }
};

TEST(ListView, TheDescriptionsColumnsAndItemsShowInTheReport) {
    const auto form = CustomerForm();
    TListView* list = ShownList(*form);
    auto* table = qobject_cast<QTableView*>(ViewOf(list));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(list->Columns()->Count(), 3);
    EXPECT_EQ(list->Items()->Count(), 3);
    const QAbstractItemModel* model = table->model();
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("지역"));
    EXPECT_EQ(table->horizontalHeader()->sectionSize(0), 120);
    // Column 2 of the first item is its second sub-item, since the caption takes column 0.
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("02-123-4567"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QString()); // a missing sub-item is empty
    // The role holds horizontal and vertical alignment in one number, so the mask leaves just the
    // horizontal part to compare.
    EXPECT_EQ(model->index(1, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_FALSE(table->showGrid());
    EXPECT_FALSE(table->horizontalHeader()->isHidden());
    // Compares addresses: the list holds the very component the description made under the name
    // Item1, not a copy of it.
    EXPECT_EQ(list->Items()->Item(0), form->FindComponent("Item1")); // the description's own

    // What the program changes shows.
    list->Items()->Item(1)->SubItems()->Add("051-222-3333");
    // The item had a single sub-item, so the added one becomes the second and lands in column 2,
    // the cell that was empty above. No events are processed in between: the model has to give the
    // new text at once.
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("051-222-3333"));
    list->Columns()->Items(2)->SetWidth(140);
    EXPECT_EQ(table->horizontalHeader()->sectionSize(2), 140);
    list->Columns()->Items(0)->SetCaption("상호");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("상호"));
}

// A row pairs list properties, put into the description as they stand, with a check that runs once
// the form is shown.
struct TLookCase {
    const char* Properties;
    std::function<void(const TListView* AList)> Check;
};

TEST(ListView, OptionsFromADescriptionShowOnTheView) {
    const TLookCase cases[] = {
        {"ViewStyle = vsReport  GridLines = True",
         [](const TListView* L) { EXPECT_TRUE(qobject_cast<QTableView*>(ViewOf(L))->showGrid()); }},
        {"ViewStyle = vsReport  ShowColumnHeaders = False",
         [](const TListView* L) {
             EXPECT_TRUE(qobject_cast<QTableView*>(ViewOf(L))->horizontalHeader()->isHidden());
         }},
        {"ViewStyle = vsReport  MultiSelect = True",
         [](const TListView* L) {
             EXPECT_EQ(ViewOf(L)->selectionMode(), QAbstractItemView::ExtendedSelection);
         }},
        {"ViewStyle = vsReport  ReadOnly = True",
         [](const TListView* L) { EXPECT_EQ(ViewOf(L)->editTriggers(), QAbstractItemView::NoEditTriggers); }},
        {"ViewStyle = vsReport  Checkboxes = True",
         [](const TListView* L) { EXPECT_EQ(Row(L, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked); }},
        {"ViewStyle = vsReport  BorderStyle = bsNone",
         [](const TListView* L) {
             EXPECT_EQ(qobject_cast<QFrame*>(ViewOf(L))->frameShape(), QFrame::NoFrame);
         }},
        {"ViewStyle = vsList",
         [](const TListView* L) {
             const auto* view = qobject_cast<QListView*>(ViewOf(L));
             ASSERT_NE(view, nullptr);
             EXPECT_EQ(view->flow(), QListView::TopToBottom);
             // The description still gives three columns, but outside the report only the captions
             // are shown, so the model has one column.
             EXPECT_EQ(view->model()->columnCount(), 1);
             EXPECT_EQ(Row(L, 2).data().toString(), QStringLiteral("마바상회"));
         }},
        {"ViewStyle = vsIcon",
         [](const TListView* L) {
             EXPECT_EQ(qobject_cast<QListView*>(ViewOf(L))->viewMode(), QListView::IconMode);
         }},
    };
    for (const TLookCase& c : cases) {
        SCOPED_TRACE(c.Properties);
        // A new form for each row keeps one row's options from reaching the next. A failed ASSERT
        // inside a check returns from that lambda only, so the remaining rows still run.
        const auto form = CustomerForm(c.Properties);
        c.Check(ShownList(*form));
    }
}

// Name is more than a label for failures: the loop compares it with "keys" to choose the expected
// log, so renaming that row changes what is checked.
struct TSelectCase {
    const char* Name;
    // Selects the third item, the first one being selected.
    std::function<void(TListView* AList)> Select;
};

// Whoever moves the selection, OnSelectItem tells the item that lost it, then the one that got it,
// once each; Selected and ItemIndex follow, and so does the view.
TEST(ListView, OnSelectItemTellsTheItemLeftThenTheItemChosen) {
    // The click lands on column 1 to show that a sub-item's cell selects its item too. Two Down
    // keys pass through the second item, whereas End goes to the last one in a single step, as the
    // two assignments by program do.
    const TSelectCase cases[] = {
        {"click", [](TListView* L) { vcltest::ClickIndex(ViewOf(L), Row(L, 2, 1)); }},
        {"keys",
         [](TListView* L) {
             L->SetFocus();
             vt::PressKey(VK_DOWN);
             vt::PressKey(VK_DOWN);
         }},
        {"End key",
         [](TListView* L) {
             L->SetFocus();
             vt::PressKey(VK_END);
         }},
        {"ItemIndex", [](TListView* L) { L->SetItemIndex(2); }},
        {"an item's Selected", [](TListView* L) { L->Items()->Item(2)->SetSelected(true); }},
    };
    for (const TSelectCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto form = CustomerForm();
        TListView* list = ShownList(*form);
        // The first item is selected before the handler is bound, so this selection leaves no
        // entry in the log.
        list->SetItemIndex(0);
        TSelections log;
        list->OnSelectItem = TLVSelectItemEvent::Bind<&TSelections::Selected>(&log);
        c.Select(list);
        EXPECT_EQ(list->ItemIndex(), 2);
        EXPECT_EQ(list->SelCount(), 1);
        EXPECT_EQ(list->Selected()->Caption(), "마바상회");
        EXPECT_FALSE(list->Items()->Item(0)->Selected());
        // Without RowSelect the item's first cell is what is selected.
        const QModelIndexList cells = ViewOf(list)->selectionModel()->selectedIndexes();
        // This has to be an ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(cells.size(), 1);
        EXPECT_EQ(cells.front(), Row(list, 2));
        // Each Down is a full change of its own, one item left and one chosen, so two keys give
        // four entries where the other ways give two.
        if (std::string(c.Name) == "keys")
            EXPECT_EQ(log.Seen,
                      (std::vector<std::string>{"가나상사 -", "다라물산 +", "다라물산 -", "마바상회 +"}));
        else
            EXPECT_EQ(log.Seen, (std::vector<std::string>{"가나상사 -", "마바상회 +"}));
    }
}

TEST(ListView, LeftAndRightScrollAndTheSelectionStaysOnTheFirstColumn) {
    const auto form = CustomerForm();
    TListView* list = ShownList(*form);
    list->SetFocus();
    vt::PressKey(VK_DOWN);
    // Keeping this index across the key presses is sound because no row or column changes
    // meanwhile.
    const QModelIndex current = ViewOf(list)->currentIndex();
    vt::PressKey(VK_RIGHT);
    vt::PressKey(VK_LEFT);
    EXPECT_EQ(ViewOf(list)->currentIndex(), current);
    EXPECT_EQ(current.column(), 0);
    vt::PressKey(VK_TAB); // Tab leaves the list
    EXPECT_EQ(vt::FocusedControl(), form->FindComponent("Edit1"));
}

TEST(ListView, AClickOnAHeadingRunsOnColumnClick) {
    // The handler is given the column itself, so the caption recorded tells which heading was hit.
    struct TClicks : TObject {
        std::vector<std::string> Seen;
        void Clicked(TObject* /*Sender*/, TListColumn* Column) { Seen.push_back(Column->Caption()); }
    } clicks;
    const auto form = CustomerForm();
    TListView* list = ShownList(*form);
    list->OnColumnClick = TLVColumnClickEvent::Bind<&TClicks::Clicked>(&clicks);
    QHeaderView* header = qobject_cast<QTableView*>(ViewOf(list))->horizontalHeader();
    // Ten pixels into the second section, which starts where the 120 pixel wide first one ends.
    // That keeps the point off the border between the two, where a press would begin a resize
    // instead of a click.
    const QPoint at(header->sectionViewportPosition(1) + 10, header->height() / 2);
    // The header reports a click only when press and release fall on the same section, so both are
    // sent. The release names the left button as its cause but no button as still held, as a real
    // one does.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &event);
    }
    EXPECT_EQ(clicks.Seen, std::vector<std::string>{"지역"});
    EXPECT_EQ(list->SelCount(), 0); // a heading selects nothing
}

// F2 edits the selected item's caption in place: Hangul goes in, Enter closes the editor without
// pressing the form's default button, and OnEdited may change the text.
TEST(ListView, ACaptionIsEditedInPlace) {
    // When Edited runs, the item still has its old caption and S holds the typed text. S is a
    // reference, so what the handler appends becomes part of the caption: "한빛" is typed and
    // "한빛(주)" is stored.
    struct TEdits : TObject {
        std::vector<std::string> Seen;
        void Edited(TObject* /*Sender*/, TListItem* Item, std::string& S) {
            Seen.push_back(Item->Caption() + " > " + S);
            S += "(주)";
        }
        int Clicks = 0;
        void Click(TObject* /*Sender*/) { ++Clicks; }
    } edits;
    std::string text = Customers;
    text.replace(text.find("%s"), 2, "ViewStyle = vsReport");
    // The placeholder is replaced here by hand, since the button has to be added to the text
    // before the form is read. Being the default button, it would count a click if Enter got past
    // the editor.
    const auto form = ReadForm(text + "    Ok1: TButton { Top = 280 Default = True }\n");
    TListView* list = ShownList(*form);
    list->OnEdited = TLVEditedEvent::Bind<&TEdits::Edited>(&edits);
    Found<TButton>(form.get(), "Ok1")->OnClick = TNotifyEvent::Bind<&TEdits::Click>(&edits);
    list->SetItemIndex(1);
    list->SetFocus();
    vt::PressKey(VK_F1 + 1);
    // While a caption is being edited the focus is in the view's line editor, so the focus widget
    // is how the test gets hold of it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    // Selecting the old text makes the typing replace it; otherwise the result would depend on
    // where the cursor stood.
    editor->selectAll();
    vt::TypeText("한빛");
    vt::PressKey(VK_RETURN);
    Application->ProcessMessages(); // Qt's editor hands its text over once the key is done
    EXPECT_EQ(list->Items()->Item(1)->Caption(), "한빛(주)");
    EXPECT_EQ(edits.Seen, std::vector<std::string>{"다라물산 > 한빛"});
    EXPECT_EQ(edits.Clicks, 0);
    EXPECT_EQ(vt::FocusedControl(), list);
    vt::PressKey(VK_RETURN); // now it is the form's
    EXPECT_EQ(edits.Clicks, 1);
}

TEST(ListView, ItemsComeAndGoAndTheSelectionGoesWithThem) {
    const auto form = CustomerForm();
    TListView* list = ShownList(*form);
    list->SetItemIndex(1);
    delete Found<TListItem>(form.get(), "Item1");
    // The selection belongs to the item, not to its position: with the first item gone, the
    // selected one moves from index 1 to 0 and stays selected.
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(ViewOf(list)->model()->rowCount(), 2);
    list->Items()->Delete(0);
    // Deleting the selected item leaves nothing selected; its neighbour does not take over.
    EXPECT_EQ(list->Selected(), nullptr);
    EXPECT_EQ(list->SelCount(), 0);

    list->Items()->BeginUpdate();
    for (int i = 0; i < 1000; ++i) {
        TListItem* item = list->Items()->Add();
        item->SetCaption(std::to_string(i));
        item->SubItems()->Add("서울");
    }
    list->Items()->EndUpdate();
    // One item was left before the loop, so 1 + 1000 rows are expected, and row 1000 shows the
    // last caption given, "999".
    EXPECT_EQ(ViewOf(list)->model()->rowCount(), 1001);
    EXPECT_EQ(Row(list, 1000).data().toString(), QStringLiteral("999"));
    TListItem* inserted = list->Items()->Insert(0);
    inserted->SetCaption("처음");
    EXPECT_EQ(Row(list, 0).data().toString(), QStringLiteral("처음"));
    EXPECT_EQ(list->Items()->IndexOf(inserted), 0);
    list->Columns()->Clear();
    EXPECT_EQ(list->Columns()->Count(), 0);
    // With no columns at all the model keeps one, so the captions still have a place to show.
    EXPECT_EQ(ViewOf(list)->model()->columnCount(), 1);
    list->Items()->Clear();
    EXPECT_EQ(ViewOf(list)->model()->rowCount(), 0);

    // A list item goes in a list view only.
    TButton button(nullptr);
    TListItem stray(nullptr);
    EXPECT_THROW(stray.SetParentComponent(&button), EComponentError);
}

// Assistive technology reads a table whose column headers are the columns' captions.
TEST(ListView, AssistiveTechnologyReadsATableWithTheCaptionsAsHeaders) {
    const auto form = CustomerForm();
    TListView* list = ShownList(*form);
    // The interface comes from Qt's own cache, which keeps owning it, so the test does not delete
    // it.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(ViewOf(list));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 3);
    // Row 2, column 1 is the third item's first sub-item; its heading, checked below, is therefore
    // the second column's caption.
    QAccessibleInterface* cell = cells->cellAt(2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("대구"));
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.front()->text(QAccessible::Name), QStringLiteral("지역"));
    // Qt 6.4 makes the header cells afresh for each call and keeps none of them: its cache is given
    // them to delete.
    for (QAccessibleInterface* header : headers)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
}

// Without RowSelect only the caption shows selected; with HideSelection nothing does while the list
// has no focus.
TEST(ListView, TheSelectionShowsAsRowSelectAndHideSelectionSay) {
    // Looks at one pixel, three in from the cell's right edge and halfway down, where the short
    // texts do not reach. The cell rectangle and the grabbed picture both count from the
    // viewport's corner.
    const auto highlighted = [](TListView* AList, int AColumn) {
        QAbstractItemView* view = ViewOf(AList);
        const QImage image = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(Row(AList, 0, AColumn));
        // The style shades the highlight; what is not the background is.
        return image.pixelColor(cell.right() - 3, cell.center().y()) != view->palette().color(QPalette::Base);
    };
    const auto form = CustomerForm();
    TListView* list = ShownList(*form);
    list->SetItemIndex(0);
    list->SetFocus();
    EXPECT_TRUE(highlighted(list, 0));
    EXPECT_FALSE(highlighted(list, 1));
    list->SetRowSelect(true);
    EXPECT_TRUE(highlighted(list, 1));
    // The steps build on each other: row selection is still on and the item is still selected, so
    // only the loss of focus can take the highlight away.
    Found<TEdit>(form.get(), "Edit1")->SetFocus();
    EXPECT_FALSE(highlighted(list, 0));
    // The focus stays in the edit, and the highlight has to come back from the property change
    // alone.
    list->SetHideSelection(false);
    EXPECT_TRUE(highlighted(list, 0));
}

TEST(ListView, AHandlerMayDestroyTheForm) {
    struct TDestroyer : TObject {
        TForm* Form = nullptr;
        // Clearing the pointer makes a second event harmless, since deleting null does nothing;
        // without it the form would be deleted twice.
        void Destroy() {
            delete Form;
            Form = nullptr;
        }
        void Selected(TObject* /*Sender*/, TListItem* /*Item*/, bool /*Selected*/) { Destroy(); }
        void Clicked(TObject* /*Sender*/, TListColumn* /*Column*/) { Destroy(); }
    };
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "key" : "click");
        TDestroyer destroyer;
        // The form is released from its unique_ptr because the handler deletes it; two owners
        // would destroy it twice.
        auto* form = CustomerForm().release();
        // The reference turns null when the form is destroyed, so it can be asked afterwards, when
        // the raw pointers form and list no longer may be used.
        const TComponentRef<TForm> alive(form);
        TListView* list = ShownList(*form);
        destroyer.Form = form;
        list->OnSelectItem = TLVSelectItemEvent::Bind<&TDestroyer::Selected>(&destroyer);
        if (byKey) {
            list->SetFocus();
            vt::PressKey(VK_DOWN);
        } else {
            vcltest::ClickIndex(ViewOf(list), Row(list, 1));
        }
        EXPECT_EQ(alive.Get(), nullptr);
        // Events still queued when the form went are run here, so one that reaches for the dead
        // form shows up in this test.
        Application->ProcessMessages();
        // Does nothing when the handler has destroyed the form, and frees it when the check above
        // failed.
        delete alive.Get();
    }
}

} // namespace
