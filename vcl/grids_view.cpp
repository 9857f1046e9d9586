#include "vcl/canvas_p.h"
#include "vcl/controls_p.h"
#include "vcl/graphics_p.h"
#include "vcl/grids_p.h"
#include "vcl/qtbridge_p.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace vcl::detail {

// The grid's protected part, for its view.
class TGridAccess {
public:
    static bool SelectCell(TCustomGrid* AGrid, int ACol, int ARow) { return AGrid->SelectCell(ACol, ARow); }
    static void MoveCurrent(TCustomGrid* AGrid, int ACol, int ARow) { AGrid->MoveCurrent(ACol, ARow, false); }
    static void DrawCell(TCustomGrid* AGrid, int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
        AGrid->DrawCell(ACol, ARow, ARect, AState);
    }
    static std::string GetEditText(TCustomGrid* AGrid, int ACol, int ARow) {
        return AGrid->GetEditText(ACol, ARow);
    }
    static void SetEditText(TCustomGrid* AGrid, int ACol, int ARow, const std::string& AValue) {
        AGrid->SetEditText(ACol, ARow, AValue);
    }
    static std::string CellText(const TCustomGrid* AGrid, int ACol, int ARow) {
        return AGrid->CellText(ACol, ARow);
    }
    static void SelectionFromPeer(TCustomGrid* AGrid, const TGridRect& ARect) { AGrid->FSelection = ARect; }
    static void ColWidthFromPeer(TCustomGrid* AGrid, int ACol, int AWidth) {
        AGrid->FColWidths[static_cast<std::size_t>(ACol)] = AWidth;
    }
    static void RowHeightFromPeer(TCustomGrid* AGrid, int ARow, int AHeight) {
        AGrid->FRowHeights[static_cast<std::size_t>(ARow)] = AHeight;
    }
    static int FixedWidth(const TCustomGrid* AGrid) { return AGrid->FixedWidth(); }
    static int FixedHeight(const TCustomGrid* AGrid) { return AGrid->FixedHeight(); }
};

