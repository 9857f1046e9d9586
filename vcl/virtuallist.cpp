/*
 * Shows a list whose rows are not stored: the box keeps a count and a selected index, and OnData
 * supplies a row when the view asks for it. A request runs from the Qt view through the model,
 * which caches one row, to OnData, and the delegate paints the result. Setters store their value
 * in the control first and pass it to the view if there is one; InitPeer applies the stored values
 * once the view exists. In the other direction, the view's selection and click signals write the
 * index back into the control.
 */
#include "vcl/virtuallist.h"

#include "vcl/controls_p.h"
#include "vcl/imglist_p.h"
#include "vcl/qtbridge_p.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace vcl {

// Count and ItemIndex are not published here; the program sets them at run time.
VCL_PUBLISH(TVirtualListBox) {
    p.Property("Caption", &TVirtualListBox::Caption, &TVirtualListBox::SetCaption);
    p.Property("ItemHeight", &TVirtualListBox::ItemHeight, &TVirtualListBox::SetItemHeight);
    p.Property("Images", &TVirtualListBox::Images, &TVirtualListBox::SetImages);
    p.Event("OnData", &TVirtualListBox::OnData);
}

namespace detail {

class TVirtualListAccess {
public:
    static void Row(const TVirtualListBox* AList, int AIndex, TListRow& ARow) {
        // OnData is the program's: it may not be const.
        auto* list = const_cast<TVirtualListBox*>(AList); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        list->OnData(list, AIndex, ARow);
        // Checked after the handler has run, so a row may name its own image list and falls back
        // to the box's list otherwise.
        if (ARow.Images == nullptr)
            ARow.Images = AList->FImages;
    }
    // Writes the field directly: SetItemIndex would set the view's current row again from inside
    // the view's own signal.
    static void IndexFromPeer(TVirtualListBox* AList, int AIndex) { AList->FItemIndex = AIndex; }
};

namespace {

constexpr int DetailRole = Qt::UserRole + 1;
constexpr int Margin = 4; // between the picture, the text and the detail, and at both ends

// The rows as the view asks for them. Painting one row reads it many times over (text, picture,
// font, colours, ...): the last row read is kept until the rows change.
class TRowModel final : public QAbstractListModel {
public:
    TRowModel(TVirtualListBox* AList, QObject* AParent) : QAbstractListModel(AParent), FList(AList) {}

    // A reset makes the view drop its current row and scroll state, so Reload selects the row
    // again afterwards. A negative count becomes an empty list.
    void Reset(int ACount) {
        beginResetModel();
        FCount = std::max(ACount, 0);
        FCachedIndex = -1;
        endResetModel();
    }

    // For rows whose content changed while their number did not: unlike Reset, this keeps the
    // selection. An empty list has no first and last index to report, hence the test.
    void Refresh() {
        FCachedIndex = -1;
        if (FCount > 0)
            emit dataChanged(index(0), index(FCount - 1));
    }

    int rowCount(const QModelIndex& AParent) const override { return AParent.isValid() ? 0 : FCount; }

    QVariant data(const QModelIndex& AIndex, int ARole) const override {
        if (!AIndex.isValid() || AIndex.row() >= FCount)
            return {};
        switch (ARole) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return Row(AIndex.row()).Text;
        case Qt::DecorationRole: {
            const QIcon& icon = Row(AIndex.row()).Icon;
            // A null icon is returned as no value at all, so the style option is not marked as
            // having a picture.
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        case DetailRole:
        case Qt::AccessibleDescriptionRole:
            return Row(AIndex.row()).Detail;
        default:
            return {};
        }
    }

    // The list is gone before its widget: no more rows to read.
    void Detach() { FList = nullptr; }

private:
    // A row as it is shown. Its picture is kept, not the image list it came from, which may go
    // while the row is shown.
    struct TShownRow {
        QString Text;
        QIcon Icon;
        QString Detail;
    };

    // The reference is good only until another row is read, because there is a single cached row.
    const TShownRow& Row(int AIndex) const {
        if (AIndex != FCachedIndex) {
            FCached = TShownRow();
            // The index is set before OnData is called. If the handler fails, the row stays blank
            // and is not asked for again at each role, only after Reset, Refresh or the reading of
            // another row.
            FCachedIndex = AIndex;
            Guarded([&] {
                if (FList == nullptr)
                    return;
                TListRow row;
                TVirtualListAccess::Row(FList, AIndex, row);
                FCached = {QString::fromStdString(row.Text), IconOf(row.Images, row.ImageIndex),
                           QString::fromStdString(row.Detail)};
            });
        }
        return FCached;
    }

