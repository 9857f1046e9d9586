// String grids: what a description sets shows on the view; the current cell moves by mouse, keys
// and program only when OnSelectCell agrees; cells survive resizing; editing; drawing on the
// canvas; the headings assistive technology reads; handlers that destroy the grid's form.
#include "test_forms_support.h"
#include "test_views_support.h"
#include "vcl/grids.h"
#include "vcl/grids_p.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::Found;
using vcltest::ReadForm;
namespace vt = vcl::testing;

namespace {

detail::TGridView* View(const TCustomGrid* AGrid) {
    return vcltest::PeerOf<detail::TGridView>(AGrid);
}

// Records the grid's events in their order.
struct TGridLog : TObject {
    std::vector<std::string> Events;
    bool Refuse = false;
    std::string StartText; // what OnGetEditText gives, when not empty

    void SelectCell(TObject* /*Sender*/, int ACol, int ARow, bool& CanSelect) {
        Events.push_back(Format("select %d,%d", ACol, ARow));
        if (Refuse)
            CanSelect = false;
    }
    void Click(TObject* /*Sender*/) { Events.emplace_back("click"); }
    void GetEditText(TObject* /*Sender*/, int ACol, int ARow, std::string& Value) {
        Events.push_back(Format("get %d,%d", ACol, ARow));
        if (!StartText.empty())
            Value = StartText;
    }
    void SetEditText(TObject* /*Sender*/, int ACol, int ARow, const std::string& Value) {
        Events.push_back(Format("set %d,%d %s", ACol, ARow, Value));
    }

