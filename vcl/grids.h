// Grids: a table of cells whose first rows and columns may be fixed as headings (TDrawGrid, whose
// program draws the cells, and TStringGrid, which holds a text for each cell).
#pragma once

#include "vcl/controls.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "vcl/stdctrls.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

namespace detail {
class TGridAccess; // grids_view.cpp: the Qt side's way into a grid
} // namespace detail

enum TGridOption : std::uint8_t {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
VCL_ENUM(TGridOption, "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
         "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing",
         "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking")
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateItem : std::uint8_t { gdSelected, gdFocused, gdFixed };
VCL_ENUM(TGridDrawStateItem, "gdSelected", "gdFocused", "gdFixed")
using TGridDrawState = TSet<TGridDrawStateItem>;

// A cell: X is the column, Y the row.
struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A block of cells, its edges included (Left..Right, Top..Bottom).
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// Before the current cell moves to (ACol, ARow): clearing CanSelect keeps it where it is.
using TSelectCellEvent = TEvent<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
// A cell is drawn: ARect is its area on the grid's Canvas, in the grid's client coordinates.
using TDrawCellEvent =
    TEvent<void(TObject* Sender, int ACol, int ARow, const TRect& ARect, TGridDrawState State)>;
// The editor opens on a cell: Value is the text it starts with, and may be changed.
using TGetEditEvent = TEvent<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
// The text in a cell's editor changed (each change, as the user types).
using TSetEditEvent = TEvent<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;

VCL_EXCEPTION(EInvalidGridOperation, Exception)

// The common part of the grids: sizes, fixed rows and columns, the current cell, options, drawing
// and editing. Its peer is a table view over the cells that are not fixed; the fixed ones are drawn
// as its headings, which scroll with the cells along their own direction only, and which
// assistive technology reads as the column and row headers. Scrolling goes cell by cell.
class TCustomGrid : public TWinControl {
    VCL_CLASS(TCustomGrid, TWinControl)
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    // At least 1. Fewer columns (rows) than fixed ones make fewer fixed ones; the current cell
    // moves inside.
    [[nodiscard]] int ColCount() const { return FColCount; }
    void SetColCount(int AColCount);
    [[nodiscard]] int RowCount() const { return FRowCount; }
    void SetRowCount(int ARowCount);
    // Fewer than ColCount (RowCount), or EInvalidGridOperation.
    [[nodiscard]] int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int AFixedCols);
    [[nodiscard]] int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int AFixedRows);

    // Sizes in pixels, without the grid line that follows each column (row). Setting a default
    // gives every column (row) that size.
    [[nodiscard]] int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int AWidth);
    [[nodiscard]] int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int AHeight);
    // EListError for an index outside the grid. A width of 0 hides the column.
    [[nodiscard]] int ColWidths(int ACol) const;
    void SetColWidths(int ACol, int AWidth);
    [[nodiscard]] int RowHeights(int ARow) const;
    void SetRowHeights(int ARow, int AHeight);
    [[nodiscard]] int GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int AWidth);

    // The current cell, never a fixed one. Setting it asks SelectCell first (OnSelectCell), as a
    // move by the user does, then runs OnClick; a refusal changes nothing.
    [[nodiscard]] int Col() const { return FCol; }
    void SetCol(int ACol);
    [[nodiscard]] int Row() const { return FRow; }
    void SetRow(int ARow);
    // The selected block, the current cell in it (a whole row's width with goRowSelect).
    [[nodiscard]] TGridRect Selection() const;
    void SetSelection(const TGridRect& ARect);
    // The first row (column) shown below (beside) the fixed ones.
    [[nodiscard]] int TopRow() const;
    void SetTopRow(int ARow);
    [[nodiscard]] int LeftCol() const;
    void SetLeftCol(int ACol);

    [[nodiscard]] TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions AOptions);
    // With goEditing, whether the current cell's editor is open; setting opens or closes it.
    [[nodiscard]] bool EditorMode() const;
    void SetEditorMode(bool AEditorMode);

    [[nodiscard]] TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor AColor);
    // The grid fills each cell and (a string grid) writes its text before OnDrawCell; without it
    // OnDrawCell draws the whole cell.
    [[nodiscard]] bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool ADefaultDrawing);
    // bsSingle (a sunken frame) or bsNone.
    [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AStyle);
    // The scroll bars the grid may show, each only while the cells do not fit.
    [[nodiscard]] TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle AScrollBars);
    // The input method's mode in the cells and their editor, as an edit field's ImeMode: switched as
    // the focus comes into the grid, not again as the editor opens.
    [[nodiscard]] TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode AImeMode);

    // What OnDrawCell draws on; owned by the grid. It draws only while a cell is drawn.
    [[nodiscard]] TCanvas* Canvas() const { return FCanvas.get(); }
    // A cell's area in client coordinates; an empty rectangle when it is scrolled out of view.
    [[nodiscard]] TRect CellRect(int ACol, int ARow) const;
    // The cell at a point in client coordinates; (-1, -1) where there is none.
    [[nodiscard]] TGridCoord MouseCoord(int X, int Y) const;
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;

    // Draws the cell again.
    void InvalidateCell(int ACol, int ARow);

    // The open cell editor keeps Enter and Escape from the form's default and cancel buttons.
    [[nodiscard]] bool WantsKey(std::uint16_t AShortCut) const override;

    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;

