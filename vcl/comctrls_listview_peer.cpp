// The Qt side of the list view: the model that both its views read, the views, and the list
// view's options and selection pushed to them (see comctrls_listview_p.h).
#include "vcl/comctrls_listview_p.h"
#include "vcl/controls_p.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vcl {

namespace detail {
namespace {

// Qt takes this role as the whole alignment, so each branch adds the vertical flag as well; with
// the horizontal one alone the text would sit at the top of its cell.
Qt::Alignment QtAlignment(TAlignment AAlignment) {
    switch (AAlignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// Null is a normal answer, and the callers check for it: the counts become 0, the data empty, the
// flags NoItemFlags, and an edit is refused.
TListView* TListModel::Owner() const {
    return dyn_cast<TListView>(ControlOfWidget(FView));
}

int TListModel::rowCount(const QModelIndex& AParent) const {
    const TListView* owner = Owner();
    // The model is flat, so a valid parent has no rows; without that test each cell would seem to
    // hold the whole list again.
    return AParent.isValid() || owner == nullptr ? 0 : owner->Items()->Count();
}

int TListModel::columnCount(const QModelIndex& AParent) const {
    const TListView* owner = Owner();
    if (AParent.isValid() || owner == nullptr)
        return 0;
    // Report style keeps one column even when none is defined, so that the captions still show: 0
    // columns give 1, 3 give 3. PushLook sets the width of that stand-alone column.
    return owner->ViewStyle() == vsReport ? std::max(owner->Columns()->Count(), 1) : 1;
}

QVariant TListModel::data(const QModelIndex& AIndex, int ARole) const {
    return GuardedResult(QVariant(), [&]() -> QVariant {
        const TListView* owner = Owner();
        // Qt may still ask with an index made before items went away, so the row is checked
        // against the present count.
        if (owner == nullptr || !AIndex.isValid() || AIndex.row() >= owner->Items()->Count())
            return {};
        const TListItem* item = owner->Items()->Item(AIndex.row());
        const int column = AIndex.column();
        switch (ARole) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole:
            if (column == 0)
                return QString::fromStdString(item->Caption());
            // Column 0 is the caption, so the sub-items lie one lower: column 2 reads Strings(1)
            // and needs at least two sub-items. An item with fewer shows an empty cell there.
            if (column - 1 < item->SubItems()->Count())
                return QString::fromStdString(item->SubItems()->Strings(column - 1));
            return QString();
        case Qt::TextAlignmentRole:
            // The column test also covers a report without columns, whose single column has no
            // TListColumn to ask.
            if (owner->ViewStyle() == vsReport && column < owner->Columns()->Count())
                return static_cast<int>(QtAlignment(owner->Columns()->Items(column)->Alignment()));
            return {};
        case Qt::CheckStateRole:
            // An empty value means no check box at all, whereas Unchecked would draw an empty one.
            if (column == 0 && owner->Checkboxes())
                return item->Checked() ? Qt::Checked : Qt::Unchecked;
            return {};
        default:
            return {};
        }
    });
}

// The delegate comes here with the caption's new text or a toggled check box. Both belong to the
// first column, so the others are refused. The change is handed to the list view, and no
// dataChanged is emitted here.
bool TListModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
    return GuardedResult(false, [&] {
        TListView* owner = Owner();
        if (owner == nullptr || !AIndex.isValid() || AIndex.column() != 0)
            return false;
        // What the handlers run may destroy the list view while Qt is inside the view.
        TQtClickScope scope;
        if (ARole == Qt::EditRole)
            return TListViewAccess::Edited(owner, AIndex.row(), AValue.toString().toStdString());
        if (ARole == Qt::CheckStateRole) {
            // Only a full check counts as checked; a partial one would arrive as false.
            TListViewAccess::CheckedFromPeer(owner, AIndex.row(), AValue.toInt() == Qt::Checked);
            return true;
        }
        return false;
    });
}

QVariant TListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    const TListView* owner = Owner();
    // A section beyond the defined columns has no header data; that includes section 0 of a report
    // without columns.
    if (owner == nullptr || AOrientation != Qt::Horizontal || ASection >= owner->Columns()->Count())
        return {};
    const TListColumn* column = owner->Columns()->Items(ASection);
    if (ARole == Qt::DisplayRole || ARole == Qt::AccessibleTextRole)
        return QString::fromStdString(column->Caption());
    if (ARole == Qt::TextAlignmentRole)
        return static_cast<int>(QtAlignment(column->Alignment()));
    return {};
}

Qt::ItemFlags TListModel::flags(const QModelIndex& AIndex) const {
    const TListView* owner = Owner();
    if (owner == nullptr || !AIndex.isValid())
        return Qt::NoItemFlags;
    // Every cell can be selected, but editing and checking are offered on the first alone, in step
    // with what setData accepts. The checkable flag lets a click toggle the box that data() makes
    // appear.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (AIndex.column() == 0 && !owner->ReadOnly())
        flags |= Qt::ItemIsEditable;
    if (AIndex.column() == 0 && owner->Checkboxes())
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

namespace {

// The caption's editor takes Hangul from the input method.
class TListDelegate final : public QStyledItemDelegate {
public:
    explicit TListDelegate(QAbstractItemView* AView) : QStyledItemDelegate(AView) {}

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override {
        // The base class picks the editor by the type of the EditRole value; a caption is a
        // string, so this is a line edit.
        QWidget* editor = QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        // Hangul is composed by the input method straight into the caption.
        editor->setAttribute(Qt::WA_InputMethodEnabled, true);
        return editor;
    }
};

// Both views: a syllable still being composed when the caption's editor closes belongs to it; with
// HideSelection the selection shows only while the view has the focus.
template <class V>
class TListPeer final : public V {
public:
    explicit TListPeer(QWidget* AParent) : V(AParent) {}

    // Shows or hides the selection as the focus and HideSelection say.
    void ShowSelection() {
        const auto* owner = dyn_cast<TListView>(ControlOfWidget(this));
        // The focus may be on a child of the view, such as the caption's open editor, and that
        // counts as the view having it. Without an owner the selection shows as usual.
        const bool shown = owner == nullptr || !owner->HideSelection() || this->hasFocus() ||
                           this->isAncestorOf(QApplication::focusWidget());
        // Starts from the application's palette, not the view's own: once hidden, the view's
        // highlight colours are already overwritten and could not be brought back from there.
        QPalette palette = QApplication::palette(this);
        if (!shown) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                // The items stay selected in the selection model; they are merely painted in the
                // colours of unselected ones.
                palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
                palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
            }
        }
        this->setPalette(palette);
    }

protected:
    void focusInEvent(QFocusEvent* AEvent) override {
        V::focusInEvent(AEvent);
        Guarded([&] { ShowSelection(); });
    }

    void focusOutEvent(QFocusEvent* AEvent) override {
        // Qt has already moved focusWidget() to the new holder when this event arrives, so going
        // from the view into its caption editor keeps the selection visible.
        V::focusOutEvent(AEvent);
        Guarded([&] { ShowSelection(); });
    }

    // Without RowSelect an item is selected by its caption alone: whatever cells a press or a drag
    // covers, their rows' first cells are what is selected.
    void setSelection(const QRect& ARect, QItemSelectionModel::SelectionFlags ACommand) override {
        if constexpr (std::is_same_v<V, QTableView>) {
            // PushLook sets SelectItems just for a report without RowSelect; with whole rows Qt's
            // own selection below does.
            if (this->selectionBehavior() == QAbstractItemView::SelectItems) {
                const QRect rect = ARect.normalized();
                const int last = this->model()->rowCount() - 1;
                int top = this->rowAt(rect.top());
                int bottom = this->rowAt(rect.bottom());
                // rowAt gives -1 where there is no row. Above the first row the range starts at 0,
                // and past the end it stops at the last: with 5 rows, a drag from row 1 into the
                // blank space below gives top 1 and bottom -1, which becomes 4, so rows 1 to 4 are
                // selected.
                top = top < 0 ? (rect.top() < 0 ? 0 : last) : top;
                bottom = bottom < 0 ? last : bottom;
                QItemSelection selection;
                // In an empty list the selection stays empty, yet the command is still carried out
                // below, so one that clears does clear.
                if (last >= 0)
                    selection.select(this->model()->index(top, 0), this->model()->index(bottom, 0));
                this->selectionModel()->select(selection, ACommand);
                return;
            }
        }
        V::setSelection(ARect, ACommand);
    }

    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override {
        // Committing the composed text sends events to the editor, which may be deleted by what
        // they set off; the guarded pointer then turns null and the base class is not called with
        // it.
        QPointer<QWidget> editor = AEditor;
        // RevertModelCache is the hint of an edit given up, as with Escape, so the unfinished
        // syllable is not committed then.
        if (AEditor != nullptr && AEditor->hasFocus() && AHint != QAbstractItemDelegate::RevertModelCache)
            QGuiApplication::inputMethod()->commit();
        if (editor != nullptr)
            V::closeEditor(editor, AHint);
    }

    // The keys as in a list: Left and Right scroll the columns, Home and End go to the first and
    // the last item.
    QModelIndex moveCursor(QAbstractItemView::CursorAction AAction,
                           Qt::KeyboardModifiers AModifiers) override {
        if constexpr (std::is_same_v<V, QTableView>) {
            QScrollBar* bar = this->horizontalScrollBar();
            switch (AAction) {
            case QAbstractItemView::MoveLeft:
                // The scroll bar keeps the value within its range, and returning the current index
                // leaves the current item where it is.
                bar->setValue(bar->value() - bar->singleStep());
                return this->currentIndex();
            case QAbstractItemView::MoveRight:
                bar->setValue(bar->value() + bar->singleStep());
                return this->currentIndex();
            case QAbstractItemView::MoveHome:
                return this->model()->index(0, 0);
            case QAbstractItemView::MoveEnd:
                // With no rows this asks for row -1, which gives an invalid index, so the cursor
                // does not move.
                return this->model()->index(this->model()->rowCount() - 1, 0);
            default: {
                const QModelIndex next = V::moveCursor(AAction, AModifiers);
                // Keeps the cursor on the caption, the one cell that can be edited: a move that
                // ends at row 4, column 2 becomes row 4, column 0.
                return next.isValid() ? next.siblingAtColumn(0) : next;
            }
            }
        } else {
            return V::moveCursor(AAction, AModifiers);
        }
    }
};

using TReportPeer = TListPeer<QTableView>;
using TItemsPeer = TListPeer<QListView>;

} // namespace