    void Attach(TStringGrid* AGrid) {
        AGrid->OnSelectCell = TSelectCellEvent::Bind<&TGridLog::SelectCell>(this);
        AGrid->OnClick = TNotifyEvent::Bind<&TGridLog::Click>(this);
        AGrid->OnGetEditText = TGetEditEvent::Bind<&TGridLog::GetEditText>(this);
        AGrid->OnSetEditText = TSetEditEvent::Bind<&TGridLog::SetEditText>(this);
    }
};

std::unique_ptr<TForm> GridForm(const std::string& AGridProperties) {
    return ReadForm("    Grid1: TStringGrid {\n        Left = 8\n        Top = 8\n        Width = 420\n"
                    "        Height = 300\n" +
                    AGridProperties + "\n    }\n");
}

TStringGrid* ShownGrid(TForm& AForm) {
    AForm.Show();
    Application->ProcessMessages();
    auto* grid = Found<TStringGrid>(&AForm, "Grid1");
    grid->SetFocus();
    return grid;
}

struct TShowCase {
    const char* Properties;
    std::function<void(const detail::TGridView& AView)> Check;
};

TEST(StringGrid, PropertiesFromADescriptionShowOnTheView) {
    const TShowCase cases[] = {
        {"ColCount = 4", [](const auto& V) { EXPECT_EQ(V.model()->columnCount(), 3); }},
        {"RowCount = 100", [](const auto& V) { EXPECT_EQ(V.model()->rowCount(), 99); }},
        {"FixedCols = 0",
         [](const auto& V) {
             EXPECT_EQ(V.model()->columnCount(), 5);
             EXPECT_TRUE(V.Side->isHidden());
         }},
        {"FixedRows = 2", [](const auto& V) { EXPECT_EQ(V.Top->height(), 2 * 25); }},
        {"DefaultColWidth = 80", [](const auto& V) { EXPECT_EQ(V.Top->sectionSize(0), 81); }},
        {"DefaultRowHeight = 18", [](const auto& V) { EXPECT_EQ(V.Side->sectionSize(0), 19); }},
        {"GridLineWidth = 0", [](const auto& V) { EXPECT_EQ(V.Top->sectionSize(0), 64); }},
        {"Options = [goEditing]",
         [](const auto& V) {
             EXPECT_TRUE(V.editTriggers().testFlag(QAbstractItemView::AnyKeyPressed));
             EXPECT_EQ(V.selectionMode(), QAbstractItemView::SingleSelection);
         }},
        {"Options = [goRangeSelect]",
         [](const auto& V) {
             EXPECT_EQ(V.editTriggers(), QAbstractItemView::NoEditTriggers);
             EXPECT_EQ(V.selectionMode(), QAbstractItemView::ContiguousSelection);
         }},
        {"Options = [goRowSelect, goEditing]",
         [](const auto& V) {
             EXPECT_EQ(V.selectionBehavior(), QAbstractItemView::SelectRows);
             EXPECT_EQ(V.editTriggers(), QAbstractItemView::NoEditTriggers); // row select wins
         }},
        {"Options = [goColSizing]",
         [](const auto& V) {
             EXPECT_EQ(V.Top->sectionResizeMode(0), QHeaderView::Interactive);
             EXPECT_EQ(V.Side->sectionResizeMode(0), QHeaderView::Fixed);
         }},
        {"Options = [goTabs]", [](const auto& V) { EXPECT_TRUE(V.tabKeyNavigation()); }},
        {"BorderStyle = bsNone", [](const auto& V) { EXPECT_EQ(V.frameShape(), QFrame::NoFrame); }},
        {"ScrollBars = ssVertical",
         [](const auto& V) {
             EXPECT_EQ(V.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
             EXPECT_EQ(V.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
         }},
    };
    for (const TShowCase& c : cases) {
        SCOPED_TRACE(c.Properties);
        const auto form = GridForm(c.Properties);
        ShownGrid(*form);
        c.Check(*View(Found<TStringGrid>(form.get(), "Grid1")));
    }
}

struct TMoveCase {
    const char* Name;
    // Moves the current cell from (1, 1) towards (2, 2) or (1, 2).
    std::function<void(TStringGrid* AGrid)> Move;
    TGridCoord Target;
};

// The current cell moves only after OnSelectCell, once, agreed; then OnClick. A refusal keeps the
// cell, on the grid and on the view.
TEST(StringGrid, TheCurrentCellMovesOnlyWhenOnSelectCellAgrees) {
    const TMoveCase cases[] = {
        {"click", [](TStringGrid* G) { vcltest::ClickIndex(View(G), View(G)->IndexOf(2, 2)); }, {2, 2}},
        {"Down key", [](TStringGrid*) { vt::PressKey(VK_DOWN); }, {1, 2}},
        {"Tab with goTabs", [](TStringGrid*) { vt::PressKey(VK_TAB); }, {2, 1}},
        {"drag",
         [](TStringGrid* G) {
             QWidget* viewport = View(G)->viewport();
             const QPoint from = View(G)->visualRect(View(G)->IndexOf(1, 1)).center();
             const QPoint to = View(G)->visualRect(View(G)->IndexOf(1, 2)).center();
             QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(viewport, &press);
             QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
             QApplication::sendEvent(viewport, &move);
             QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QApplication::sendEvent(viewport, &release);
         },
         {1, 2}},
        {"SetCol", [](TStringGrid* G) { G->SetCol(2); }, {2, 1}},
        {"SetRow", [](TStringGrid* G) { G->SetRow(2); }, {1, 2}},
    };
    for (const TMoveCase& c : cases) {
        for (const bool refuse : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (refuse ? " refused" : ""));
            const auto form =
                GridForm("Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goTabs]");
            TStringGrid* grid = ShownGrid(*form);
            ASSERT_EQ(vt::FocusedControl(), grid);
            TGridLog log;
            log.Attach(grid);
            log.Refuse = refuse;
            c.Move(grid);
            const std::string select = Format("select %d,%d", c.Target.X, c.Target.Y);
            const TGridCoord expected = refuse ? TGridCoord{1, 1} : c.Target;
            EXPECT_EQ(log.Events, (refuse ? std::vector<std::string>{select}
                                          : std::vector<std::string>{select, "click"}));
            EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), expected);
            EXPECT_EQ(View(grid)->currentIndex(), View(grid)->IndexOf(expected.X, expected.Y));
            EXPECT_EQ(grid->Selection(), (TGridRect{expected.X, expected.Y, expected.X, expected.Y}));
        }
    }
}

TEST(StringGrid, KeysMoveAsInASpreadsheetAndTabLeavesWithoutGoTabs) {
    const auto form =
        ReadForm("    Grid1: TStringGrid { Width = 400 Height = 200 ColCount = 6 RowCount = 6 }\n"
                 "    Edit1: TEdit { Top = 250 }\n");
    TStringGrid* grid = ShownGrid(*form);
    vt::PressKey(VK_END);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{5, 1}));
    vt::PressKey(VK_HOME);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{1, 1}));
    vt::PressKey(scCtrl | VK_END);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{5, 5}));
    vt::PressKey(VK_LEFT);
    vt::PressKey(VK_UP);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{4, 4}));
    vt::PressKey(VK_TAB);
    EXPECT_EQ(vt::FocusedControl(), form->FindComponent("Edit1"));
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{4, 4}));
}