namespace {

QString QtText(const std::string& AText) {
    return QString::fromStdString(AText);
}

bool CanEdit(const TCustomGrid* AGrid) {
    return AGrid->Options().Contains(goEditing) && !AGrid->Options().Contains(goRowSelect);
}

// The texts of the fixed cells that head a column (a row), for assistive technology.
QString HeadingText(const TCustomGrid* AGrid, int ASection, Qt::Orientation AOrientation) {
    QStringList parts;
    if (AOrientation == Qt::Horizontal) {
        for (int r = 0; r < AGrid->FixedRows(); ++r)
            parts << QtText(TGridAccess::CellText(AGrid, ASection + AGrid->FixedCols(), r));
    } else {
        for (int c = 0; c < AGrid->FixedCols(); ++c)
            parts << QtText(TGridAccess::CellText(AGrid, c, ASection + AGrid->FixedRows()));
    }
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

} // namespace

// --- The model -----------------------------------------------------------------------------------

TGridModel::TGridModel(TGridView* AView) : QAbstractTableModel(AView), FView(AView) {}

int TGridModel::rowCount(const QModelIndex& AParent) const {
    const TCustomGrid* grid = FView->Grid();
    return AParent.isValid() || grid == nullptr ? 0 : grid->RowCount() - grid->FixedRows();
}

int TGridModel::columnCount(const QModelIndex& AParent) const {
    const TCustomGrid* grid = FView->Grid();
    return AParent.isValid() || grid == nullptr ? 0 : grid->ColCount() - grid->FixedCols();
}

QVariant TGridModel::data(const QModelIndex& AIndex, int ARole) const {
    if (ARole != Qt::DisplayRole && ARole != Qt::EditRole && ARole != Qt::AccessibleTextRole)
        return {};
    return GuardedResult(QVariant(), [&]() -> QVariant {
        const TCustomGrid* grid = FView->Grid();
        if (grid == nullptr || !AIndex.isValid())
            return {};
        return QtText(TGridAccess::CellText(grid, AIndex.column() + grid->FixedCols(),
                                            AIndex.row() + grid->FixedRows()));
    });
}

QVariant TGridModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (ARole != Qt::DisplayRole && ARole != Qt::AccessibleTextRole)
        return {};
    return GuardedResult(QVariant(), [&]() -> QVariant {
        const TCustomGrid* grid = FView->Grid();
        if (grid == nullptr)
            return {};
        return HeadingText(grid, ASection, AOrientation);
    });
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& AIndex) const {
    const TCustomGrid* grid = FView->Grid();
    if (grid == nullptr || !AIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (CanEdit(grid))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// --- The delegate --------------------------------------------------------------------------------

TGridDelegate::TGridDelegate(TGridView* AView) : QStyledItemDelegate(AView), FView(AView) {}

void TGridDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const {
    const TCustomGrid* grid = FView->Grid();
    if (grid == nullptr)
        return;
    FView->PaintCell(*APainter, FView->viewport(), AIndex.column() + grid->FixedCols(),
                     AIndex.row() + grid->FixedRows(), AOption.rect,
                     (AOption.state & QStyle::State_Selected) != 0);
}

QWidget* TGridDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem& /*AOption*/,
                                     const QModelIndex& /*AIndex*/) const {
    auto* editor = new QLineEdit(AParent);
    editor->setFrame(false);
    // Hangul is composed by the input method straight into the cell.
    editor->setAttribute(Qt::WA_InputMethodEnabled, true);
    QObject::connect(editor, &QLineEdit::textEdited, editor, [view = FView](const QString& AText) {
        Guarded([&] {
            // The grid's handler may destroy the grid while Qt is inside the editor's key handling.
            TQtClickScope scope;
            TCustomGrid* grid = view->Grid();
            if (grid != nullptr)
                TGridAccess::SetEditText(grid, grid->Col(), grid->Row(), AText.toStdString());
        });
    });
    return editor;
}

void TGridDelegate::setEditorData(QWidget* AEditor, const QModelIndex& /*AIndex*/) const {
    auto* editor = static_cast<QLineEdit*>(AEditor);
    Guarded([&] {
        TQtClickScope scope;
        TCustomGrid* grid = FView->Grid();
        if (grid == nullptr)
            return;
        if (FView->Editor() != editor) {
            // The editor opens: it starts from the grid's edit text, all of it selected, so that
            // typing replaces it.
            const std::string text = TGridAccess::GetEditText(grid, grid->Col(), grid->Row());
            if (FView->Grid() == nullptr)
                return;
            FView->EditorOpened(editor, text);
            editor->setText(QtText(text));
            editor->selectAll();
            return;
        }
        // The cell changed while it is edited (its own typing, or the program).
        const QString now = QtText(TGridAccess::CellText(grid, grid->Col(), grid->Row()));
        if (editor->text() != now && !editor->isModified())
            editor->setText(now);
    });
}

void TGridDelegate::setModelData(QWidget* /*AEditor*/, QAbstractItemModel* /*AModel*/,
                                 const QModelIndex& /*AIndex*/) const {
    // Every change reached the grid as it was typed.
}

void TGridDelegate::updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                                         const QModelIndex& /*AIndex*/) const {
    const TCustomGrid* grid = FView->Grid();
    const int line = grid != nullptr ? grid->GridLineWidth() : 0;
    AEditor->setGeometry(AOption.rect.adjusted(0, 0, -line, -line));
}

bool TGridDelegate::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AEvent->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(AObject, AEvent);
    auto* editor = qobject_cast<QLineEdit*>(AObject);
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (editor == nullptr || editor != FView->Editor())
        return QStyledItemDelegate::eventFilter(AObject, AEvent);
    return GuardedResult(true, [&] {
        TQtClickScope scope;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods != Qt::NoModifier)
                return false;
            FView->CloseEditor();
            return true;
        case Qt::Key_Escape: {
            // Back to the text the editor started with.
            const std::string start = FView->EditorStartText();
            if (editor->text().toStdString() != start) {
                editor->setText(QtText(start));
                if (TCustomGrid* grid = FView->Grid())
                    TGridAccess::SetEditText(grid, grid->Col(), grid->Row(), start);
            }
            FView->CloseEditor();
            return true;
        }
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int code = key->key();
            FView->CloseEditor();
            FView->KeyFromEditor(code, mods);
            return true;
        }
        default:
            return false;
        }
    });
}

// --- The headings --------------------------------------------------------------------------------

