#include "vcl/stdctrls.h"

#include "vcl/controls_p.h"
#include "vcl/graphics_p.h"
#include "vcl/imecontrol_p.h"
#include "vcl/passwordedit_p.h"
#include "vcl/qtbridge_p.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace vcl {

VCL_PUBLISH(TLabel) {
    p.Property("Caption", &TLabel::Caption, &TLabel::SetCaption);
    p.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
    p.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment);
    p.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
    p.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
    p.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
}

VCL_PUBLISH(TEdit) {
    p.Property("Text", &TEdit::Text, &TEdit::SetText);
    p.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar);
    p.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength);
    p.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly);
    p.Property("ImeName", &TEdit::ImeName, &TEdit::SetImeName);
    p.Property("ImeMode", &TEdit::ImeMode, &TEdit::SetImeMode);
    p.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect);
    p.Event("OnChange", &TEdit::OnChange);
}

VCL_PUBLISH(TButton) {
    p.Property("Caption", &TButton::Caption, &TButton::SetCaption);
    p.Property("Default", &TButton::Default, &TButton::SetDefault);
    p.Property("Cancel", &TButton::Cancel, &TButton::SetCancel);
    p.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, &ModalResultIdents());
}

VCL_PUBLISH(TListBox) {
    p.Strings("Items", &TListBox::Items);
    p.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight);
    p.Property("ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex);
    p.Property("ImeName", &TListBox::ImeName, &TListBox::SetImeName);
}

using detail::TControlAccess;

namespace {
template <class W>
W* PeerAs(const TControl* AControl) {
    return static_cast<W*>(TControlAccess::Peer(AControl));
}
} // namespace

// --- TLabel ------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
}

void TLabel::CreatePeer(detail::TPeerParams& AParams) {
    auto* label = new QLabel(AParams.ParentWidget);
    label->setTextFormat(Qt::PlainText);
    AParams.Widget = label;
}

void TLabel::InitPeer() {
    auto* label = PeerAs<QLabel>(this);
    Qt::Alignment align = Qt::AlignTop;
    switch (FAlignment) {
    case taRightJustify:
        align |= Qt::AlignRight;
        break;
    case taCenter:
        align |= Qt::AlignHCenter;
        break;
    default:
        align |= Qt::AlignLeft;
        break;
    }
    label->setAlignment(align);
    label->setWordWrap(FWordWrap);
    PushBuddy();
}

void TLabel::TextChanged() {
    if (auto* label = PeerAs<QLabel>(this)) {
        // The label shows its accelerator the way Qt marks one only when it has a buddy.
        label->setText(detail::StripAccelerator(QString::fromStdString(Caption())));
        label->setAccessibleName(label->text());
    }
    PushBuddy();
    AdjustBounds();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::SetAutoSize(bool AAutoSize) {
    if (AAutoSize == FAutoSize)
        return;
    FAutoSize = AAutoSize;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment AAlignment) {
    if (AAlignment == FAlignment)
        return;
    FAlignment = AAlignment;
    if (PeerAllocated())
        InitPeer();
}

void TLabel::SetWordWrap(bool AWordWrap) {
    if (AWordWrap == FWordWrap)
        return;
    FWordWrap = AWordWrap;
    if (PeerAllocated())
        InitPeer();
    AdjustBounds();
}

void TLabel::SetFocusControl(TWinControl* AControl) {
    if (AControl == FFocusControl)
        return;
    if (FFocusControl != nullptr)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = AControl;
    if (FFocusControl != nullptr)
        FFocusControl->FreeNotification(this);
    PushBuddy();
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) {
        FFocusControl = nullptr;
        PushBuddy();
    }
}

// The field the label names gets the label's text as its accessible name.
void TLabel::PushBuddy() {
    auto* label = PeerAs<QLabel>(this);
    if (label == nullptr)
        return;
    QWidget* buddy = FFocusControl != nullptr ? TControlAccess::NeedPeer(FFocusControl) : nullptr;
    label->setBuddy(buddy);
    if (buddy != nullptr)
        buddy->setAccessibleName(label->text());
}

