/*
 * Implements a bevelled panel and a radio group as controls that keep their own state and mirror
 * it into Qt widgets. CreatePeer makes the widget and InitPeer copies the fields into it, so a
 * setter that finds no widget just stores its value. The panel's data flows one way, from fields
 * to frame, with a Realign when the room for children may have changed. The radio group works both
 * ways: Items and ItemIndex are pushed to the buttons, and a click comes back through
 * IndexFromPeer. What ties the two directions together is that a button's id is its line's index
 * in Items.
 */
#include "vcl/extctrls.h"

#include "vcl/controls_p.h"
#include "vcl/graphics_p.h"
#include "vcl/qtbridge_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>

namespace vcl {

VCL_PUBLISH(TPanel) {
    p.Property("Caption", &TPanel::Caption, &TPanel::SetCaption);
    p.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter);
    p.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner);
    p.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth);
    p.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth);
    p.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment);
}

VCL_PUBLISH(TRadioGroup) {
    p.Property("Caption", &TRadioGroup::Caption, &TRadioGroup::SetCaption);
    p.Strings("Items", &TRadioGroup::Items);
    p.Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex);
    p.Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns);
}

using detail::TControlAccess;

namespace detail {
namespace {

// The panel's widget: a frame whose bevel is drawn by Qt, with the caption painted under the
// child controls. It holds what it paints, so painting never calls into the control.
class TPanelWidget final : public QFrame {
public:
    using QFrame::QFrame;
    // The text as it is drawn: TextChanged has already taken the accelerator mark out, since
    // paintEvent draws the string literally.
    QString Caption;
    Qt::Alignment TextAlign = Qt::AlignCenter;

protected:
    void paintEvent(QPaintEvent* AEvent) override {
        QFrame::paintEvent(AEvent);
        if (Caption.isEmpty())
            return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        // contentsRect leaves out the frame, so a caption aligned left or right starts inside the
        // bevel and not on top of it.
        painter.drawText(contentsRect(), static_cast<int>(TextAlign | Qt::AlignVCenter | Qt::TextSingleLine),
                         Caption);
    }
};

// InitPeer passes a bevel here only after ruling out bvNone and bvSpace, so Plain is just the
// fallback.
int FrameShadowOf(TBevelCut ACut) {
    switch (ACut) {
    case bvLowered:
        return QFrame::Sunken;
    case bvRaised:
        return QFrame::Raised;
    default:
        return QFrame::Plain;
    }
}

} // namespace
} // namespace detail

// --- TPanel ------------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::CreatePeer(detail::TPeerParams& AParams) {
    auto* frame = new detail::TPanelWidget(AParams.ParentWidget);
    // A plain child widget lets its parent's background show through; this makes Qt fill the panel
    // with its own palette colour first.
    frame->setAutoFillBackground(true);
    AParams.Widget = frame;
    AParams.AccessibleRole = [](const TControl*) { return QAccessible::Pane; }; // not a bare frame
}

void TPanel::InitPeer() {
    auto* frame = static_cast<detail::TPanelWidget*>(TControlAccess::Peer(this));
    // bvSpace draws no edge, but AdjustClientRect still keeps its width free. With BevelOuter at
    // bvSpace and BevelWidth 2 the panel looks flat and its children are still inset by 2.
    const bool outer = FBevelOuter != bvNone && FBevelOuter != bvSpace;
    const bool inner = FBevelInner != bvNone && FBevelInner != bvSpace;
    if (!outer && !inner) {
        frame->setFrameStyle(QFrame::NoFrame);
    } else {
        // A QFrame has one shadow for its whole edge, so the outer bevel decides the look and the
        // inner one adds thickness. Raised outside, lowered inside and BevelWidth 2 give one
        // raised edge 4 pixels wide.
        frame->setFrameStyle(QFrame::Panel | detail::FrameShadowOf(outer ? FBevelOuter : FBevelInner));
        frame->setLineWidth(FBevelWidth * ((outer ? 1 : 0) + (inner ? 1 : 0)));
    }
    switch (FAlignment) {
    case taLeftJustify:
        frame->TextAlign = Qt::AlignLeft;
        break;
    case taRightJustify:
        frame->TextAlign = Qt::AlignRight;
        break;
    default:
        frame->TextAlign = Qt::AlignHCenter;
        break;
    }
    frame->update();
}

