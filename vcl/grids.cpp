/*
 * Grids with fixed cells at the top and left, a current cell, a selection and an editor, shown
 * through a Qt view. The grid object holds the state: setters check or clamp a value, store it and
 * push it to the view if there is one, and InitPeer brings a new view up to date. Size changes go
 * through ChangeSize, which lets a string grid resize its cells before the view is rebuilt. The
 * view counts from the first cell that is not fixed, so the code here adds or subtracts the fixed
 * counts. String cells and the lists handed out for them are kept in step under one flag.
 */
#include "vcl/grids.h"

#include "vcl/controls_p.h"
#include "vcl/grids_p.h"
#include "vcl/imecontrol_p.h"

#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace vcl {

VCL_PUBLISH(EInvalidGridOperation) {}
VCL_PUBLISH(TCustomGrid) {}

// Settings that describe the grid are published here; the current cell, the selection, the scroll
// position and the widths of single columns are run-time state and are left out.
VCL_PUBLISH(TDrawGrid) {
    p.Property("ColCount", &TDrawGrid::ColCount, &TDrawGrid::SetColCount);
    p.Property("RowCount", &TDrawGrid::RowCount, &TDrawGrid::SetRowCount);
    p.Property("FixedCols", &TDrawGrid::FixedCols, &TDrawGrid::SetFixedCols);
    p.Property("FixedRows", &TDrawGrid::FixedRows, &TDrawGrid::SetFixedRows);
    p.Property("DefaultColWidth", &TDrawGrid::DefaultColWidth, &TDrawGrid::SetDefaultColWidth);
    p.Property("DefaultRowHeight", &TDrawGrid::DefaultRowHeight, &TDrawGrid::SetDefaultRowHeight);
    p.Property("GridLineWidth", &TDrawGrid::GridLineWidth, &TDrawGrid::SetGridLineWidth);
    p.Property("Options", &TDrawGrid::Options, &TDrawGrid::SetOptions);
    // The identifier table lets a description write this colour by name, such as clBtnFace,
    // instead of as a number.
    p.Property("FixedColor", &TDrawGrid::FixedColor, &TDrawGrid::SetFixedColor, &ColorIdents());
    p.Property("DefaultDrawing", &TDrawGrid::DefaultDrawing, &TDrawGrid::SetDefaultDrawing);
    p.Property("BorderStyle", &TDrawGrid::BorderStyle, &TDrawGrid::SetBorderStyle);
    p.Property("ScrollBars", &TDrawGrid::ScrollBars, &TDrawGrid::SetScrollBars);
    p.Property("ImeMode", &TDrawGrid::ImeMode, &TDrawGrid::SetImeMode);
    p.Event("OnSelectCell", &TDrawGrid::OnSelectCell);
    p.Event("OnDrawCell", &TDrawGrid::OnDrawCell);
    p.Event("OnGetEditText", &TDrawGrid::OnGetEditText);
    p.Event("OnSetEditText", &TDrawGrid::OnSetEditText);
}

VCL_PUBLISH(TStringGrid) {}

namespace {
constexpr const char* FixedColTooBig = "Fixed column count must be less than column count";
constexpr const char* FixedRowTooBig = "Fixed row count must be less than row count";

// The unchecked cast relies on CreatePeer making a TGridView. The result is null while the grid
// has no peer, so callers test it; InitPeer can skip the test because it runs on a peer that was
// just made.
detail::TGridView* ViewOf(const TCustomGrid* AGrid) {
    return static_cast<detail::TGridView*>(detail::TControlAccess::Peer(AGrid));
}
} // namespace

// --- TCustomGrid ---------------------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>()) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
    // Both vectors must match the counts from the start, as ColWidths and RowHeights check an
    // index against the count and not against the vector. ChangeSize could not do this, since it
    // returns at once when the counts are unchanged. -1 marks a column or row without a size of
    // its own.
    FColWidths.assign(static_cast<std::size_t>(FColCount), -1);
    FRowHeights.assign(static_cast<std::size_t>(FRowCount), -1);
}

TCustomGrid::~TCustomGrid() {
    Destroying();
    // The view may outlive the grid by a moment (deleted once Qt is done with it); it shows nothing
    // from now on.
    if (detail::TGridView* view = ViewOf(this))
        view->Model->Reset();
}

