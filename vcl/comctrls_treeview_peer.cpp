// The Qt side of the tree view: the model its view reads, the view, and the tree view's nodes,
// expansion, selection and options pushed to it (see comctrls_treeview_p.h).
#include "vcl/comctrls_treeview_p.h"
#include "vcl/controls_p.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace vcl {

using detail::TControlAccess;

namespace detail {

// Shows a tree view's nodes in a QTreeView and carries the user's actions back to them. The model
// keeps no copy of the nodes: its indexes hold node pointers, and it looks up its tree view at
// each question. A move by key or mouse goes through Allows, which asks the tree and notes the
// permission in FAllowed; CurrentMoved then takes a move that matches it and puts any other back.
// The other way, PushLook, PushExpanded and PushSelected set the view from the tree, with
// Model->Pushing raised so that Qt's signals are not taken for the user's.
TTreeView* TTreeModel::Owner() const {
    return dyn_cast<TTreeView>(ControlOfWidget(FView));
}

QModelIndex TTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
    const TTreeView* owner = Owner();
    if (owner == nullptr || AColumn != 0 || ARow < 0)
        return {};
    // An invalid parent is Qt's way to say the top level, which here is the hidden root. Rows run
    // from 0 to Count() - 1: under a node with 2 children, row 2 fails the next test and gets an
    // invalid index, so Item is not asked for an index out of bounds.
    const TTreeNode* parent = AParent.isValid() ? NodeOf(AParent) : TTreeViewAccess::Root(owner);
    if (ARow >= parent->Count())
        return {};
    return createIndex(ARow, 0, parent->Item(ARow));
}

QModelIndex TTreeModel::parent(const QModelIndex& AChild) const {
    if (Owner() == nullptr || !AChild.isValid())
        return {};
    const TTreeNode* node = NodeOf(AChild);
    // For a node at the top Parent() is null, and IndexOf turns null into the invalid index Qt
    // expects there. The hidden root itself must not get an index, or the view would see one level
    // too many.
    return IndexOf(node->Parent());
}

// By Qt's convention rows hang under column 0 alone, so a parent in a later column has none.
int TTreeModel::rowCount(const QModelIndex& AParent) const {
    const TTreeView* owner = Owner();
    if (owner == nullptr || AParent.column() > 0)
        return 0;
    return (AParent.isValid() ? NodeOf(AParent) : TTreeViewAccess::Root(owner))->Count();
}

QVariant TTreeModel::headerData(int /*ASection*/, Qt::Orientation /*AOrientation*/, int ARole) const {
    return ARole == Qt::DisplayRole ? QVariant(QString()) : QVariant();
}

bool TTreeModel::hasChildren(const QModelIndex& AParent) const {
    const TTreeView* owner = Owner();
    if (owner == nullptr)
        return false;
    // This may be true while rowCount gives 0: a node whose HasChildren was set still gets its
    // button, and a handler can add the nodes when it expands.
    return AParent.isValid() ? NodeOf(AParent)->HasChildren() : TTreeViewAccess::Root(owner)->Count() > 0;
}

QVariant TTreeModel::data(const QModelIndex& AIndex, int ARole) const {
    if (Owner() == nullptr || !AIndex.isValid())
        return {};
    if (ARole == Qt::DisplayRole || ARole == Qt::EditRole || ARole == Qt::AccessibleTextRole)
        return QString::fromStdString(NodeOf(AIndex)->Text());
    return {};
}

bool TTreeModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
    return GuardedResult(false, [&] {
        TTreeView* owner = Owner();
        if (owner == nullptr || !AIndex.isValid() || ARole != Qt::EditRole)
            return false;
        TQtClickScope scope;
        // OnEdited gets the text by reference before the node does, so what its handler leaves in
        // it becomes the node's text.
        return TTreeViewAccess::Edited(owner, NodeOf(AIndex), AValue.toString().toStdString());
    });
}