void TPanel::TextChanged() {
    if (auto* frame = static_cast<detail::TPanelWidget*>(TControlAccess::Peer(this))) {
        frame->Caption = detail::StripAccelerator(QString::fromStdString(Caption()));
        frame->setAccessibleName(frame->Caption);
        frame->update();
    }
}

void TPanel::AdjustClientRect(TRect& ARect) const {
    // Border and bevels add up on each side. With BorderWidth 3, BevelWidth 2 and both bevels set,
    // the inset is 3 + 2 + 2 = 7, and a rectangle of 185 by 41 shrinks to 171 by 27.
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    ARect = Rect(ARect.Left + inset, ARect.Top + inset, ARect.Right - inset, ARect.Bottom - inset);
}

// The widget needs the new edge and the children need the new inset, hence both InitPeer and
// Realign.
void TPanel::SetBevelOuter(TBevelCut ABevel) {
    FBevelOuter = ABevel;
    if (PeerAllocated())
        InitPeer();
    Realign();
}

void TPanel::SetBevelInner(TBevelCut ABevel) {
    FBevelInner = ABevel;
    if (PeerAllocated())
        InitPeer();
    Realign();
}

void TPanel::SetBevelWidth(int AWidth) {
    FBevelWidth = std::max(AWidth, 1);
    if (PeerAllocated())
        InitPeer();
    Realign();
}

void TPanel::SetBorderWidth(int AWidth) {
    // The border is empty space that only AdjustClientRect knows of; the widget draws nothing for
    // it and is not refreshed here.
    FBorderWidth = std::max(AWidth, 0);
    Realign();
}

// Moves the caption only. The client area stays the same, so the children are not realigned.
void TPanel::SetAlignment(TAlignment AAlignment) {
    FAlignment = AAlignment;
    if (PeerAllocated())
        InitPeer();
}

// --- TRadioGroup -------------------------------------------------------------------------------

namespace {
// The cast relies on CreatePeer making a QGroupBox. The result is null while there is no widget,
// which callers check before they go on.
QGroupBox* GroupOf(const TControl* AControl) {
    return static_cast<QGroupBox*>(TControlAccess::Peer(AControl));
}

// The control keeps no pointer to the button group; it is found again as the box's direct child,
// where CreatePeer put it. ABox must not be null.
QButtonGroup* ButtonsOf(QGroupBox* ABox) {
    return ABox->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}
} // namespace

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStrings>()) {
    SetParentColor(true);
    SetBounds(0, 0, 185, 105);
    FItems->OnChange = TNotifyEvent::Bind<&TRadioGroup::ItemsChanged>(this);
}

TRadioGroup::~TRadioGroup() {
    // Cut before the members go, so that no change of the list calls into a group that is being
    // destroyed.
    FItems->OnChange.Clear();
}

void TRadioGroup::CreatePeer(detail::TPeerParams& AParams) {
    auto* box = new QGroupBox(AParams.ParentWidget);
    // The box is the parent, so the button group is deleted with it.
    auto* buttons = new QButtonGroup(box);
    buttons->setExclusive(true);
    AParams.Widget = box;
    // idClicked reports clicks and not setChecked, so pushing an index from code does not come
    // back here. The control is looked up from the box at each click instead of being captured.
    QObject::connect(buttons, &QButtonGroup::idClicked, box, [box](int AId) {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TRadioGroup>(detail::ControlOfWidget(box)))
                self->IndexFromPeer(AId);
        });
    });
}

void TRadioGroup::InitPeer() {
    BuildButtons();
}

void TRadioGroup::TextChanged() {
    if (QGroupBox* box = GroupOf(this)) {
        box->setTitle(QString::fromStdString(Caption()));
        box->setAccessibleName(detail::StripAccelerator(box->title()));
    }
}

// Replaces the whole set of buttons instead of patching it, so the ids match the lines of Items
// again whatever changed. Checking and arranging come last because both work on the finished set.
void TRadioGroup::BuildButtons() {
    QGroupBox* box = GroupOf(this);
    if (box == nullptr)
        return;
    QButtonGroup* group = ButtonsOf(box);
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop.
    for (QAbstractButton* old : group->buttons()) {
        group->removeButton(old);
        delete old;
    }
    for (int i = 0; i < FItems->Count(); ++i) {
        // The box's font reaches its buttons as Qt hands fonts down.
        auto* radio = new QRadioButton(QString::fromStdString(FItems->Strings(i)), box);
        // The id is the line's index: PushChecked finds the button by it, ArrangeButtons places by
        // it, and a click reports it.
        group->addButton(radio, i);
        // In a box that is not shown yet the button shows with it; only a shown box needs telling
        // (and showing a button first would size it to its text, just before it is arranged).
        if (radio->isHidden())
            radio->show();
    }
    PushChecked();
    ArrangeButtons();
    TControlAccess::UpdateTabChain(this);
}