TFixedHeader::TFixedHeader(Qt::Orientation AOrientation, TGridView* AView)
    : QHeaderView(AOrientation, AView), FView(AView) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setSectionsMovable(false);
}

void TFixedHeader::paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const {
    const TCustomGrid* grid = FView->Grid();
    if (grid == nullptr)
        return;
    const int line = grid->GridLineWidth();
    if (orientation() == Qt::Horizontal) {
        int y = 0;
        for (int r = 0; r < grid->FixedRows(); ++r) {
            const int h = grid->RowHeights(r) + line;
            FView->PaintCell(*APainter, viewport(), ALogicalIndex + grid->FixedCols(), r,
                             QRect(ARect.x(), y, ARect.width(), h), false);
            y += h;
        }
    } else {
        int x = 0;
        for (int c = 0; c < grid->FixedCols(); ++c) {
            const int w = grid->ColWidths(c) + line;
            FView->PaintCell(*APainter, viewport(), c, ALogicalIndex + grid->FixedRows(),
                             QRect(x, ARect.y(), w, ARect.height()), false);
            x += w;
        }
    }
}

// --- The view ------------------------------------------------------------------------------------

TGridView::TGridView(QWidget* AParent) : QTableView(AParent) {
    // Made here, not before the other members have their first values (see grids_p.h).
    // NOLINTBEGIN(cppcoreguidelines-prefer-member-initializer)
    Model = new TGridModel(this);
    Delegate = new TGridDelegate(this);
    Top = new TFixedHeader(Qt::Horizontal, this);
    Side = new TFixedHeader(Qt::Vertical, this);
    // NOLINTEND(cppcoreguidelines-prefer-member-initializer)
    setHorizontalHeader(Top);
    setVerticalHeader(Side);
    setModel(Model);
    setItemDelegate(Delegate);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(ScrollPerItem);
    setVerticalScrollMode(ScrollPerItem);
    setSelectionMode(SingleSelection);
    // Typing Hangul on a cell starts its editor.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    FCorner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (FCorner != nullptr)
        FCorner->installEventFilter(this);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& ACurrent, const QModelIndex& /*APrevious*/) {
                Guarded([&] {
                    TQtClickScope scope;
                    CurrentMoved(ACurrent);
                });
            });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Guarded([&] { SelectionMoved(); }); });
    connect(Top, &QHeaderView::sectionResized, this, [this](int ALogical, int /*AOld*/, int ASize) {
        Guarded([&] {
            TCustomGrid* grid = Grid();
            if (grid == nullptr || FPushing)
                return;
            TGridAccess::ColWidthFromPeer(grid, ALogical + grid->FixedCols(),
                                          std::max(ASize - grid->GridLineWidth(), 0));
        });
    });
    connect(Side, &QHeaderView::sectionResized, this, [this](int ALogical, int /*AOld*/, int ASize) {
        Guarded([&] {
            TCustomGrid* grid = Grid();
            if (grid == nullptr || FPushing)
                return;
            TGridAccess::RowHeightFromPeer(grid, ALogical + grid->FixedRows(),
                                           std::max(ASize - grid->GridLineWidth(), 0));
        });
    });
}

TCustomGrid* TGridView::Grid() const {
    return dyn_cast<TCustomGrid>(ControlOfWidget(this));
}

QModelIndex TGridView::IndexOf(int ACol, int ARow) const {
    const TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return {};
    return Model->index(ARow - grid->FixedRows(), ACol - grid->FixedCols());
}

void TGridView::Rebuild() {
    if (Grid() == nullptr)
        return;
    if (Editing())
        CloseEditor();
    FPushing = true;
    Model->Reset();
    FPushing = false;
    PushOptions();
    PushSizes();
    PushCurrent();
}