// A label with AutoSize keeps its top-left corner and takes the size of its text.
void TLabel::AdjustBounds() {
    if (!FAutoSize || IsLoading() || qApp == nullptr)
        return;
    const QFontMetrics metrics(detail::ToQFont(*Font()));
    const QString text = detail::StripAccelerator(QString::fromStdString(Caption()));
    int w = 0;
    int h = metrics.height();
    if (FWordWrap && Width() > 0) {
        const QRect r = metrics.boundingRect(QRect(0, 0, Width(), 100000), Qt::TextWordWrap, text);
        w = Width();
        h = std::max(r.height(), metrics.height());
    } else {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            w = std::max(w, metrics.horizontalAdvance(line));
        h = metrics.height() * static_cast<int>(std::max<qsizetype>(lines.size(), 1));
    }
    int left = Left();
    if (FAlignment == taRightJustify)
        left = Left() + Width() - w;
    SetBounds(left, Top(), w, h);
}

// --- TEdit -------------------------------------------------------------------------------------

namespace detail {

class TEditAccess {
public:
    // The pre-edit the widget is about to show; true when it differs from the one before.
    static bool SetPreedit(TEdit* AEdit, std::string AText) {
        if (AText == AEdit->FPreeditText)
            return false;
        AEdit->FPreeditText = std::move(AText);
        return true;
    }
    static void PreeditChanged(TEdit* AEdit) { AEdit->OnPreeditChange(AEdit); }
};

namespace {

// Whether an edit field with AutoSelect selects its text when the focus arrives this way. It does
// when the focus comes from elsewhere: Tab, an accelerator, the program, or a window's first
// activation (the program put the focus there while the window was not active yet). A click
// places the caret instead, and a window that merely becomes active again keeps the field as
// it was.
bool SelectsOnFocus(Qt::FocusReason AReason, bool AFromProgram) {
    switch (AReason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    case Qt::ActiveWindowFocusReason:
        return AFromProgram;
    default:
        return false;
    }
}

class TEditWidget final : public TMaskableLineEdit {
public:
    using TMaskableLineEdit::TMaskableLineEdit;

protected:
    void focusInEvent(QFocusEvent* AEvent) override {
        const bool fromProgram = TakeProgramFocus(this);
        const int caret = cursorPosition();
        const bool selected = hasSelectedText();
        // Qt selects the text itself on Tab and accelerators.
        TMaskableLineEdit::focusInEvent(AEvent);
        const bool autoSelect = GuardedResult(true, [this] {
            const auto* edit = dyn_cast<TEdit>(ControlOfWidget(this));
            return edit == nullptr || edit->AutoSelect();
        });
        if (autoSelect && SelectsOnFocus(AEvent->reason(), fromProgram)) {
            if (selectedText() != text())
                selectAll();
        } else if (!autoSelect && !selected && hasSelectedText())
            setCursorPosition(caret);
    }

    // The field knows the new pre-edit before the text that the input method hands over with it
    // changes the field, so that OnChange sees both as they now are; OnPreeditChange follows. A
    // masked field keeps what is being composed in it to itself.
    void inputMethodEvent(QInputMethodEvent* AEvent) override {
        const bool changed = GuardedResult(false, [&] {
            auto* edit = isReadOnly() ? nullptr : dyn_cast<TEdit>(ControlOfWidget(this));
            return edit != nullptr &&
                   TEditAccess::SetPreedit(edit,
                                           Masked() ? std::string() : AEvent->preeditString().toStdString());
        });
        const QPointer<TEditWidget> self(this);
        TMaskableLineEdit::inputMethodEvent(AEvent);
        if (!changed || self == nullptr)
            return;
        Guarded([this] {
            TQtClickScope scope;
            if (auto* field = dyn_cast<TEdit>(ControlOfWidget(this)))
                TEditAccess::PreeditChanged(field);
        });
    }
};

} // namespace
} // namespace detail

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
}