Qt::ItemFlags TTreeModel::flags(const QModelIndex& AIndex) const {
    const TTreeView* owner = Owner();
    if (owner == nullptr || !AIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // ReadOnly is kept in two places: here, asked anew each time, and in the edit triggers that
    // PushLook sets.
    if (!owner->ReadOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

namespace {

// The text's editor takes Hangul from the input method.
class TTreeDelegate final : public QStyledItemDelegate {
public:
    explicit TTreeDelegate(QTreeView* AView) : QStyledItemDelegate(AView) {}

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        editor->setAttribute(Qt::WA_InputMethodEnabled, true);
        return editor;
    }
};

// The tree's view: a move of the selection by keys or mouse asks the tree first; a move Qt makes
// of its own is put back.
class TTreePeer final : public QTreeView {
public:
    explicit TTreePeer(QWidget* AParent) : QTreeView(AParent), Model(new TTreeModel(this)) {
        // The view's selection model comes into being with setModel, so the connection to
        // currentChanged below has to follow it. Another setModel would bring a new selection
        // model without that connection.
        setModel(Model);
        setItemDelegate(new TTreeDelegate(this));
        setHeaderHidden(true);
        setSelectionMode(SingleSelection);
        setIndentation(19);
        // Qt then measures one row and takes its height for all, which spares it asking for every
        // node in a large tree.
        setUniformRowHeights(true);
        setAttribute(Qt::WA_InputMethodEnabled, true);
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& ACurrent) {
                    Guarded([&] {
                        TQtClickScope scope;
                        CurrentMoved(ACurrent);
                    });
                });
        connect(this, &QTreeView::expanded, this, [this](const QModelIndex& AIndex) {
            Guarded([&] {
                TQtClickScope scope;
                // Expansions that PushLook and PushExpanded make raise this signal too; with
                // Pushing set they stop here, since the tree already knows of them.
                if (TTreeView* tree = Tree(); tree != nullptr && !Model->Pushing)
                    TTreeViewAccess::ExpandedInPeer(tree, TTreeModel::NodeOf(AIndex), true);
            });
        });
        connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& AIndex) {
            Guarded([&] {
                TQtClickScope scope;
                if (TTreeView* tree = Tree(); tree != nullptr && !Model->Pushing)
                    TTreeViewAccess::ExpandedInPeer(tree, TTreeModel::NodeOf(AIndex), false);
            });
        });
    }

    [[nodiscard]] TTreeView* Tree() const { return dyn_cast<TTreeView>(ControlOfWidget(this)); }

    // With HideSelection the selection shows only while the view has the focus (the view paints
    // the selection of a row's indentation itself, so the colours go, not the selected state).
    void ShowSelection() {
        const TTreeView* tree = Tree();
        // The node's text editor is a child of the view, so the selection stays visible while the
        // focus is in it.
        const bool shown = tree == nullptr || !tree->HideSelection() || hasFocus() ||
                           isAncestorOf(QApplication::focusWidget());
        // Starts from the application's palette and not the view's own, so that colours blanked by
        // an earlier call come back when the selection shows again.
        QPalette palette = QApplication::palette(this);
        if (!shown) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
                palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
            }
        }
        setPalette(palette);
    }

    TTreeModel* Model;