QAbstractItemView* ViewOf(const TListView* AView) {
    return qobject_cast<QAbstractItemView*>(TControlAccess::Peer(AView));
}

TListModel* ModelOf(const TListView* AView) {
    QAbstractItemView* view = ViewOf(AView);
    // The unchecked cast relies on CreatePeer, which gives the view a TListModel; a view with
    // another model must not get here.
    return view != nullptr ? static_cast<TListModel*>(view->model()) : nullptr;
}

} // namespace detail

// The kind of view is settled here by FViewStyle: a table for a report, a QListView for the rest,
// and PushLook cannot turn one into the other. The handlers capture the view, not the list view,
// and look up its owner at each signal, so they do nothing once it has none.
void TListView::CreatePeer(detail::TPeerParams& AParams) {
    QAbstractItemView* view = nullptr;
    if (FViewStyle == vsReport) {
        auto* table = new detail::TReportPeer(AParams.ParentWidget);
        table->verticalHeader()->hide();
        // Tab then moves on to the next control instead of from cell to cell.
        table->setTabKeyNavigation(false);
        table->setWordWrap(false);
        table->setCornerButtonEnabled(false);
        QHeaderView* header = table->horizontalHeader();
        header->setHighlightSections(false);
        header->setSectionsClickable(true);
        // Lets the user drag a column down to no width; the style's own minimum would stop it
        // earlier.
        header->setMinimumSectionSize(0);
        view = table;
        QObject::connect(header, &QHeaderView::sectionClicked, table, [table](int ASection) {
            detail::Guarded([&] {
                detail::TQtClickScope scope;
                if (auto* self = dyn_cast<TListView>(detail::ControlOfWidget(table)))
                    TListViewAccess::ColumnClicked(self, ASection);
            });
        });
        // Qt sends this for a drag by the user and for PushLook's own resizing alike; Pushing
        // tells them apart, so that a pushed width is not reported back. The table has no model
        // until setModel below, hence the null test.
        QObject::connect(header, &QHeaderView::sectionResized, table, [table](int ASection, int, int ASize) {
            detail::Guarded([&] {
                auto* self = dyn_cast<TListView>(detail::ControlOfWidget(table));
                const auto* model = static_cast<const detail::TListModel*>(table->model());
                if (self != nullptr && model != nullptr && !model->Pushing)
                    TListViewAccess::WidthFromPeer(self, ASection, ASize);
            });
        });
    } else {
        view = new detail::TItemsPeer(AParams.ParentWidget);
    }
    view->setAttribute(Qt::WA_InputMethodEnabled, true);
    auto* model = new detail::TListModel(view);
    // setModel creates the selection model, so this must come before the connection to
    // selectionChanged. The model and the delegate are children of the view and go with it.
    view->setModel(model);
    view->setItemDelegate(new detail::TListDelegate(view));
    AParams.Widget = view;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                     [view, model](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
                         detail::Guarded([&] {
                             if (model->Pushing)
                                 return;
                             detail::TQtClickScope scope;
                             auto* self = dyn_cast<TListView>(detail::ControlOfWidget(view));
                             if (self == nullptr)
                                 return;
                             const auto rows = [](const QItemSelection& ASelection) {
                                 std::vector<int> out;
                                 // indexes() lists every selected cell. With whole rows in three
                                 // columns, row 2 comes as (2,0), (2,1) and (2,2), and the column
                                 // test leaves it once.
                                 for (const QModelIndex& index : ASelection.indexes())
                                     if (index.column() == 0)
                                         out.push_back(index.row());
                                 return out;
                             };
                             TListViewAccess::SelectionFromPeer(self, rows(ASelected), rows(ADeselected));
                         });
                     });
    // Qt emits this for a click on an item, so one on the blank part of the view does not reach
    // Click through here.
    QObject::connect(view, &QAbstractItemView::clicked, view, [view] {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TListView>(detail::ControlOfWidget(view)))
                self->Click();
        });
    });
}