TEST(StringGrid, CellsSurviveResizingAsFarAsTheyStayInside) {
    const auto form = GridForm("ColCount = 4\n RowCount = 4");
    TStringGrid* grid = ShownGrid(*form);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            grid->SetCells(c, r, Format("%d%d", c, r));
    TStrings* row2 = grid->Rows(2);
    TStrings* col3 = grid->Cols(3);

    grid->SetColCount(6); // growing keeps every cell
    grid->SetRowCount(7);
    EXPECT_EQ(grid->Cells(3, 3), "33");
    EXPECT_EQ(grid->Cells(5, 6), "");
    EXPECT_EQ(row2->Lines(), (TStringVector{"02", "12", "22", "32", "", ""}));

    grid->SetColCount(3); // shrinking keeps what is inside; growing back shows the rest empty
    grid->SetRowCount(2);
    EXPECT_EQ(grid->Cells(2, 1), "21");
    EXPECT_THROW((void)grid->Cells(3, 1), EListError);
    EXPECT_EQ(col3->Count(), 0);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    EXPECT_EQ(grid->Cells(1, 1), "11");
    EXPECT_EQ(grid->Cells(3, 1), "");
    EXPECT_EQ(grid->Cells(1, 3), "");

    // What the view shows follows; a row's list writes into the cells.
    const QAbstractItemModel* model = View(grid)->model();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("11"));
    grid->Rows(1)->SetLines({"가", "나"});
    EXPECT_EQ(grid->Cells(1, 1), "나");
    EXPECT_EQ(grid->Cells(2, 1), "");
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("나"));
    EXPECT_EQ(grid->Cols(1)->Strings(1), "나");
}

TEST(StringGrid, FixedCountsStayBelowTheGridsCounts) {
    TStringGrid grid(nullptr);
    EXPECT_THROW(grid.SetFixedRows(5), EInvalidGridOperation);
    EXPECT_THROW(grid.SetFixedCols(-1), EInvalidGridOperation);
    grid.SetFixedRows(3);
    grid.SetRowCount(2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Row(), 1);
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_THROW(grid.SetCol(0), EInvalidGridOperation); // a fixed column is never current
}

struct TEditStart {
    const char* Name;
    std::function<void()> Start;
    const char* Typed;    // typed after the editor opened
    const char* Expected; // the cell's text then
};

// F2, Enter, a double click and typing open the editor; what it starts with comes from
// OnGetEditText; every change reaches the cell and OnSetEditText at once; Enter closes it, Escape
// puts the text back.
TEST(StringGrid, EditingStartsByKeysAndEveryChangeReachesTheCell) {
    const TEditStart starts[] = {
        {"F2", [] { vt::PressKey(VK_F1 + 1); }, "가", "원래가"},
        {"Enter", [] { vt::PressKey(VK_RETURN); }, "", "원래"},
        {"typing", [] { vt::TypeText("한"); }, "글", "한글"},
    };
    for (const TEditStart& s : starts) {
        SCOPED_TRACE(s.Name);
        const auto form = GridForm("Options = [goEditing]");
        TStringGrid* grid = ShownGrid(*form);
        grid->SetCells(1, 1, "원래");
        TGridLog log;
        log.Attach(grid);
        s.Start();
        ASSERT_TRUE(grid->EditorMode());
        QLineEdit* editor = View(grid)->Editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_TRUE(editor->inputMethodQuery(Qt::ImEnabled).toBool());
        if (editor->hasSelectedText()) // F2 and Enter select the text; typing replaced it
            editor->setCursorPosition(static_cast<int>(editor->text().size()));
        vt::TypeText(s.Typed);
        EXPECT_EQ(grid->Cells(1, 1), s.Expected);
        vt::PressKey(VK_RETURN);
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(vt::FocusedControl(), grid);
        EXPECT_EQ(grid->Cells(1, 1), s.Expected);
        ASSERT_FALSE(log.Events.empty());
        EXPECT_EQ(log.Events.front(), "get 1,1");
    }

    // Changes one by one, OnGetEditText's text to start from, and Escape.
    const auto form = GridForm("Options = [goEditing]");
    TStringGrid* grid = ShownGrid(*form);
    grid->SetCells(1, 1, "x");
    TGridLog log;
    log.Attach(grid);
    log.StartText = "=1+1";
    vt::PressKey(VK_F1 + 1);
    EXPECT_EQ(View(grid)->Editor()->text(), QStringLiteral("=1+1"));
    vt::TypeText("ab");
    vt::PressKey(VK_ESCAPE);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "=1+1");
    EXPECT_EQ(log.Events, (std::vector<std::string>{"get 1,1", "set 1,1 a", "set 1,1 ab", "set 1,1 =1+1"}));

    // Without goEditing keys open nothing.
    grid->SetOptions(TGridOptions{goVertLine});
    vt::PressKey(VK_F1 + 1);
    vt::TypeText("z");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "=1+1");
}