protected:
    void focusInEvent(QFocusEvent* AEvent) override {
        QTreeView::focusInEvent(AEvent);
        Guarded([&] { ShowSelection(); });
    }

    void focusOutEvent(QFocusEvent* AEvent) override {
        QTreeView::focusOutEvent(AEvent);
        Guarded([&] { ShowSelection(); });
    }

    // Asks before Qt moves. Returning the current index on a refusal leaves Qt with no move to
    // make, so currentChanged is not raised; FRefused tells keyPressEvent what happened.
    QModelIndex moveCursor(CursorAction AAction, Qt::KeyboardModifiers AModifiers) override {
        const QModelIndex next = QTreeView::moveCursor(AAction, AModifiers);
        if (!next.isValid() || next == currentIndex() || Allows(next))
            return next;
        FRefused = true;
        return currentIndex();
    }

    void keyPressEvent(QKeyEvent* AEvent) override {
        // Handlers run by the key may destroy this view, so self is tested before the member
        // FRefused is read.
        const QPointer<TTreePeer> self(this);
        Guarded([&] {
            TQtClickScope scope;
            FRefused = false;
            QTreeView::keyPressEvent(AEvent);
            if (self != nullptr && FRefused)
                AEvent->accept();
        });
    }

    void mousePressEvent(QMouseEvent* AEvent) override {
        Guarded([&] {
            TQtClickScope scope;
            const QPoint at = AEvent->position().toPoint();
            const QModelIndex index = indexAt(at);
            // Left of the text are the node's button and the indentation: a press there expands or
            // collapses and selects nothing.
            const bool onText = index.isValid() && at.x() >= visualRect(index).left();
            if (onText && index != currentIndex() && (AEvent->button() & Qt::LeftButton) != 0 &&
                !Allows(index)) {
                AEvent->accept();
                // The handler asked by Allows may have parted the view from its tree, so Tree() is
                // looked up again. A refused press still brings the focus to the view.
                if (Tree() != nullptr)
                    setFocus(Qt::MouseFocusReason);
                return;
            }
            QTreeView::mousePressEvent(AEvent);
        });
    }

    void mouseMoveEvent(QMouseEvent* AEvent) override {
        Guarded([&] {
            TQtClickScope scope;
            // Dragging with the left button down moves the selection from node to node, so it asks
            // as a press does. Over a node that was refused, each further mouse move asks again.
            if ((AEvent->buttons() & Qt::LeftButton) != 0 && state() != EditingState) {
                const QModelIndex index = indexAt(AEvent->position().toPoint());
                if (index.isValid() && index != currentIndex() && !Allows(index)) {
                    AEvent->accept();
                    return;
                }
            }
            QTreeView::mouseMoveEvent(AEvent);
        });
    }

    void mouseReleaseEvent(QMouseEvent* AEvent) override {
        Guarded([&] {
            TQtClickScope scope;
            QTreeView::mouseReleaseEvent(AEvent);
            // In single selection a Ctrl click on the selected node deselects it in Qt, without
            // changing the current node. The tree's FSelected has not moved, so it is selected
            // again.
            if (TTreeView* tree = Tree(); tree != nullptr && state() != EditingState &&
                                          currentIndex().isValid() &&
                                          !selectionModel()->isSelected(currentIndex()))
                TTreeViewAccess::PushSelected(tree);
        });
    }

    void mouseDoubleClickEvent(QMouseEvent* AEvent) override {
        Guarded([&] {
            TQtClickScope scope;
            QTreeView::mouseDoubleClickEvent(AEvent);
        });
    }

    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override {
        // Committing the composition can run other code that destroys the editor; the guarded
        // pointer turns null then, and Qt is not handed a dead widget.
        QPointer<QWidget> editor = AEditor;
        // A syllable still being composed belongs to the text.
        if (AEditor != nullptr && AEditor->hasFocus() && AHint != QAbstractItemDelegate::RevertModelCache)
            QGuiApplication::inputMethod()->commit();
        if (editor != nullptr)
            QTreeView::closeEditor(editor, AHint);
    }

private:
    bool Allows(const QModelIndex& AIndex) {
        TTreeView* tree = Tree();
        if (tree == nullptr)
            return false;
        TTreeNode* node = TTreeModel::NodeOf(AIndex);
        const bool allowed =
            GuardedResult(false, [&] { return TTreeViewAccess::AllowsSelecting(tree, node); });
        // Asking runs the program's handler, after which the view may no longer belong to a tree;
        // the answer then counts as a refusal.
        if (Tree() == nullptr)
            return false;
        if (allowed)
            FAllowed = AIndex;
        return allowed;
    }

    // With A selected, Down to B passes Allows, which sets FAllowed to B; Qt then reports B, and B
    // becomes FSelected. Had Qt gone to B unasked, FAllowed would not match and PushSelected would
    // return to A.
    void CurrentMoved(const QModelIndex& ACurrent) {
        TTreeView* tree = Tree();
        if (tree == nullptr || Model->Pushing)
            return;
        if (ACurrent.isValid() && ACurrent == FAllowed) {
            // Cleared before the change handlers run, so that one permission serves one move.
            FAllowed = QPersistentModelIndex();
            TTreeViewAccess::SelectedFromPeer(tree, TTreeModel::NodeOf(ACurrent));
            // Qt makes a node current without selecting it when the view gets the focus with
            // none; the tree's selected node is the current one.
            if (Tree() != nullptr && !selectionModel()->isSelected(currentIndex()))
                TTreeViewAccess::PushSelected(Tree());
            return;
        }
        TTreeViewAccess::PushSelected(tree);
    }

    // The node last allowed and not yet moved to. Being persistent, it follows its node when rows
    // are inserted or removed through the model, and turns invalid when its row goes.
    QPersistentModelIndex FAllowed;
    bool FRefused = false;
};