    // Not owned; null once the list has detached, after which newly read rows come out blank.
    TVirtualListBox* FList;
    int FCount = 0;
    // -1 means nothing is cached. Real rows start at 0, so the next read is sure to miss. Mutable
    // because data() is const.
    mutable int FCachedIndex = -1;
    mutable TShownRow FCached;
};

// Picture, text, and the detail right-aligned in a dimmer colour; the text gives way to the detail.
class TRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // 0 lets the height follow the font and the picture.
    int FixedHeight = 0;
    QSize IconSize{16, 16};

    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& /*AIndex*/) const override {
        // With no fixed height, a 15 pixel font and a 16 pixel picture give 16 + 4 = 20.
        const int h = FixedHeight > 0 ? FixedHeight
                                      : std::max(AOption.fontMetrics.height(), IconSize.height()) + Margin;
        return {AOption.rect.width(), h};
    }

    // The style draws only the background and selection; picture, detail and text are drawn here,
    // in that order, each narrowing the space left for the next. For a row 200 wide and 20 high
    // with a 16 pixel picture, the picture sits at x 4, y 2 and the text starts at x 24.
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override {
        QStyleOptionViewItem option(AOption);
        initStyleOption(&option, AIndex);
        const QWidget* widget = option.widget;
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, APainter, widget);

        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) == 0  ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) != 0 ? QPalette::Active
                                                                                        : QPalette::Inactive;
        QRect rest = option.rect.adjusted(Margin, 0, -Margin, 0);
        const QRect iconRect(rest.left(), rest.top() + (rest.height() - IconSize.height()) / 2,
                             IconSize.width(), IconSize.height());
        if (!option.icon.isNull())
            option.icon.paint(APainter, iconRect, Qt::AlignCenter,
                              selected ? QIcon::Selected : QIcon::Normal);
        // The picture's space is skipped even when the row has none, so all texts start at the
        // same x.
        rest.setLeft(iconRect.right() + 1 + Margin);

        APainter->save();
        const QString detail = AIndex.data(DetailRole).toString();
        if (!detail.isEmpty()) {
            const int width = option.fontMetrics.horizontalAdvance(detail);
            QColor dim = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
            dim.setAlpha(selected ? 200 : 150);
            APainter->setPen(dim);
            APainter->drawText(rest, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, detail);
            // The detail keeps its full width and the text loses it plus two margins: in a row 200
            // wide, a detail of 30 moves the right edge from 195 to 157.
            rest.setRight(rest.right() - width - 2 * Margin);
        }
        APainter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // A detail wider than the row leaves a negative width, which is raised to 0 before
        // eliding.
        const QString text =
            option.fontMetrics.elidedText(option.text, Qt::ElideRight, std::max(rest.width(), 0));
        APainter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        APainter->restore();
    }
};

class TRowView final : public QListView {
public:
    // Model and delegate are children of the view and are deleted with it.
    TRowView(TVirtualListBox* AList, QWidget* AParent)
        : QListView(AParent), Model(new TRowModel(AList, this)), Delegate(new TRowDelegate(this)) {
        setModel(Model);
        setItemDelegate(Delegate);
        // Every row is as high as the first: the view lays out ten thousand rows without asking
        // for each.
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTextElideMode(Qt::ElideRight);
    }

    TRowModel* Model;
    TRowDelegate* Delegate;
};

// The cast is unchecked and relies on CreatePeer making nothing but a TRowView. The result is null
// while there is no peer, so callers that may run then must test it.
TRowView* ViewOf(const TControl* AControl) {
    return static_cast<TRowView*>(TControlAccess::Peer(AControl));
}

} // namespace
} // namespace detail

TVirtualListBox::TVirtualListBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    FImageChangeLink.OnChange = [this] { Invalidate(); };
}

TVirtualListBox::~TVirtualListBox() {
    // Comes before SetImages, which must not set up the view again while the control is being
    // destroyed.
    Destroying();
    SetImages(nullptr);
    if (detail::TRowView* view = detail::ViewOf(this))
        view->Model->Detach();
}