void TCustomGrid::SetColCount(int AColCount) {
    // A grid keeps at least one column, so 0 or a negative count gives 1 rather than an error.
    ChangeSize(std::max(AColCount, 1), FRowCount);
}

void TCustomGrid::SetRowCount(int ARowCount) {
    ChangeSize(FColCount, std::max(ARowCount, 1));
}

void TCustomGrid::ChangeSize(int AColCount, int ARowCount) {
    if (AColCount == FColCount && ARowCount == FRowCount)
        return;
    const int oldCols = FColCount;
    const int oldRows = FRowCount;
    FColCount = AColCount;
    FRowCount = ARowCount;
    // Shrinking lowers the fixed count instead of raising: from 5 columns with 3 fixed, a ColCount
    // of 2 leaves 1 fixed. At least one cell that is not fixed remains, which the range in
    // ClampCurrent depends on.
    FFixedCols = std::min(FFixedCols, FColCount - 1);
    FFixedRows = std::min(FFixedRows, FRowCount - 1);
    // Columns that stay keep their own width and new ones start with the default. The width of a
    // removed column is lost, even if the count grows again.
    FColWidths.resize(static_cast<std::size_t>(FColCount), -1);
    FRowHeights.resize(static_cast<std::size_t>(FRowCount), -1);
    ClampCurrent();
    // Runs after the counts are stored and before the view rebuilds, so that a derived grid has
    // cells for the new size by the time the view can ask for them.
    SizeChanged(oldCols, oldRows);
    PushStructure();
}

void TCustomGrid::SizeChanged(int /*AOldColCount*/, int /*AOldRowCount*/) {}

void TCustomGrid::SetFixedCols(int AFixedCols) {
    if (AFixedCols == FFixedCols)
        return;
    if (AFixedCols < 0)
        throw EInvalidGridOperation(Format("Fixed column count cannot be negative (%d)", AFixedCols));
    // Unlike a shrinking ColCount, a direct request for too many fixed columns is refused: with 5
    // columns the highest value is 4. The checks come before the assignment, so a refused value
    // changes nothing.
    if (AFixedCols >= FColCount)
        throw EInvalidGridOperation(FixedColTooBig);
    FFixedCols = AFixedCols;
    ClampCurrent();
    PushStructure();
}

void TCustomGrid::SetFixedRows(int AFixedRows) {
    if (AFixedRows == FFixedRows)
        return;
    if (AFixedRows < 0)
        throw EInvalidGridOperation(Format("Fixed row count cannot be negative (%d)", AFixedRows));
    if (AFixedRows >= FRowCount)
        throw EInvalidGridOperation(FixedRowTooBig);
    FFixedRows = AFixedRows;
    ClampCurrent();
    PushStructure();
}

// The current cell stays inside the cells that are not fixed; it moves without asking, as a cell
// that is gone cannot stay current.
void TCustomGrid::ClampCurrent() {
    // Needs a fixed count below the cell count, or the clamp would get a lower bound above its
    // upper one. With 1 fixed column and the current cell in column 4, a cut to 3 columns moves it
    // to column 2. Neither SelectCell nor Click is called.
    FCol = std::clamp(FCol, FFixedCols, FColCount - 1);
    FRow = std::clamp(FRow, FFixedRows, FRowCount - 1);
    // A larger selection collapses to the current cell, or with goRowSelect to the part of its row
    // that is not fixed.
    FSelection = TGridRect{FCol, FRow, FCol, FRow};
    if (FOptions.Contains(goRowSelect)) {
        FSelection.Left = FFixedCols;
        FSelection.Right = FColCount - 1;
    }
}

void TCustomGrid::PushStructure() {
    if (detail::TGridView* view = ViewOf(this))
        view->Rebuild();
}

void TCustomGrid::SetDefaultColWidth(int AWidth) {
    FDefaultColWidth = std::max(AWidth, 0);
    // A new default also discards the widths set for single columns, so SetColWidths has to come
    // after this call to have a lasting effect.
    std::fill(FColWidths.begin(), FColWidths.end(), -1);
    if (detail::TGridView* view = ViewOf(this))
        view->PushSizes();
}

void TCustomGrid::SetDefaultRowHeight(int AHeight) {
    FDefaultRowHeight = std::max(AHeight, 0);
    std::fill(FRowHeights.begin(), FRowHeights.end(), -1);
    if (detail::TGridView* view = ViewOf(this))
        view->PushSizes();
}