// The cast relies on CreatePeer making the widget a TTreePeer. Null while there is no widget,
// which callers have to test.
TTreePeer* PeerOf(const TTreeView* ATree) {
    return static_cast<TTreePeer*>(TControlAccess::Peer(ATree));
}

} // namespace

TTreeModel* ModelOf(const TTreeView* ATree) {
    TTreePeer* peer = PeerOf(ATree);
    return peer != nullptr ? peer->Model : nullptr;
}

void ScrollTo(const TTreeView* ATree, const TTreeNode* ANode) {
    if (TTreePeer* peer = PeerOf(ATree))
        peer->scrollTo(peer->Model->IndexOf(ANode));
}

} // namespace detail

void TTreeViewAccess::PushSelected(TTreeView* ATree) {
    detail::TTreePeer* peer = detail::PeerOf(ATree);
    if (peer == nullptr)
        return;
    // Keeps CurrentMoved from treating this as a move by the user. The flag is a plain bool and
    // ends up false, so a caller with its own pushing section must close it first, as PushLook
    // does.
    peer->Model->Pushing = true;
    const QModelIndex index = peer->Model->IndexOf(ATree->FSelected);
    if (index.isValid()) {
        // ClearAndSelect selects the node even when it is already the current one, which
        // mouseReleaseEvent depends on.
        peer->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        peer->scrollTo(index);
    } else {
        // Reached when FSelected is null; clear() drops the current node as well as the selection.
        peer->selectionModel()->clear();
    }
    peer->Model->Pushing = false;
}

void TTreeView::PushExpanded(TTreeNode* ANode) {
    detail::TTreePeer* peer = detail::PeerOf(this);
    // During an update the view's rows may lag behind the nodes; PushLook later sets the expansion
    // of all nodes together.
    if (peer == nullptr || FUpdateLevel > 0)
        return;
    peer->Model->Pushing = true;
    peer->setExpanded(peer->Model->IndexOf(ANode), ANode->FExpanded);
    peer->Model->Pushing = false;
}

void TTreeView::CreatePeer(detail::TPeerParams& AParams) {
    auto* peer = new detail::TTreePeer(AParams.ParentWidget);
    AParams.Widget = peer;
    // The tree is looked up at the click and not captured, so a click after the view has left its
    // tree does nothing.
    QObject::connect(peer, &QAbstractItemView::clicked, peer, [peer] {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (TTreeView* self = peer->Tree())
                self->Click();
        });
    });
}

void TTreeView::InitPeer() {
    PushLook();
}

// The whole state again: the nodes, which of them are expanded, the selection and the options.
void TTreeView::PushLook() {
    detail::TTreePeer* peer = detail::PeerOf(this);
    if (peer == nullptr || FUpdateLevel > 0 || IsDestroying())
        return;
    peer->Model->Pushing = true;
    // A reset makes the view forget its expanded nodes, current node and selection, so it comes
    // first and all of them are set again after it.
    peer->Model->Reset();
    for (TTreeNode* n = FItems->GetFirstNode(); n != nullptr; n = n->GetNext())
        if (n->FExpanded)
            peer->setExpanded(peer->Model->IndexOf(n), true);
    // Lowered before PushSelected below, which raises and lowers the flag itself.
    peer->Model->Pushing = false;
    peer->setRootIsDecorated(FShowRoot);
    peer->setItemsExpandable(true);
    // Styles that draw no lines between the nodes draw none either way; without buttons the nodes
    // still expand by the keyboard and a double click.
    peer->setStyleSheet(FShowButtons ? QString() : QStringLiteral("QTreeView::branch { image: none; }"));
    peer->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    peer->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    TTreeViewAccess::PushSelected(this);
    peer->ShowSelection();
    peer->viewport()->update();
}

bool TTreeView::WantsKey(std::uint16_t AShortCut) const {
    if (AShortCut != VK_RETURN && AShortCut != VK_ESCAPE)
        return false;
    const QWidget* peer = TControlAccess::Peer(this);
    const QWidget* focus = QApplication::focusWidget();
    // The view having the focus itself is not enough: with the focus in the text editor Enter is
    // kept, with it on the view Enter is left to the form.
    return peer != nullptr && focus != nullptr && focus != peer && peer->isAncestorOf(focus);
}

} // namespace vcl