void TGridView::PushSizes() {
    const TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return;
    FPushing = true;
    const int line = grid->GridLineWidth();
    Top->setDefaultSectionSize(grid->DefaultColWidth() + line);
    Side->setDefaultSectionSize(grid->DefaultRowHeight() + line);
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) {
        const int size = grid->ColWidths(c) + line;
        if (Top->sectionSize(c - grid->FixedCols()) != size)
            Top->resizeSection(c - grid->FixedCols(), size);
    }
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
        const int size = grid->RowHeights(r) + line;
        if (Side->sectionSize(r - grid->FixedRows()) != size)
            Side->resizeSection(r - grid->FixedRows(), size);
    }
    Top->setVisible(grid->FixedRows() > 0);
    Top->setFixedHeight(TGridAccess::FixedHeight(grid));
    Side->setVisible(grid->FixedCols() > 0);
    Side->setFixedWidth(TGridAccess::FixedWidth(grid));
    FPushing = false;
    updateGeometries();
    viewport()->update();
    if (FCorner != nullptr)
        FCorner->update();
}

void TGridView::PushOptions() {
    const TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return;
    const TGridOptions options = grid->Options();
    const bool rowSelect = options.Contains(goRowSelect);
    const bool editing = CanEdit(grid);
    setSelectionBehavior(rowSelect ? SelectRows : SelectItems);
    setSelectionMode(options.Contains(goRangeSelect) && !editing ? ContiguousSelection : SingleSelection);
    EditTriggers triggers = NoEditTriggers;
    if (editing) {
        triggers = DoubleClicked | EditKeyPressed | AnyKeyPressed;
        if (options.Contains(goAlwaysShowEditor))
            triggers |= CurrentChanged;
    }
    setEditTriggers(triggers);
    setTabKeyNavigation(options.Contains(goTabs));
    const TScrollStyle bars = grid->ScrollBars();
    setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    Top->setSectionResizeMode(options.Contains(goColSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
    Side->setSectionResizeMode(options.Contains(goRowSizing) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TGridView::PushCurrent() {
    const TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return;
    const QModelIndex index = IndexOf(grid->Col(), grid->Row());
    if (!index.isValid())
        return;
    FPushing = true;
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    if (grid->Options().Contains(goRowSelect))
        command |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, command);
    FPushing = false;
    scrollTo(index);
}

void TGridView::PushSelection(const TGridRect& ARect) {
    const QModelIndex topLeft = IndexOf(ARect.Left, ARect.Top);
    const QModelIndex bottomRight = IndexOf(ARect.Right, ARect.Bottom);
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    FPushing = true;
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    FPushing = false;
    scrollTo(topLeft);
}

void TGridView::CellChanged(int ACol, int ARow) {
    const TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return;
    if (ACol >= grid->FixedCols() && ARow >= grid->FixedRows()) {
        Model->CellChanged(IndexOf(ACol, ARow));
        return;
    }
    // A fixed cell: its heading, or the corner.
    if (ARow < grid->FixedRows() && ACol >= grid->FixedCols())
        Model->HeadersChanged(Qt::Horizontal, grid->ColCount() - grid->FixedCols());
    else if (ACol < grid->FixedCols() && ARow >= grid->FixedRows())
        Model->HeadersChanged(Qt::Vertical, grid->RowCount() - grid->FixedRows());
    Top->viewport()->update();
    Side->viewport()->update();
    if (FCorner != nullptr)
        FCorner->update();
}

void TGridView::OpenEditor() {
    const TCustomGrid* grid = Grid();
    if (grid == nullptr || !CanEdit(grid))
        return;
    edit(IndexOf(grid->Col(), grid->Row()));
}

void TGridView::CloseEditor() {
    if (FEditor != nullptr && Editing())
        closeEditor(FEditor, QAbstractItemDelegate::NoHint);
}

void TGridView::closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) {
    QPointer<QWidget> editor = AEditor;
    if (AEditor != nullptr && AEditor == FEditor) {
        // A syllable still being composed belongs to the cell (while the view has the focus, the
        // input method commits it to the view, which hands it on).
        if (AEditor->hasFocus() || FComposing)
            QGuiApplication::inputMethod()->commit();
        if (FComposing && editor != nullptr)
            EndComposing();
        FEditor = nullptr;
    }
    if (editor != nullptr)
        QTableView::closeEditor(editor, AHint);
}

void TGridView::EditorOpened(QLineEdit* AEditor, const std::string& AStartText) {
    FEditor = AEditor;
    FEditorStartText = AStartText;
}

void TGridView::KeyFromEditor(int AKey, Qt::KeyboardModifiers AModifiers) {
    QKeyEvent press(QEvent::KeyPress, AKey, AModifiers);
    QCoreApplication::sendEvent(this, &press);
}

QPoint TGridView::ClientOffset(const QWidget* AWidget) const {
    return AWidget->mapTo(this, QPoint(0, 0)) - contentsRect().topLeft();
}

void TGridView::PaintCell(QPainter& APainter, const QWidget* AWidget, int ACol, int ARow, const QRect& ABox,
                          bool ASelected) const {
    Guarded([&] {
        // OnDrawCell may destroy the grid while Qt paints the view.
        TQtClickScope scope;
        TCustomGrid* grid = Grid();
        if (grid == nullptr)
            return;
        const TGridOptions options = grid->Options();
        const int line = grid->GridLineWidth();
        const bool fixed = ACol < grid->FixedCols() || ARow < grid->FixedRows();
        TGridDrawState state;
        if (fixed)
            state << gdFixed;
        else {
            if (ASelected)
                state << gdSelected;
            const bool focused = hasFocus() || (FEditor != nullptr && FEditor->hasFocus());
            if (focused && ACol == grid->Col() && ARow == grid->Row())
                state << gdFocused;
        }
        const bool highlight = state.Contains(gdSelected) &&
                               (!state.Contains(gdFocused) || options.Contains(goDrawFocusSelected) ||
                                options.Contains(goRowSelect));

        const QPoint offset = ClientOffset(AWidget);
        const QRect cellBox(ABox.x(), ABox.y(), std::max(ABox.width() - line, 0),
                            std::max(ABox.height() - line, 0));
        const TRect cell =
            Bounds(cellBox.x() + offset.x(), cellBox.y() + offset.y(), cellBox.width(), cellBox.height());

        TCanvas* canvas = grid->Canvas();
        canvas->Font()->Assign(grid->Font());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(fixed ? grid->FixedColor() : highlight ? clHighlight : grid->Color());
        if (highlight)
            canvas->Font()->SetColor(clHighlightText);
        {
            APainter.save();
            APainter.setClipRect(cellBox, Qt::IntersectClip);
            APainter.translate(-offset);
            const TCanvasTarget target(*canvas, APainter);
            if (grid->DefaultDrawing())
                canvas->FillRect(cell);
            TGridAccess::DrawCell(grid, ACol, ARow, cell, state);
            APainter.restore();
            if (Grid() == nullptr)
                return;
        }

        // The grid lines follow the cell on its right and below it.
        const bool vertical = options.Contains(fixed ? goFixedVertLine : goVertLine);
        const bool horizontal = options.Contains(fixed ? goFixedHorzLine : goHorzLine);
        const QColor lineColor =
            fixed ? palette().color(QPalette::Dark) : palette().color(QPalette::Midlight);
        const QColor blank = ToQColor(fixed ? grid->FixedColor() : grid->Color());
        if (line > 0) {
            APainter.fillRect(QRect(cellBox.right() + 1, ABox.y(), line, ABox.height()),
                              vertical ? lineColor : blank);
            APainter.fillRect(QRect(ABox.x(), cellBox.bottom() + 1, ABox.width(), line),
                              horizontal ? lineColor : blank);
        }
        // The current cell of a focused grid shows a dotted frame whatever moved the focus there
        // (Qt's styles draw theirs only after a move by the keyboard).
        if (state.Contains(gdFocused) && !options.Contains(goRowSelect) && grid->DefaultDrawing() &&
            cellBox.width() > 1 && cellBox.height() > 1) {
            APainter.save();
            APainter.setPen(QPen(ToQColor(grid->Font()->Color()), 1, Qt::DotLine));
            APainter.setBrush(Qt::NoBrush);
            APainter.drawRect(cellBox.adjusted(0, 0, -1, -1));
            APainter.restore();
        }
    });
}

void TGridView::PaintCorner(QWidget* ACorner) {
    const TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return;
    QPainter painter(ACorner);
    const int line = grid->GridLineWidth();
    int y = 0;
    for (int r = 0; r < grid->FixedRows(); ++r) {
        const int h = grid->RowHeights(r) + line;
        int x = 0;
        for (int c = 0; c < grid->FixedCols(); ++c) {
            const int w = grid->ColWidths(c) + line;
            PaintCell(painter, ACorner, c, r, QRect(x, y, w, h), false);
            x += w;
        }
        y += h;
    }
}

bool TGridView::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == FCorner && AEvent->type() == QEvent::Paint) {
        PaintCorner(FCorner);
        return true;
    }
    return QTableView::eventFilter(AObject, AEvent);
}