int TCustomGrid::ColWidths(int ACol) const {
    if (ACol < 0 || ACol >= FColCount)
        RaiseListIndexError(ACol);
    const int width = FColWidths[static_cast<std::size_t>(ACol)];
    // Only a negative entry means the default; 0 is a width in its own right. SetColWidths raises
    // negative input to 0, so a caller cannot store the marker.
    return width < 0 ? FDefaultColWidth : width;
}

void TCustomGrid::SetColWidths(int ACol, int AWidth) {
    if (ACol < 0 || ACol >= FColCount)
        RaiseListIndexError(ACol);
    FColWidths[static_cast<std::size_t>(ACol)] = std::max(AWidth, 0);
    if (detail::TGridView* view = ViewOf(this))
        view->PushSizes();
}

int TCustomGrid::RowHeights(int ARow) const {
    if (ARow < 0 || ARow >= FRowCount)
        RaiseListIndexError(ARow);
    const int height = FRowHeights[static_cast<std::size_t>(ARow)];
    return height < 0 ? FDefaultRowHeight : height;
}

void TCustomGrid::SetRowHeights(int ARow, int AHeight) {
    if (ARow < 0 || ARow >= FRowCount)
        RaiseListIndexError(ARow);
    FRowHeights[static_cast<std::size_t>(ARow)] = std::max(AHeight, 0);
    if (detail::TGridView* view = ViewOf(this))
        view->PushSizes();
}

void TCustomGrid::SetGridLineWidth(int AWidth) {
    FGridLineWidth = std::max(AWidth, 0);
    if (detail::TGridView* view = ViewOf(this))
        view->PushSizes();
}

int TCustomGrid::FixedWidth() const {
    int width = 0;
    // Each fixed column brings its own grid line: two columns of 64 with a line width of 1 give
    // 130. CellRect and MouseCoord take this sum as the place where the scrolling cells begin, so
    // all three must count lines alike.
    for (int c = 0; c < FFixedCols; ++c)
        width += ColWidths(c) + FGridLineWidth;
    return width;
}

int TCustomGrid::FixedHeight() const {
    int height = 0;
    for (int r = 0; r < FFixedRows; ++r)
        height += RowHeights(r) + FGridLineWidth;
    return height;
}

void TCustomGrid::SetCol(int ACol) {
    // A fixed or missing column raises, while a move that SelectCell refuses leaves the current
    // cell where it was without an error.
    if (ACol < FFixedCols || ACol >= FColCount)
        throw EInvalidGridOperation(Format("Column %d is not a cell that can be current", ACol));
    MoveCurrent(ACol, FRow, true);
}

void TCustomGrid::SetRow(int ARow) {
    if (ARow < FFixedRows || ARow >= FRowCount)
        throw EInvalidGridOperation(Format("Row %d is not a cell that can be current", ARow));
    MoveCurrent(FCol, ARow, true);
}

void TCustomGrid::MoveCurrent(int ACol, int ARow, bool AAsk) {
    // Moving to the cell that is already current asks nobody and fires no Click, which also ends a
    // call that merely reports the current cell back.
    if (ACol == FCol && ARow == FRow)
        return;
    if (AAsk && !SelectCell(ACol, ARow))
        return;
    // The cell and the selection are stored before the view and Click hear of the move, so
    // whatever they read from the grid is already the new state.
    FCol = ACol;
    FRow = ARow;
    FSelection = TGridRect{ACol, ARow, ACol, ARow};
    if (FOptions.Contains(goRowSelect)) {
        FSelection.Left = FFixedCols;
        FSelection.Right = FColCount - 1;
    }
    if (detail::TGridView* view = ViewOf(this))
        view->PushCurrent();
    Click();
}

TGridRect TCustomGrid::Selection() const {
    return FSelection;
}