protected:
    // Whether the current cell may move to (ACol, ARow): OnSelectCell.
    virtual bool SelectCell(int ACol, int ARow);
    // Draws a cell whose background has been filled (with DefaultDrawing); the canvas's brush and
    // font are set for AState. The default runs OnDrawCell.
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    // The text the editor starts with (OnGetEditText) and each change of it (OnSetEditText).
    virtual std::string GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const std::string& AValue);
    // The text assistive technology reads for a cell; the editor starts from it too.
    [[nodiscard]] virtual std::string CellText(int ACol, int ARow) const;
    // ColCount or RowCount changed (the current cell has been kept inside).
    virtual void SizeChanged(int AOldColCount, int AOldRowCount);
    // A cell's text changed: the peer shows it and the editor on it follows.
    void CellTextChanged(int ACol, int ARow);

    void CreatePeer(detail::TPeerParams& AParams) override;
    void InitPeer() override;
    void FontChanged() override;
    void ColorChanged() override;
    void Loaded() override;

private:
    friend class detail::TGridAccess;

    void ChangeSize(int AColCount, int ARowCount);
    // Moves the current cell after SelectCell agreed; runs OnClick.
    void MoveCurrent(int ACol, int ARow, bool AAsk);
    void ClampCurrent();
    void PushStructure();
    void PushLook();
    [[nodiscard]] int FixedWidth() const;
    [[nodiscard]] int FixedHeight() const;

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    int FGridLineWidth = 1;
    std::vector<int> FColWidths; // -1: the default
    std::vector<int> FRowHeights;
    int FCol = 1;
    int FRow = 1;
    TGridRect FSelection{1, 1, 1, 1};
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TColor FFixedColor = clBtnFace;
    bool FDefaultDrawing = true;
    TFormBorderStyle FBorderStyle = bsSingle;
    TScrollStyle FScrollBars = ssBoth;
    TImeMode FImeMode = imDontCare;
    std::unique_ptr<TCanvas> FCanvas;
};

// A grid whose program draws the cells (OnDrawCell) and keeps their contents.
class TDrawGrid : public TCustomGrid {
    VCL_CLASS(TDrawGrid, TCustomGrid)
public:
    explicit TDrawGrid(TComponent* AOwner);
};

// A grid holding a text in each cell. Cells survive a change of ColCount or RowCount as far as
// they are still inside the grid; cells that come back after a shrink are empty.
class TStringGrid : public TDrawGrid {
    VCL_CLASS(TStringGrid, TDrawGrid)
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    // EListError for a cell outside the grid.
    [[nodiscard]] const std::string& Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& AValue);
    // A column's (row's) cells as a list of strings, owned by the grid: the list follows the
    // cells, and what is written into it goes into them (lines beyond the grid are dropped).
    [[nodiscard]] TStrings* Cols(int ACol);
    [[nodiscard]] TStrings* Rows(int ARow);

protected:
    // Writes the cell's text with DefaultDrawing, then runs OnDrawCell.
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string& AValue) override;
    [[nodiscard]] std::string CellText(int ACol, int ARow) const override;
    void SizeChanged(int AOldColCount, int AOldRowCount) override;

private:
    void ListChanged(TObject* Sender);
    void RefreshLists();
    void Check(int ACol, int ARow) const;

    // [row][column]
    std::vector<std::vector<std::string>> FCells;
    std::map<int, std::unique_ptr<TStrings>> FColLists;
    std::map<int, std::unique_ptr<TStrings>> FRowLists;
    bool FSyncingLists = false;
};

// Registers TDrawGrid and TStringGrid with the class registry. Called once by InitPlatform.
void RegisterGridsClasses();

} // namespace vcl