// The platform's arrangement: columns of equal width, the rows sharing the height below the
// caption.
void TRadioGroup::ArrangeButtons() {
    QGroupBox* box = GroupOf(this);
    if (box == nullptr)
        return;
    const QList<QAbstractButton*> buttons = ButtonsOf(box)->buttons();
    if (buttons.isEmpty())
        return;
    const int count = static_cast<int>(buttons.size());
    const int columns = std::max(FColumns, 1);
    // Rounded up, so the last column may be short: 7 buttons in 3 columns give 3 rows, filled 3, 3
    // and 1.
    const int perColumn = (count + columns - 1) / columns;
    const int textHeight = QFontMetrics(box->font()).height();
    const int buttonWidth = (Width() - 10) / columns;
    const int room = Height() - textHeight - 5;
    const int buttonHeight = room / perColumn;
    // Half of the pixels lost in the division go above the first row. With height 105, text height
    // 16 and 5 buttons in one column, room is 84, a row is 16 high, 4 pixels are left over, and
    // the first row starts at 16 + 1 + 2 = 19.
    const int topMargin = textHeight + 1 + (room % perColumn) / 2;
    for (QAbstractButton* button : buttons) {
        // The id gives the place, running down a column before going to the next. With 3 rows, id
        // 4 lands in the second column, second row.
        const int i = ButtonsOf(box)->id(button);
        button->setGeometry((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                            std::max(buttonWidth, 0), std::max(buttonHeight, 0));
    }
}

void TRadioGroup::PushChecked() {
    QGroupBox* box = GroupOf(this);
    if (box == nullptr)
        return;
    QButtonGroup* group = ButtonsOf(box);
    const QSignalBlocker block(group);
    // An index of -1 matches no id, so it gives null and leads to the part below that clears the
    // checks.
    if (QAbstractButton* button = group->button(FItemIndex)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; none checked needs a moment without.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

void TRadioGroup::ItemsChanged(TObject* /*Sender*/) {
    // The index is kept by number and does not follow its text: a line inserted above the checked
    // one leaves the check on the same row. Only an index past the new end is dropped to -1.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    BuildButtons();
}

void TRadioGroup::SetItemIndex(int AIndex) {
    // An index outside the list means none: with 3 items, 3 becomes -1. Items must therefore be
    // filled before ItemIndex is set.
    if (AIndex < -1 || AIndex >= FItems->Count())
        AIndex = -1;
    if (AIndex == FItemIndex)
        return;
    FItemIndex = AIndex;
    PushChecked();
}

// The way in for a click. The field is set before Click, so a handler reads the new ItemIndex.
// SetItemIndex does not call Click, and clicking the button that is already checked ends here.
void TRadioGroup::IndexFromPeer(int AIndex) {
    if (AIndex == FItemIndex)
        return;
    FItemIndex = AIndex;
    Click();
}

void TRadioGroup::SetColumns(int AColumns) {
    AColumns = std::clamp(AColumns, 1, 16);
    if (AColumns == FColumns)
        return;
    FColumns = AColumns;
    ArrangeButtons();
}

void TRadioGroup::Resized() {
    ArrangeButtons();
}

void TRadioGroup::FontChanged() {
    TWinControl::FontChanged();
    // The caption's height sets where the rows start and how high they are, so a new font moves
    // the buttons.
    ArrangeButtons();
}

void TRadioGroup::AdjustClientRect(TRect& ARect) const {
    // Font metrics need a running Qt application; without one a fixed height of 13 stands in.
    const int caption = qApp != nullptr ? QFontMetrics(detail::ToQFont(*Font())).height() : 13;
    ARect = Rect(ARect.Left, ARect.Top + caption, ARect.Right, ARect.Bottom);
}

// --- Registration ------------------------------------------------------------------------------

void RegisterExtCtrlsClasses() {
    RegisterClasses({classid<TPanel>(), classid<TRadioGroup>(), classid<TBevel>(), classid<TImage>(),
                     classid<TSplitter>(), classid<TTimer>()});
}

} // namespace vcl