void TCustomGrid::SetSelection(const TGridRect& ARect) {
    // The corners may come in either order and are clamped to the cells that are not fixed. With 5
    // columns, 1 of them fixed, Left 3 and Right 0 become 1 to 3. The top-left cell becomes
    // current without SelectCell or Click being called.
    const int left = std::clamp(std::min(ARect.Left, ARect.Right), FFixedCols, FColCount - 1);
    const int right = std::clamp(std::max(ARect.Left, ARect.Right), FFixedCols, FColCount - 1);
    const int top = std::clamp(std::min(ARect.Top, ARect.Bottom), FFixedRows, FRowCount - 1);
    const int bottom = std::clamp(std::max(ARect.Top, ARect.Bottom), FFixedRows, FRowCount - 1);
    FCol = left;
    FRow = top;
    FSelection = TGridRect{left, top, right, bottom};
    if (detail::TGridView* view = ViewOf(this))
        view->PushSelection(FSelection);
}

int TCustomGrid::TopRow() const {
    const detail::TGridView* view = ViewOf(this);
    if (view == nullptr)
        return FFixedRows;
    const int row = view->rowAt(0);
    // The view's row 0 is the grid's first row that is not fixed: with 1 fixed row and view row 9
    // at the top, the result is 10. If no row lies there, the first scrolling row is returned.
    return (row < 0 ? 0 : row) + FFixedRows;
}

void TCustomGrid::SetTopRow(int ARow) {
    if (detail::TGridView* view = ViewOf(this)) {
        // Taking the cell in the leftmost visible column keeps the scroll from pulling a distant
        // column into view. IndexOf takes grid coordinates, so the fixed counts are not subtracted
        // here.
        const QModelIndex index = view->IndexOf(LeftCol(), std::clamp(ARow, FFixedRows, FRowCount - 1));
        if (index.isValid())
            view->scrollTo(index, QAbstractItemView::PositionAtTop);
    }
}

int TCustomGrid::LeftCol() const {
    const detail::TGridView* view = ViewOf(this);
    if (view == nullptr)
        return FFixedCols;
    const int col = view->columnAt(0);
    return (col < 0 ? 0 : col) + FFixedCols;
}

void TCustomGrid::SetLeftCol(int ACol) {
    if (detail::TGridView* view = ViewOf(this)) {
        // The scroll bar counts scrolling columns only: with 2 fixed columns, column 5 sets it to
        // 3. Qt limits the value to the bar's range, so a column near the end may not reach the
        // left edge.
        const int col = std::clamp(ACol, FFixedCols, FColCount - 1) - FFixedCols;
        view->horizontalScrollBar()->setValue(col);
    }
}

void TCustomGrid::SetOptions(TGridOptions AOptions) {
    if (AOptions == FOptions)
        return;
    // ClampCurrent collapses a larger selection, so it runs only when goRowSelect changes; other
    // options leave the selection alone. It must follow the assignment because it reads FOptions.
    const bool rowSelect = AOptions.Contains(goRowSelect) != FOptions.Contains(goRowSelect);
    FOptions = AOptions;
    if (rowSelect)
        ClampCurrent();
    if (detail::TGridView* view = ViewOf(this)) {
        // An open editor must not outlast the option that allows it.
        if (!FOptions.Contains(goEditing) && view->Editing())
            view->CloseEditor();
        view->PushOptions();
        view->PushSizes();
        if (rowSelect)
            view->PushCurrent();
        view->viewport()->update();
    }
}

bool TCustomGrid::EditorMode() const {
    const detail::TGridView* view = ViewOf(this);
    return view != nullptr && view->Editing();
}

void TCustomGrid::SetEditorMode(bool AEditorMode) {
    detail::TGridView* view = ViewOf(this);
    if (view == nullptr || AEditorMode == view->Editing())
        return;
    // Closing needs no option, but opening needs goEditing without goRowSelect; otherwise the
    // request is ignored without an error.
    if (!AEditorMode)
        view->CloseEditor();
    else if (FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect))
        view->OpenEditor();
}

bool TCustomGrid::WantsKey(std::uint16_t AShortCut) const {
    // Enter and Escape are claimed only while the editor is open.
    return (AShortCut == VK_RETURN || AShortCut == VK_ESCAPE) && EditorMode();
}

void TCustomGrid::SetFixedColor(TColor AColor) {
    FFixedColor = AColor;
    PushLook();
}

void TCustomGrid::SetDefaultDrawing(bool ADefaultDrawing) {
    FDefaultDrawing = ADefaultDrawing;
    PushLook();
}