void TVirtualListBox::CreatePeer(detail::TPeerParams& AParams) {
    auto* view = new detail::TRowView(this, AParams.ParentWidget);
    AParams.Widget = view;
    // The view's constructor has already set the model, which creates this selection model;
    // setting another model later would replace it and lose the connection. The handler looks the
    // control up from the widget at each call instead of capturing this.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [view](const QModelIndex& ACurrent) {
                         detail::Guarded([&] {
                             if (auto* self = dyn_cast<TVirtualListBox>(detail::ControlOfWidget(view)))
                                 detail::TVirtualListAccess::IndexFromPeer(
                                     self, ACurrent.isValid() ? ACurrent.row() : -1);
                         });
                     });
    // A click on the row that is already current raises no currentRowChanged, so clicks are
    // handled separately. The index is stored before Click, so that its handlers read the clicked
    // row.
    QObject::connect(view, &QListView::clicked, view, [view](const QModelIndex& AIndex) {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TVirtualListBox>(detail::ControlOfWidget(view))) {
                detail::TVirtualListAccess::IndexFromPeer(self, AIndex.row());
                self->Click();
            }
        });
    });
}

// Also called again when the height or the images change. The closing Reload resets the model,
// which makes the view ask for the row height anew. It needs an existing view; the setters test
// PeerAllocated first.
void TVirtualListBox::InitPeer() {
    detail::TRowView* view = detail::ViewOf(this);
    view->Delegate->FixedHeight = FItemHeight;
    if (FImages != nullptr)
        view->Delegate->IconSize = QSize(FImages->Width(), FImages->Height());
    view->setAccessibleDescription(QString::fromStdString(FDescription));
    Reload();
}

void TVirtualListBox::Reload() {
    detail::TRowView* view = detail::ViewOf(this);
    if (view == nullptr)
        return;
    view->Model->Reset(FCount);
    // FItemIndex stays below FCount, since SetCount clears it and SetItemIndex checks it, so the
    // index made here is a real row. The signal this raises writes the same value back.
    if (FItemIndex >= 0) {
        const QModelIndex index = view->Model->index(FItemIndex);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(index);
    }
}

void TVirtualListBox::SetCount(int ACount) {
    FCount = std::max(ACount, 0);
    // Cleared before Reload, which would otherwise select a row that the new count may not have.
    // Setting the same count again also loses the selection.
    FItemIndex = -1;
    Reload();
}

void TVirtualListBox::Invalidate() {
    if (detail::TRowView* view = detail::ViewOf(this))
        view->Model->Refresh();
}

void TVirtualListBox::SetItemIndex(int AIndex) {
    // With a count of 5, index 4 is kept, while 5 or -2 means no selection.
    if (AIndex < -1 || AIndex >= FCount)
        AIndex = -1;
    FItemIndex = AIndex;
    detail::TRowView* view = detail::ViewOf(this);
    // The stored index is enough for now: InitPeer selects the row through Reload when the view is
    // made.
    if (view == nullptr)
        return;
    if (AIndex < 0) {
        view->selectionModel()->clear();
        return;
    }
    const QModelIndex index = view->Model->index(AIndex);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(index);
}

void TVirtualListBox::SetItemHeight(int AItemHeight) {
    // Negative heights count as 0, the automatic height.
    FItemHeight = std::max(AItemHeight, 0);
    if (PeerAllocated())
        InitPeer();
}

void TVirtualListBox::SetImages(TCustomImageList* AImages) {
    // LinkImages must stand first in the condition, so that the list is linked even when there is
    // no peer to set up.
    if (LinkImages(*this, FImages, &FImageChangeLink, AImages) && PeerAllocated() && !IsDestroying())
        InitPeer();
}

void TVirtualListBox::SetDescription(const std::string& ADescription) {
    if (ADescription == FDescription)
        return;
    FDescription = ADescription;
    // Without a peer the text is only stored, and InitPeer hands it over later.
    if (QWidget* view = detail::TControlAccess::Peer(this))
        view->setAccessibleDescription(QString::fromStdString(FDescription));
}

void TVirtualListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // ImagesRemoved is likewise evaluated whether or not a peer exists; the view is set up again
    // only for a live control.
    if (ImagesRemoved(FImages, AComponent, Operation) && PeerAllocated() && !IsDestroying())
        InitPeer();
}

} // namespace vcl