bool TGridView::Allows(const QModelIndex& AIndex) {
    TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return false;
    const int col = AIndex.column() + grid->FixedCols();
    const int row = AIndex.row() + grid->FixedRows();
    if (col == grid->Col() && row == grid->Row())
        return true;
    const bool allowed = GuardedResult(false, [&] { return TGridAccess::SelectCell(grid, col, row); });
    // The handler may have destroyed the grid.
    if (Grid() == nullptr)
        return false;
    if (allowed)
        FAllowed = AIndex;
    return allowed;
}

// The selection model moved the current cell: a move the grid agreed to is taken; any other (Qt's
// own, after a reset) is put back to the grid's current cell.
void TGridView::CurrentMoved(const QModelIndex& ACurrent) {
    if (FPushing)
        return;
    TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return;
    if (ACurrent.isValid() && ACurrent == FAllowed) {
        FAllowed = QPersistentModelIndex();
        TGridAccess::MoveCurrent(grid, ACurrent.column() + grid->FixedCols(),
                                 ACurrent.row() + grid->FixedRows());
        return;
    }
    if (!ACurrent.isValid() || ACurrent != IndexOf(grid->Col(), grid->Row()))
        PushCurrent();
}

void TGridView::SelectionMoved() {
    TCustomGrid* grid = Grid();
    if (grid == nullptr)
        return;
    const QItemSelection selection = selectionModel()->selection();
    TGridRect rect{grid->Col(), grid->Row(), grid->Col(), grid->Row()};
    bool first = true;
    for (const QItemSelectionRange& range : selection) {
        const TGridRect part{range.left() + grid->FixedCols(), range.top() + grid->FixedRows(),
                             range.right() + grid->FixedCols(), range.bottom() + grid->FixedRows()};
        if (first) {
            rect = part;
            first = false;
        } else {
            rect = TGridRect{std::min(rect.Left, part.Left), std::min(rect.Top, part.Top),
                             std::max(rect.Right, part.Right), std::max(rect.Bottom, part.Bottom)};
        }
    }
    TGridAccess::SelectionFromPeer(grid, rect);
}