void TEdit::CreatePeer(detail::TPeerParams& AParams) {
    auto* edit = new detail::TEditWidget(AParams.ParentWidget);
    // Masked before it holds any text: the text of a password never enters Qt's line edit.
    edit->SetMasked(!FPasswordChar.empty());
    // Hangul is composed by the input method straight into the field.
    edit->setAttribute(Qt::WA_InputMethodEnabled, true);
    AParams.Widget = edit;
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        detail::Guarded([&] {
            // Qt is inside the field's key handling: OnChange may destroy the form.
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TEdit>(detail::ControlOfWidget(edit)))
                self->TextFromPeer(edit->PlainText().toStdString());
        });
    });
}

void TEdit::InitPeer() {
    auto* edit = PeerAs<detail::TMaskableLineEdit>(this);
    edit->SetMasked(!FPasswordChar.empty());
    edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    edit->setReadOnly(FReadOnly);
    // A widget being made has neither yet, and a dynamic property costs a search of the class's
    // properties: a new widget is told only what differs.
    const bool fresh = FPeer->Creating;
    if (!fresh || !FImeName.empty())
        edit->setProperty("imeName", QString::fromStdString(FImeName));
    if (!fresh || FImeMode != imDontCare)
        detail::SetImeMode(edit, FImeMode);
}

void TEdit::TextChanged() {
    if (FFromPeer)
        return;
    if (auto* edit = PeerAs<detail::TMaskableLineEdit>(this)) {
        const QString text = QString::fromStdString(Text());
        if (edit->PlainText() != text) {
            const QSignalBlocker block(edit);
            edit->SetPlainText(text);
        }
        // A peer being made shows the text it already had: no change.
        if (FPeer->Creating)
            return;
    }
    Change();
}

void TEdit::TextFromPeer(const std::string& AText) {
    if (AText == Text())
        return;
    FFromPeer = true;
    try {
        SetText(AText);
    } catch (...) {
        FFromPeer = false;
        throw;
    }
    FFromPeer = false;
    Change();
}

void TEdit::Change() {
    if (!IsLoading())
        OnChange(this);
}

void TEdit::SetPasswordChar(const std::string& AChar) {
    if (AChar == FPasswordChar)
        return;
    // "#0" and an empty text both mean no mask.
    FPasswordChar = AChar == std::string(1, '\0') ? std::string() : AChar;
    if (PeerAllocated())
        InitPeer();
}

void TEdit::SetMaxLength(int AMaxLength) {
    FMaxLength = std::max(AMaxLength, 0);
    if (PeerAllocated())
        InitPeer();
}

void TEdit::SetReadOnly(bool AReadOnly) {
    FReadOnly = AReadOnly;
    if (PeerAllocated())
        InitPeer();
}

void TEdit::SetImeName(const std::string& AImeName) {
    FImeName = AImeName;
    if (PeerAllocated())
        InitPeer();
}

void TEdit::SetImeMode(TImeMode AImeMode) {
    FImeMode = AImeMode;
    if (PeerAllocated())
        InitPeer();
}

void TEdit::SelectAll() {
    if (auto* edit = PeerAs<QLineEdit>(this))
        edit->selectAll();
}

// --- TButton -----------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 75, 25);
}

void TButton::CreatePeer(detail::TPeerParams& AParams) {
    auto* button = new QPushButton(AParams.ParentWidget);
    // Enter and Escape are the form's business, not Qt's dialog logic.
    button->setAutoDefault(false);
    AParams.Widget = button;
    QObject::connect(button, &QPushButton::clicked, button, [button] {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TButton>(detail::ControlOfWidget(button)))
                self->Click();
        });
    });
}

void TButton::InitPeer() {
    PeerAs<QPushButton>(this)->setDefault(FDefault);
}