void TCustomGrid::SetBorderStyle(TFormBorderStyle AStyle) {
    // Form border styles other than bsNone all count as bsSingle, as the view has just two frames
    // to show.
    FBorderStyle = AStyle == bsNone ? bsNone : bsSingle;
    if (detail::TGridView* view = ViewOf(this))
        view->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TCustomGrid::SetScrollBars(TScrollStyle AScrollBars) {
    FScrollBars = AScrollBars;
    if (detail::TGridView* view = ViewOf(this))
        view->PushOptions();
}

void TCustomGrid::PushLook() {
    if (detail::TGridView* view = ViewOf(this)) {
        // Top and Side have viewports of their own, so updating the main one alone would leave
        // them with the old look.
        view->viewport()->update();
        view->Top->viewport()->update();
        view->Side->viewport()->update();
    }
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return {};
    const detail::TGridView* view = ViewOf(this);
    int x = 0;
    if (ACol < FFixedCols) {
        // Fixed cells do not scroll, so their place is the sum of the sizes and lines before them.
        for (int c = 0; c < ACol; ++c)
            x += ColWidths(c) + FGridLineWidth;
    } else if (view != nullptr) {
        // The view's position is relative to its viewport, which begins after the fixed columns.
        // With a fixed width of 65, a column 64 wide at view position -20 starts at 45 and is
        // still partly visible; at -65 it ends at 64, wholly behind the fixed cells, and gives an
        // empty rectangle.
        x = FixedWidth() + view->columnViewportPosition(ACol - FFixedCols);
        if (x + ColWidths(ACol) <= FixedWidth() || x >= view->viewport()->width() + FixedWidth())
            return {};
    } else {
        // Without a view nothing is scrolled, so the columns are summed from the first scrolling
        // one.
        x = FixedWidth();
        for (int c = FFixedCols; c < ACol; ++c)
            x += ColWidths(c) + FGridLineWidth;
    }
    int y = 0;
    if (ARow < FFixedRows) {
        for (int r = 0; r < ARow; ++r)
            y += RowHeights(r) + FGridLineWidth;
    } else if (view != nullptr) {
        y = FixedHeight() + view->rowViewportPosition(ARow - FFixedRows);
        if (y + RowHeights(ARow) <= FixedHeight() || y >= view->viewport()->height() + FixedHeight())
            return {};
    } else {
        y = FixedHeight();
        for (int r = FFixedRows; r < ARow; ++r)
            y += RowHeights(r) + FGridLineWidth;
    }
    return Bounds(x, y, ColWidths(ACol), RowHeights(ARow));
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
    TGridCoord cell{-1, -1};
    const detail::TGridView* view = ViewOf(this);
    const int fixedWidth = FixedWidth();
    const int fixedHeight = FixedHeight();
    if (X < fixedWidth) {
        int x = 0;
        // A grid line belongs to the cell before it: with one fixed column of 64 and a line of 1,
        // X 64 is still column 0 and X 65 goes to the view. A negative X matches no column.
        for (int c = 0; c < FFixedCols && cell.X < 0; x += ColWidths(c) + FGridLineWidth, ++c)
            if (X >= x && X < x + ColWidths(c) + FGridLineWidth)
                cell.X = c;
    } else if (view != nullptr) {
        const int c = view->columnAt(X - fixedWidth);
        cell.X = c < 0 ? -1 : c + FFixedCols;
    }
    if (Y < fixedHeight) {
        int y = 0;
        for (int r = 0; r < FFixedRows && cell.Y < 0; y += RowHeights(r) + FGridLineWidth, ++r)
            if (Y >= y && Y < y + RowHeights(r) + FGridLineWidth)
                cell.Y = r;
    } else if (view != nullptr) {
        const int r = view->rowAt(Y - fixedHeight);
        cell.Y = r < 0 ? -1 : r + FFixedRows;
    }
    // Both directions must hit a cell; a point beyond the last row is no cell even if its column
    // is valid. Without a view only fixed cells can be found.
    if (X < 0 || Y < 0 || cell.X < 0 || cell.Y < 0)
        return {-1, -1};
    return cell;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    const TGridCoord cell = MouseCoord(X, Y);
    ACol = cell.X;
    ARow = cell.Y;
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
    if (detail::TGridView* view = ViewOf(this))
        view->CellChanged(ACol, ARow);
}

void TCustomGrid::CellTextChanged(int ACol, int ARow) {
    InvalidateCell(ACol, ARow);
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
    // Starts as true so that a grid without a handler allows each move; a handler refuses by
    // clearing it.
    bool canSelect = true;
    OnSelectCell(this, ACol, ARow, canSelect);
    return canSelect;
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    OnDrawCell(this, ACol, ARow, ARect, AState);
}

std::string TCustomGrid::GetEditText(int ACol, int ARow) {
    // The handler gets the cell's own text and may replace it. Here CellText is empty, so a grid
    // that stores no text depends on the handler to supply it.
    std::string value = CellText(ACol, ARow);
    OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& AValue) {
    OnSetEditText(this, ACol, ARow, AValue);
}

std::string TCustomGrid::CellText(int /*ACol*/, int /*ARow*/) const {
    return {};
}

void TCustomGrid::CreatePeer(detail::TPeerParams& AParams) {
    AParams.Widget = new detail::TGridView(AParams.ParentWidget);
}

void TCustomGrid::InitPeer() {
    detail::TGridView* view = ViewOf(this);
    // Setters called before the view existed could only store their values; this hands them over.
    view->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    detail::SetImeMode(view, FImeMode);
    view->Rebuild();
}

void TCustomGrid::SetImeMode(TImeMode AImeMode) {
    FImeMode = AImeMode;
    if (auto* view = ViewOf(this))
        detail::SetImeMode(view, FImeMode);
}

void TCustomGrid::FontChanged() {
    TWinControl::FontChanged();
    PushLook();
}

void TCustomGrid::ColorChanged() {
    TWinControl::ColorChanged();
    PushLook();
}

void TCustomGrid::Loaded() {
    TWinControl::Loaded();
    ClampCurrent();
    PushStructure();
}

// --- TDrawGrid -----------------------------------------------------------------------------------

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}