void TListView::InitPeer() {
    // The model answered nothing while its view belonged to no list view yet.
    detail::ModelOf(this)->Reset();
    // Must follow the reset, which clears the view's selection and has it take in the real rows
    // and columns; the other way round, the selection pushed here would be lost.
    PushLook();
}

void TListView::FontChanged() {
    TWinControl::FontChanged();
    // The height of a report's rows is worked out from the font, so it has to be pushed again.
    PushLook();
}

// The options, the columns' widths and the selection, from the list view to its view.
void TListView::PushLook() {
    QAbstractItemView* view = detail::ViewOf(this);
    // A change made while FUpdateLevel is above zero does not reach the view until PushLook runs
    // again.
    if (view == nullptr || IsDestroying() || FUpdateLevel > 0)
        return;
    auto* model = static_cast<detail::TListModel*>(view->model());
    // The calls below make the view signal resized sections and a changed selection; this flag
    // keeps the handlers from taking them for the user's. Each path from here must reach the line
    // that clears it, or the user's own selecting would be ignored from then on.
    model->Pushing = true;
    view->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::SingleSelection);
    // Without RowSelect only the first cell of an item is selected, and shows so.
    const bool rows = FRowSelect || FViewStyle != vsReport;
    view->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    view->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    if (auto* frame = qobject_cast<QFrame*>(view))
        frame->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    if (auto* table = qobject_cast<QTableView*>(view)) {
        table->setShowGrid(FGridLines);
        // A row as high as a line of the font, as the platform's report has them.
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // A font height of 15 gives rows of 19.
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
        QHeaderView* header = table->horizontalHeader();
        // With no columns the single column has no caption to show, so the header is hidden.
        header->setVisible(FShowColumnHeaders && !FColumns.empty());
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            if (header->sectionSize(static_cast<int>(i)) != FColumns[i]->Width())
                header->resizeSection(static_cast<int>(i), FColumns[i]->Width());
        // The only column takes the control's width less 4, never below zero: 250 gives 246, and 3
        // gives 0.
        if (FColumns.empty())
            header->resizeSection(0, std::max(Width() - 4, 0));
    } else if (auto* list = qobject_cast<QListView*>(view)) {
        list->setViewMode(FViewStyle == vsIcon ? QListView::IconMode : QListView::ListMode);
        list->setFlow(FViewStyle == vsList ? QListView::TopToBottom : QListView::LeftToRight);
        // Qt's list mode does not wrap by itself; the items would form a single line.
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
    }
    // The full selection is collected first and set in one call that also clears, so rows no
    // longer selected are dropped and the view signals one change, not one per item.
    QItemSelection selection;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FSelected) {
            const QModelIndex row = model->index(static_cast<int>(i), 0);
            selection.select(row, row);
        }
    QItemSelectionModel::SelectionFlags command = QItemSelectionModel::ClearAndSelect;
    // Widens the first cells collected above to their whole rows; without it the selection stays
    // on the captions.
    if (rows)
        command |= QItemSelectionModel::Rows;
    view->selectionModel()->select(selection, command);
    model->Pushing = false;
    // TListPeer declares no Q_OBJECT, so qobject_cast cannot tell it from its Qt base;
    // dynamic_cast can. HideSelection may have changed, hence the new palette.
    if (auto* report = dynamic_cast<detail::TReportPeer*>(view))
        report->ShowSelection();
    else if (auto* items = dynamic_cast<detail::TItemsPeer*>(view))
        items->ShowSelection();
    // Options such as Checkboxes are read by the model when it is asked, with no signal of their
    // change here, so the repaint is requested outright.
    view->viewport()->update();
}

// Enter and Escape are claimed only while a child of the view, such as the caption's editor, has
// the focus, so that they can end the edit. With the focus on the view itself, or with a modifier
// in the shortcut, the answer is false.
bool TListView::WantsKey(std::uint16_t AShortCut) const {
    if (AShortCut != VK_RETURN && AShortCut != VK_ESCAPE)
        return false;
    const QAbstractItemView* view = detail::ViewOf(this);
    const QWidget* focus = QApplication::focusWidget();
    return view != nullptr && focus != nullptr && focus != view && view->isAncestorOf(focus);
}

} // namespace vcl