// The arrows and Tab leave the editor, taking its text, and move on as they would without it.
TEST(StringGrid, ArrowsAndTabCloseTheEditorAndMove) {
    const auto form = GridForm("Options = [goEditing, goTabs]");
    TStringGrid* grid = ShownGrid(*form);
    vt::TypeText("a");
    vt::PressKey(VK_DOWN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{1, 2}));
    vt::TypeText("b");
    vt::PressKey(VK_TAB);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{2, 2}));
    EXPECT_EQ(grid->Cells(1, 1), "a");
    EXPECT_EQ(grid->Cells(1, 2), "b");
    EXPECT_EQ(vt::FocusedControl(), grid);
}

// Hangul typed on a cell as the input method sends it for 한글 (ibus-hangul: each syllable committed
// as the next one starts) and ended by Tab or Enter: the view keeps the focus while it composes, so
// that the composition goes on, and the cell gets the whole word.
TEST(StringGrid, HangulComposedOnACellGoesInWhole) {
    const auto compose = [](const char* APreedit, const char* ACommit) {
        QInputMethodEvent event(QString::fromUtf8(APreedit), {});
        event.setCommitString(QString::fromUtf8(ACommit));
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    const auto word = [&] {
        for (const char* preedit : {"ㅎ", "하", "한"})
            compose(preedit, "");
        compose("", "");
        compose("", "한");
        for (const char* preedit : {"ㄱ", "그", "글"})
            compose(preedit, "");
    };
    for (const std::uint16_t end : {VK_TAB, VK_RETURN}) {
        SCOPED_TRACE(end == VK_TAB ? "Tab" : "Enter");
        const auto form = GridForm("Options = [goEditing, goTabs]");
        TStringGrid* grid = ShownGrid(*form);
        QWidget* view = View(grid);
        ASSERT_EQ(QApplication::focusWidget(), view);
        word();
        EXPECT_TRUE(grid->EditorMode());
        EXPECT_EQ(QApplication::focusWidget(), view); // the composition goes on where it started
        EXPECT_EQ(grid->Cells(1, 1), "한");
        // The input method is asked where the text is: it is told where the editor has it.
        const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_TRUE(View(grid)
                        ->visualRect(View(grid)->IndexOf(1, 1))
                        .contains(caret.center() - View(grid)->viewport()->pos()));
        compose("", "글"); // the input method commits before it hands the key on
        vt::PressKey(end);
        EXPECT_FALSE(grid->EditorMode());
        EXPECT_EQ(grid->Cells(1, 1), "한글");
        EXPECT_EQ(QApplication::focusWidget(), view);
        EXPECT_EQ(grid->Col(), end == VK_TAB ? 2 : 1);
        // Typed again, and the editor closed by the program while a syllable is composed.
        word();
        grid->SetEditorMode(false);
        EXPECT_EQ(grid->Cells(grid->Col(), 1), "한");
        // A later F2 gives the editor the focus as ever.
        vt::PressKey(VK_F1 + 1);
        EXPECT_EQ(QApplication::focusWidget(), View(grid)->Editor());
    }
}

// Enter and Escape close an open cell editor; only then do they reach the form's buttons.
TEST(StringGrid, TheOpenEditorKeepsEnterAndEscapeFromTheFormsButtons) {
    struct TButtons : TObject {
        std::vector<std::string> Clicks;
        void Ok(TObject* /*Sender*/) { Clicks.emplace_back("ok"); }
        void Cancel(TObject* /*Sender*/) { Clicks.emplace_back("cancel"); }
    } buttons;
    const auto form = ReadForm("    Grid1: TStringGrid { Width = 400 Height = 200 Options = [goEditing] }\n"
                               "    Ok1: TButton { Top = 250 Default = True }\n"
                               "    Cancel1: TButton { Top = 280 Cancel = True }\n");
    Found<TButton>(form.get(), "Ok1")->OnClick = TNotifyEvent::Bind<&TButtons::Ok>(&buttons);
    Found<TButton>(form.get(), "Cancel1")->OnClick = TNotifyEvent::Bind<&TButtons::Cancel>(&buttons);
    TStringGrid* grid = ShownGrid(*form);
    vt::TypeText("가");
    vt::PressKey(VK_RETURN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "가");
    vt::TypeText("나");
    vt::PressKey(VK_ESCAPE);
    EXPECT_EQ(grid->Cells(1, 1), "가");
    EXPECT_TRUE(buttons.Clicks.empty());
    vt::PressKey(VK_RETURN);
    vt::PressKey(VK_ESCAPE);
    EXPECT_EQ(buttons.Clicks, (std::vector<std::string>{"ok", "cancel"}));
}

// OnDrawCell draws on the canvas at the cell's rectangle, after the grid filled it and wrote its
// text; the state tells fixed cells and the selected one.
TEST(StringGrid, OnDrawCellDrawsOnTheCanvasWhereTheCellIs) {
    struct TPainter : TObject {
        TStringGrid* Grid = nullptr;
        std::vector<std::string> Problems;
        bool SawFixed = false;
        bool SawSelected = false;
        void Draw(TObject* /*Sender*/, int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
            if (ARect != Grid->CellRect(ACol, ARow))
                Problems.push_back(Format("cell %d,%d drawn elsewhere", ACol, ARow));
            if (AState.Contains(gdFixed) != (ACol == 0 || ARow == 0))
                Problems.push_back(Format("cell %d,%d: gdFixed wrong", ACol, ARow));
            SawFixed = SawFixed || AState.Contains(gdFixed);
            SawSelected = SawSelected || (ACol == 2 && ARow == 2 && AState.Contains(gdSelected));
            if (ACol == 3 && ARow == 1) {
                Grid->Canvas()->Brush()->SetColor(clRed);
                Grid->Canvas()->FillRect(ARect);
            }
        }
    } painter;
    const auto form = ReadForm("    Grid1: TStringGrid { Width = 400 Height = 200 }\n"
                               "    Edit1: TEdit { Top = 250 }\n");
    auto* grid = Found<TStringGrid>(form.get(), "Grid1");
    painter.Grid = grid;
    grid->OnDrawCell = TDrawCellEvent::Bind<&TPainter::Draw>(&painter);
    grid->SetCells(1, 0, "이름");
    form->Show();
    grid->SetCol(2);
    grid->SetRow(2);
    const QImage image = View(grid)->grab().toImage();
    EXPECT_TRUE(painter.Problems.empty()) << painter.Problems.front();
    EXPECT_TRUE(painter.SawFixed);
    EXPECT_TRUE(painter.SawSelected); // the current cell of a grid without the focus
    const TRect red = grid->CellRect(3, 1);
    // Client coordinates start inside the frame.
    const QPoint frame = View(grid)->contentsRect().topLeft();
    EXPECT_EQ(
        image.pixelColor(frame.x() + red.Left + red.Width() / 2, frame.y() + red.Top + red.Height() / 2),
        QColor(Qt::red));
    EXPECT_NE(image.pixelColor(frame.x() + red.Left - 5, frame.y() + red.Top + 5), QColor(Qt::red));
    EXPECT_FALSE(grid->Canvas()->Drawing()); // only while a cell is drawn
}

// Assistive technology reads the cells' texts, and the fixed row's texts as the column headers.
TEST(StringGrid, TheFixedRowHeadsTheColumnsForAssistiveTechnology) {
    const auto form = GridForm("ColCount = 3\n RowCount = 3");
    TStringGrid* grid = ShownGrid(*form);
    grid->SetCells(1, 0, "이름");
    grid->SetCells(2, 0, "지역");
    grid->SetCells(0, 1, "1");
    grid->SetCells(2, 1, "서울");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(View(grid));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->columnCount(), 2);
    QAccessibleInterface* cell = cells->cellAt(0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("서울"));
    // Qt 6.4 makes the header cells afresh for each call and keeps none of them: its cache is given
    // them to delete.
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    const QList<QAccessibleInterface*> rowHeaders = cell->tableCellInterface()->rowHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.front()->text(QAccessible::Name), QStringLiteral("지역"));
    ASSERT_EQ(rowHeaders.size(), 1);
    EXPECT_EQ(rowHeaders.front()->text(QAccessible::Name), QStringLiteral("1"));
    for (QAccessibleInterface* header : headers + rowHeaders)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
}