QModelIndex TGridView::moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) {
    const QModelIndex next = QTableView::moveCursor(AAction, AModifiers);
    if (!next.isValid() || next == currentIndex() || Allows(next))
        return next;
    FRefused = true;
    return currentIndex();
}

void TGridView::keyPressEvent(QKeyEvent* AEvent) {
    const QPointer<TGridView> self(this);
    Guarded([&] {
        // What a key runs (OnSelectCell, OnClick) may destroy the grid while Qt still uses the view.
        TQtClickScope scope;
        const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
        const TCustomGrid* grid = Grid();
        if (grid != nullptr && (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier && CanEdit(grid) && !Editing()) {
            OpenEditor();
            AEvent->accept();
            return;
        }
        FRefused = false;
        QTableView::keyPressEvent(AEvent);
        // A refused move is the grid's answer to the key: it goes no further.
        if (self != nullptr && FRefused)
            AEvent->accept();
    });
}

void TGridView::mousePressEvent(QMouseEvent* AEvent) {
    Guarded([&] {
        TQtClickScope scope;
        const QModelIndex index = indexAt(AEvent->position().toPoint());
        if (index.isValid() && index != currentIndex() && (AEvent->button() & Qt::LeftButton) != 0 &&
            !Allows(index)) {
            AEvent->accept();
            if (Grid() != nullptr)
                setFocus(Qt::MouseFocusReason);
            return;
        }
        QTableView::mousePressEvent(AEvent);
    });
}

void TGridView::mouseMoveEvent(QMouseEvent* AEvent) {
    Guarded([&] {
        TQtClickScope scope;
        if ((AEvent->buttons() & Qt::LeftButton) != 0 && !Editing()) {
            const QModelIndex index = indexAt(AEvent->position().toPoint());
            if (index.isValid() && index != currentIndex() && !Allows(index)) {
                AEvent->accept();
                return;
            }
        }
        QTableView::mouseMoveEvent(AEvent);
    });
}

// A press on the selected cell leaves Qt's selection to the release, which selects the cell under
// the pointer then: after a drag that the grid refused, that is not the current cell.
void TGridView::mouseReleaseEvent(QMouseEvent* AEvent) {
    Guarded([&] {
        TQtClickScope scope;
        QTableView::mouseReleaseEvent(AEvent);
        if (Grid() != nullptr && !Editing() && currentIndex().isValid() &&
            !selectionModel()->isSelected(currentIndex()))
            PushCurrent();
    });
}

// Typing Hangul on a cell opens its editor with the first syllable being composed. The input
// method's focus must not move while it composes: a focus that moves ends the composition, and Korean
// composes without a pause, each syllable committed as the next one starts (Qt's own item views move
// it at the first commit, and 한글 came out as 한ㄱㅡㄹ). So an editor opened this way never gets the
// focus: the view keeps it, hands the editor every event of the input method and every key, answers
// the input method's questions with the editor's answers, and the editor shows its caret as if it had
// the focus. That lasts until the editor closes, which commits what is still being composed.
void TGridView::inputMethodEvent(QInputMethodEvent* AEvent) {
    if (FComposing && FEditor != nullptr) {
        QCoreApplication::sendEvent(FEditor, AEvent);
        return;
    }
    const bool opens = !Editing() && !AEvent->preeditString().isEmpty();
    // Qt opens the editor without giving it the focus while something is being composed.
    QTableView::inputMethodEvent(AEvent);
    if (opens && Editing() && FEditor != nullptr && !FEditor->hasFocus()) {
        FComposing = true;
        QFocusEvent shown(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(FEditor, &shown);
    }
}

QVariant TGridView::inputMethodQuery(Qt::InputMethodQuery AQuery) const {
    if (!FComposing || FEditor == nullptr)
        return QTableView::inputMethodQuery(AQuery);
    QVariant answer = FEditor->inputMethodQuery(AQuery);
    const QPoint offset = FEditor->mapTo(this, QPoint(0, 0));
    switch (AQuery) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
    case Qt::ImInputItemClipRectangle:
        return answer.toRectF().translated(offset);
    default:
        return answer;
    }
}

bool TGridView::event(QEvent* AEvent) {
    // Before Qt's own handling of Tab: the editor's keys are the editor's. A key the editor leaves
    // comes back up to the view, as it would from an editor with the focus, and is the view's then.
    if (FComposing && FEditor != nullptr && !FForwarding &&
        (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::KeyRelease ||
         AEvent->type() == QEvent::ShortcutOverride)) {
        const QPointer<QLineEdit> editor = FEditor;
        FForwarding = true;
        try {
            QCoreApplication::sendEvent(editor, AEvent);
        } catch (...) {
            FForwarding = false;
            throw;
        }
        FForwarding = false;
        return true;
    }
    return QTableView::event(AEvent);
}

void TGridView::focusOutEvent(QFocusEvent* AEvent) {
    QTableView::focusOutEvent(AEvent);
    // The focus went elsewhere while the editor showed a composition: the editor closes, as it
    // would have had it had the focus.
    if (FComposing && AEvent->reason() != Qt::PopupFocusReason &&
        AEvent->reason() != Qt::ActiveWindowFocusReason)
        Guarded([&] {
            TQtClickScope scope;
            CloseEditor();
        });
}

// Qt waits for the input method until it gives the editor the focus; it stops waiting when it is
// handed an end of the composition, which leaves the editor with the focus. When the editor closes
// because the focus went elsewhere (a click on another field), it must not take the focus back:
// Qt leaves alone an editor that takes no focus.
void TGridView::EndComposing() {
    FComposing = false;
    const QPointer<QLineEdit> editor = FEditor;
    const bool leaving = editor != nullptr && !hasFocus();
    const Qt::FocusPolicy policy = editor != nullptr ? editor->focusPolicy() : Qt::NoFocus;
    if (leaving)
        editor->setFocusPolicy(Qt::NoFocus);
    QInputMethodEvent end;
    QTableView::inputMethodEvent(&end);
    if (leaving && editor != nullptr)
        editor->setFocusPolicy(policy);
}

} // namespace vcl::detail