// --- TStringGrid ---------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {
    // Cells are stored row first, as FCells[row][column]. The base constructor does not call
    // SizeChanged, so the first size is made here.
    FCells.assign(static_cast<std::size_t>(RowCount()),
                  std::vector<std::string>(static_cast<std::size_t>(ColCount())));
}

TStringGrid::~TStringGrid() {
    // Nothing reads the cells from here on: the view asks a grid that is being destroyed for none.
    Destroying();
    // The lists call back into this grid through ListChanged; unhooking them keeps a change during
    // teardown from reaching it.
    for (auto& [index, list] : FColLists)
        list->OnChange.Clear();
    for (auto& [index, list] : FRowLists)
        list->OnChange.Clear();
}

void TStringGrid::Check(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= ColCount())
        RaiseListIndexError(ACol);
    if (ARow < 0 || ARow >= RowCount())
        RaiseListIndexError(ARow);
}

const std::string& TStringGrid::Cells(int ACol, int ARow) const {
    Check(ACol, ARow);
    // The reference points into the grid's own storage: SetCells changes the text behind it, and
    // removing the row or column ends its life.
    return FCells[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(ACol)];
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& AValue) {
    Check(ACol, ARow);
    std::string& cell = FCells[static_cast<std::size_t>(ARow)][static_cast<std::size_t>(ACol)];
    if (cell == AValue)
        return;
    cell = AValue;
    // The flag makes ListChanged ignore the writes below. When it is already set, ListChanged is
    // copying a list into the cells; that list may be shorter than the grid, and RefreshLists
    // brings the lists up to date afterwards.
    if (!FSyncingLists) {
        FSyncingLists = true;
        if (const auto it = FColLists.find(ACol); it != FColLists.end())
            it->second->SetStrings(ARow, AValue);
        if (const auto it = FRowLists.find(ARow); it != FRowLists.end())
            it->second->SetStrings(ACol, AValue);
        FSyncingLists = false;
    }
    CellTextChanged(ACol, ARow);
}

TStrings* TStringGrid::Cols(int ACol) {
    if (ACol < 0 || ACol >= ColCount())
        RaiseListIndexError(ACol);
    // A list is made on first request and kept, so later calls for the column return the same
    // object. The grid owns it; callers must not delete it.
    std::unique_ptr<TStrings>& list = FColLists[ACol];
    if (!list) {
        list = std::make_unique<TStrings>();
        list->OnChange = TNotifyEvent::Bind<&TStringGrid::ListChanged>(this);
    }
    RefreshLists();
    return list.get();
}