void TButton::TextChanged() {
    if (auto* button = PeerAs<QPushButton>(this)) {
        button->setText(QString::fromStdString(Caption()));
        button->setAccessibleName(detail::StripAccelerator(button->text()));
    }
}

void TButton::SetDefault(bool ADefault) {
    FDefault = ADefault;
    if (PeerAllocated())
        InitPeer();
}

void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TWinControl::Click();
}

// --- TListBox ----------------------------------------------------------------------------------

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStrings>()) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    FItems->OnChange = TNotifyEvent::Bind<&TListBox::ItemsChanged>(this);
}

TListBox::~TListBox() {
    FItems->OnChange.Clear();
}

namespace {
// A list that shows where the focus is when no row is selected: Qt's styles show the focus on the
// current row only, and a list that gets the focus without one makes its first row current (so
// that Down then went to the second). Without a selection the list keeps no current row and draws
// a dotted frame where the first row is; the first Down or Up selects the first row.
class TListPeer final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* AEvent) override {
        QListWidget::focusInEvent(AEvent);
        if (selectionModel()->selectedRows().isEmpty() && currentIndex().isValid())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    void paintEvent(QPaintEvent* AEvent) override {
        QListWidget::paintEvent(AEvent);
        if (!hasFocus() || currentIndex().isValid())
            return;
        // A dotted frame where the first row is, or would be.
        const int row = count() > 0 ? std::max(sizeHintForRow(0), 1) : fontMetrics().height() + 2;
        QPainter painter(viewport());
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        painter.drawRect(QRect(0, 0, viewport()->width(), row).adjusted(0, 0, -1, -1));
    }
};
} // namespace

void TListBox::CreatePeer(detail::TPeerParams& AParams) {
    auto* list = new TListPeer(AParams.ParentWidget);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAttribute(Qt::WA_InputMethodEnabled, true);
    AParams.Widget = list;
    // The selection, not the current row: Qt makes the first row current when the list gets the
    // focus without one, which selects nothing.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] {
        detail::Guarded([&] {
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TListBox>(detail::ControlOfWidget(list))) {
                const QModelIndexList rows = list->selectionModel()->selectedRows();
                self->IndexFromPeer(rows.isEmpty() ? -1 : rows.constFirst().row());
            }
        });
    });
}

void TListBox::InitPeer() {
    PushItems();
}

void TListBox::PushItems() {
    auto* list = PeerAs<QListWidget>(this);
    if (list == nullptr)
        return;
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& line : FItems->Lines()) {
        auto* item = new QListWidgetItem(QString::fromStdString(line), list);
        if (FItemHeight > 0)
            item->setSizeHint(QSize(-1, FItemHeight));
    }
    list->setCurrentRow(FItemIndex);
}

void TListBox::ItemsChanged(TObject* /*Sender*/) {
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    PushItems();
}

void TListBox::SetItemHeight(int AItemHeight) {
    if (AItemHeight == FItemHeight)
        return;
    FItemHeight = AItemHeight;
    PushItems();
}

void TListBox::SetItemIndex(int AIndex) {
    if (AIndex < -1 || AIndex >= FItems->Count())
        AIndex = -1;
    if (AIndex == FItemIndex)
        return;
    FItemIndex = AIndex;
    if (auto* list = PeerAs<QListWidget>(this)) {
        const QSignalBlocker block(list);
        list->setCurrentRow(AIndex);
    }
}

void TListBox::IndexFromPeer(int AIndex) {
    if (AIndex == FItemIndex)
        return;
    FItemIndex = AIndex;
    Click();
}

// --- Registration ------------------------------------------------------------------------------

void RegisterStdCtrlsClasses() {
    RegisterClasses({classid<TLabel>(), classid<TEdit>(), classid<TMemo>(), classid<TButton>(),
                     classid<TCheckBox>(), classid<TRadioButton>(), classid<TGroupBox>(),
                     classid<TComboBox>(), classid<TListBox>()});
}

} // namespace vcl