struct TDestroyCase {
    const char* Name;
    void (*Arm)(TStringGrid* AGrid, TObject* ADestroyer);
    void (*Act)(TStringGrid* AGrid);
};

// A handler reached from Qt destroys the grid's form while Qt is still inside the view; nothing
// of the grid runs afterwards, also not when the view is painted or deleted later.
TEST(StringGrid, AHandlerMayDestroyTheGridsForm) {
    struct TDestroyer : TObject {
        TForm* Form = nullptr;
        int Calls = 0;
        void Destroy() {
            ++Calls;
            delete Form;
            Form = nullptr;
        }
        void Notify(TObject* /*Sender*/) { Destroy(); }
        void Select(TObject* /*Sender*/, int /*C*/, int /*R*/, bool& /*Can*/) { Destroy(); }
        void Draw(TObject* /*Sender*/, int /*C*/, int /*R*/, const TRect& /*Rect*/, TGridDrawState /*S*/) {
            Destroy();
        }
        void SetText(TObject* /*Sender*/, int /*C*/, int /*R*/, const std::string& /*Value*/) { Destroy(); }
    };
    const TDestroyCase cases[] = {
        {"OnSelectCell by key",
         [](TStringGrid* G, TObject* D) {
             G->OnSelectCell = TSelectCellEvent::Bind<&TDestroyer::Select>(static_cast<TDestroyer*>(D));
         },
         [](TStringGrid*) { vt::PressKey(VK_DOWN); }},
        {"OnSelectCell by click",
         [](TStringGrid* G, TObject* D) {
             G->OnSelectCell = TSelectCellEvent::Bind<&TDestroyer::Select>(static_cast<TDestroyer*>(D));
         },
         [](TStringGrid* G) { vcltest::ClickIndex(View(G), View(G)->IndexOf(2, 2)); }},
        {"OnClick",
         [](TStringGrid* G, TObject* D) {
             G->OnClick = TNotifyEvent::Bind<&TDestroyer::Notify>(static_cast<TDestroyer*>(D));
         },
         [](TStringGrid*) { vt::PressKey(VK_RIGHT); }},
        {"OnSetEditText",
         [](TStringGrid* G, TObject* D) {
             G->OnSetEditText = TSetEditEvent::Bind<&TDestroyer::SetText>(static_cast<TDestroyer*>(D));
         },
         [](TStringGrid*) { vt::TypeText("a"); }},
        {"OnDrawCell",
         [](TStringGrid* G, TObject* D) {
             G->OnDrawCell = TDrawCellEvent::Bind<&TDestroyer::Draw>(static_cast<TDestroyer*>(D));
         },
         [](TStringGrid* G) { (void)View(G)->grab(); }},
    };
    for (const TDestroyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDestroyer destroyer;
        auto* form = new TForm(nullptr);
        TComponentRef<TForm> alive(form);
        auto* grid = new TStringGrid(form);
        grid->SetParent(form);
        grid->SetOptions(TGridOptions{goEditing});
        form->Show();
        Application->ProcessMessages();
        grid->SetFocus();
        destroyer.Form = form;
        c.Arm(grid, &destroyer);
        c.Act(grid);
        EXPECT_EQ(alive.Get(), nullptr);
        Application->ProcessMessages(); // the view kept for Qt goes now
        EXPECT_EQ(destroyer.Calls, 1);
        delete alive.Get();
    }
}

} // namespace