TStrings* TStringGrid::Rows(int ARow) {
    if (ARow < 0 || ARow >= RowCount())
        RaiseListIndexError(ARow);
    std::unique_ptr<TStrings>& list = FRowLists[ARow];
    if (!list) {
        list = std::make_unique<TStrings>();
        list->OnChange = TNotifyEvent::Bind<&TStringGrid::ListChanged>(this);
    }
    RefreshLists();
    return list.get();
}

// The lists handed out show the cells as they are; a list of a column or row that is no longer in
// the grid is empty.
void TStringGrid::RefreshLists() {
    // Filling the lists fires their OnChange; without the flag, ListChanged would write the
    // half-refreshed lists back into the cells.
    FSyncingLists = true;
    for (auto& [col, list] : FColLists) {
        std::vector<std::string> lines;
        // A list outside the grid is emptied but not removed, so a pointer the caller still holds
        // stays valid, and it fills again if the grid grows back.
        if (col < ColCount())
            for (const std::vector<std::string>& row : FCells)
                lines.push_back(row[static_cast<std::size_t>(col)]);
        if (lines != list->Lines())
            list->SetLines(std::move(lines));
    }
    for (auto& [row, list] : FRowLists) {
        std::vector<std::string> lines;
        if (row < RowCount())
            lines = FCells[static_cast<std::size_t>(row)];
        if (lines != list->Lines())
            list->SetLines(std::move(lines));
    }
    FSyncingLists = false;
}

// A list handed out by Cols or Rows was written to: its lines go into the cells.
void TStringGrid::ListChanged(TObject* Sender) {
    if (FSyncingLists)
        return;
    const auto* list = static_cast<const TStrings*>(Sender);
    auto isCol = [&](const auto& AEntry) { return AEntry.second.get() == list; };
    const auto col = std::find_if(FColLists.begin(), FColLists.end(), isCol);
    const auto row = std::find_if(FRowLists.begin(), FRowLists.end(), isCol);
    // A copy keeps the values fixed while cells are written and their change notices run.
    const std::vector<std::string> lines = list->Lines();
    FSyncingLists = true;
    try {
        if (col != FColLists.end() && col->first < ColCount()) {
            // The grid's size wins over the list's: in a grid of 5 rows, a column list of 2 lines
            // fills rows 0 and 1 and blanks rows 2 to 4. A sixth line has no cell, and the refresh
            // at the end removes it from the list.
            for (int r = 0; r < RowCount(); ++r)
                SetCells(col->first, r,
                         std::cmp_less(r, lines.size()) ? lines[static_cast<std::size_t>(r)] : "");
        } else if (row != FRowLists.end() && row->first < RowCount()) {
            for (int c = 0; c < ColCount(); ++c)
                SetCells(c, row->first,
                         std::cmp_less(c, lines.size()) ? lines[static_cast<std::size_t>(c)] : "");
        }
    } catch (...) {
        // If the flag stayed set, later writes to the lists would no longer reach the cells.
        FSyncingLists = false;
        throw;
    }
    FSyncingLists = false;
    RefreshLists();
}

void TStringGrid::SizeChanged(int AOldColCount, int AOldRowCount) {
    TDrawGrid::SizeChanged(AOldColCount, AOldRowCount);
    // Rows are added first so that the loop widens the new ones too. Text in the cells that remain
    // is kept; text in removed rows or columns is lost.
    FCells.resize(static_cast<std::size_t>(RowCount()));
    for (std::vector<std::string>& row : FCells)
        row.resize(static_cast<std::size_t>(ColCount()));
    RefreshLists();
}

std::string TStringGrid::CellText(int ACol, int ARow) const {
    return Cells(ACol, ARow);
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
    return TDrawGrid::GetEditText(ACol, ARow);
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& AValue) {
    // The text is stored before the event fires, so a handler that reads the cell sees the new
    // value.
    SetCells(ACol, ARow, AValue);
    TDrawGrid::SetEditText(ACol, ARow, AValue);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    // The text is drawn 2 pixels in from the left and top, clipped to the cell. The event follows,
    // so a handler draws over it; with DefaultDrawing off, the handler supplies the content alone.
    if (DefaultDrawing())
        Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

// --- Registration --------------------------------------------------------------------------------

void RegisterGridsClasses() {
    RegisterClasses({classid<TDrawGrid>(), classid<TStringGrid>()});
}

} // namespace vcl
