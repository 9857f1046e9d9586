// Private: the Qt side of grids. The peer is a table view over the cells that are not fixed; the
// fixed rows are drawn as its horizontal heading, the fixed columns as its vertical one, and the
// cells where both meet on its corner.
#pragma once

#include "vcl/grids.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace vcl::detail {

class TGridView;

// What the view reads of its grid: the cells that are not fixed, their texts for assistive
// technology, and the fixed rows' (columns') texts as the column (row) headers. It asks through
// the view each time, so that it answers nothing once the view no longer belongs to a grid.
class TGridModel final : public QAbstractTableModel {
public:
    explicit TGridModel(TGridView* AView);
    [[nodiscard]] int rowCount(const QModelIndex& AParent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& AParent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& AIndex, int ARole) const override;
    [[nodiscard]] QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void CellChanged(const QModelIndex& AIndex) { emit dataChanged(AIndex, AIndex); }
    void HeadersChanged(Qt::Orientation AOrientation, int ACount) {
        if (ACount > 0)
            emit headerDataChanged(AOrientation, 0, ACount - 1);
    }

private:
    TGridView* FView;
};

// Draws every cell through the grid (its canvas, DrawCell, the grid lines, the focus frame) and
// makes the cell editor: a line edit that takes Hangul from the input method, whose every change
// goes to the grid at once, and whose keys move through the grid as the grid's own keys do.
class TGridDelegate final : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TGridView* AView);
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override;
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override;
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
    void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                              const QModelIndex& AIndex) const override;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    TGridView* FView;
};

// A heading made of fixed cells: each section (a column for the horizontal one) stacks the fixed
// rows' cells of that column.
class TFixedHeader final : public QHeaderView {
public:
    TFixedHeader(Qt::Orientation AOrientation, TGridView* AView);

protected:
    void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;

private:
    TGridView* FView;
};

class TGridView final : public QTableView {
public:
    explicit TGridView(QWidget* AParent);

    // The grid this view shows, or null once it is no longer a grid's peer.
    [[nodiscard]] TCustomGrid* Grid() const;

    // Everything again: the cells, the headings, the sizes, the options and the current cell.
    void Rebuild();
    void PushSizes();
    void PushOptions();
    void PushCurrent();
    void PushSelection(const TGridRect& ARect);
    void CellChanged(int ACol, int ARow);
    [[nodiscard]] QModelIndex IndexOf(int ACol, int ARow) const;
    [[nodiscard]] bool Editing() const { return state() == QAbstractItemView::EditingState; }
    void OpenEditor();
    // Closes the cell editor; the input method's pending text is committed first.
    void CloseEditor();
    // The offset of client coordinates in AWidget's coordinates (a cell at client (x, y) is drawn
    // at (x, y) - offset on AWidget).
    [[nodiscard]] QPoint ClientOffset(const QWidget* AWidget) const;
    // Draws one cell whose area, its grid lines included, is ABox in APainter's coordinates on
    // AWidget.
    void PaintCell(QPainter& APainter, const QWidget* AWidget, int ACol, int ARow, const QRect& ABox,
                   bool ASelected) const;
    // The editor open now, or null.
    [[nodiscard]] QLineEdit* Editor() const { return FEditor; }
    void EditorOpened(QLineEdit* AEditor, const std::string& AStartText);
    [[nodiscard]] const std::string& EditorStartText() const { return FEditorStartText; }
    // A key that the editor hands on to the grid, after the editor has closed.
    void KeyFromEditor(int AKey, Qt::KeyboardModifiers AModifiers);

    // Made in the constructor's body, once every member has its first value: Qt sends the view
    // events while they are made.
    TGridModel* Model = nullptr;
    TGridDelegate* Delegate = nullptr;
    TFixedHeader* Top = nullptr;
    TFixedHeader* Side = nullptr;

protected:
    QModelIndex moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    void inputMethodEvent(QInputMethodEvent* AEvent) override;
    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
    bool event(QEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    // Every way an editor closes (Enter, the focus leaving, the current cell moving) commits the
    // input method's pending text into it first.
    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override;
    // A grid has no search by typing: a key either edits a cell or does nothing.
    void keyboardSearch(const QString& /*ASearch*/) override {}

private:
    // Asks the grid whether the current cell may move to AIndex; an index it agrees to is the one
    // the selection model's change is taken from.
    bool Allows(const QModelIndex& AIndex);
    void CurrentMoved(const QModelIndex& ACurrent);
    void SelectionMoved();
    void PaintCorner(QWidget* ACorner);

    QPersistentModelIndex FAllowed;
    bool FPushing = false;
    bool FRefused = false;
    // The editor opened on a composition of the input method: it shows the text and takes the keys
    // while the view keeps the focus (see inputMethodEvent).
    bool FComposing = false;
    bool FForwarding = false; // a key is on its way to the editor
    void EndComposing();
    QPointer<QLineEdit> FEditor;
    std::string FEditorStartText;
    QPointer<QWidget> FCorner;
};

} // namespace vcl::detail
