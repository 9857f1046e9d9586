// Memos (the stdctrls unit's fields of many lines).
#include "vcl/controls_p.h"
#include "vcl/imecontrol_p.h"
#include "vcl/qtbridge_p.h"
#include "vcl/stdctrls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace vcl {

// Lines goes through the string list, so assigning it ends in LinesChanged; the other properties
// use their accessors.
VCL_PUBLISH(TMemo) {
    p.Strings("Lines", &TMemo::Lines);
    p.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars);
    p.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
    p.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly);
    p.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength);
    p.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns);
    p.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs);
    p.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment);
    p.Property("ImeName", &TMemo::ImeName, &TMemo::SetImeName);
    p.Property("ImeMode", &TMemo::ImeMode, &TMemo::SetImeMode);
    p.Event("OnChange", &TMemo::OnChange);
}

using detail::TControlAccess;

namespace {
// A newline ends a line instead of opening another: "a\n\nb\n" gives "a", "", "b", and an empty
// text gives no lines.
std::vector<std::string> SplitLines(const std::string& AText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < AText.size()) {
        const std::size_t end = AText.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(AText.substr(start));
            break;
        }
        lines.push_back(AText.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Newlines go only between lines, so "a", "b" gives "a\nb" with none at the end.
std::string JoinLines(const std::vector<std::string>& ALines) {
    std::string text;
    for (std::size_t i = 0; i < ALines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += ALines[i];
    }
    return text;
}
} // namespace

namespace detail {
namespace {

// Keeps what a person types within MaxLength and gives Enter to the form unless the memo wants it.
// Every line break is a plain one: Qt would make Shift+Enter a break inside the line.
class TMemoWidget final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Enter is settled first: passed on, left to Qt or inserted as a plain break. Other keys are
    // checked against Room() only if they would insert printable text.
    void keyPressEvent(QKeyEvent* AEvent) override {
        if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
            // The Enter of the number pad carries KeypadModifier; without this mask it would not
            // count as a bare Enter below.
            const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
            // Only a bare Enter is given up. Shift+Enter and Ctrl+Enter still break the line when
            // WantReturns is off.
            if (mods == Qt::NoModifier && !Wants(&TMemo::WantReturns)) {
                AEvent->ignore();
                return;
            }
            if ((mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) != 0) {
                QPlainTextEdit::keyPressEvent(AEvent);
                return;
            }
            // A line break counts as one character against MaxLength.
            if (Room() < 1)
                return;
            // The replacement event carries no modifiers, so Qt starts a new block whatever was
            // held with Enter.
            QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QPlainTextEdit::keyPressEvent(&plain);
            return;
        }
        const QString text = AEvent->text();
        // Backspace and other control characters fail isPrint() and pass even when the memo is
        // full; otherwise a full memo could not be shortened.
        if (!text.isEmpty() && text.at(0).isPrint() && Room() < text.size())
            return;
        QPlainTextEdit::keyPressEvent(AEvent);
    }

    // Only committed text is measured; text still being composed is not. With room for 2, a commit
    // of 5 characters keeps its first 2.
    void inputMethodEvent(QInputMethodEvent* AEvent) override {
        const qsizetype room = Room();
        if (AEvent->commitString().size() <= room) {
            QPlainTextEdit::inputMethodEvent(AEvent);
            return;
        }
        // The preedit text, attributes and replacement range are carried over, so only the commit
        // string differs from the event received.
        QInputMethodEvent cut(AEvent->preeditString(), AEvent->attributes());
        cut.setCommitString(AEvent->commitString().left(std::max<qsizetype>(room, 0)),
                            AEvent->replacementStart(), AEvent->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cut);
    }

    // Text that is too long is cut, not refused: with room for 5, "abcdefg" goes in as "abcde" in
    // place of the selection. With no room, nothing is inserted and the selection stays.
    void insertFromMimeData(const QMimeData* ASource) override {
        const qsizetype room = Room();
        if (!ASource->hasText() || ASource->text().size() <= room) {
            QPlainTextEdit::insertFromMimeData(ASource);
            return;
        }
        if (room > 0)
            textCursor().insertText(ASource->text().left(room));
    }

private:
    // With no TMemo behind the widget the answer is true, so Enter stays an editing key.
    bool Wants(bool (TMemo::*AWhat)() const) const {
        return GuardedResult(true, [&] {
            const auto* memo = dyn_cast<TMemo>(ControlOfWidget(this));
            return memo == nullptr || (memo->*AWhat)();
        });
    }

    // The characters a person may still add in place of the selection.
    [[nodiscard]] qsizetype Room() const {
        // A MaxLength of 0, or no TMemo behind the widget, means no limit.
        const int max = GuardedResult(0, [this] {
            const auto* memo = dyn_cast<TMemo>(ControlOfWidget(this));
            return memo != nullptr ? memo->MaxLength() : 0;
        });
        if (max <= 0)
            return std::numeric_limits<qsizetype>::max();
        // The selection is about to be replaced, so it does not count as used: with MaxLength 10
        // and 8 characters, 3 of them selected, 5 are used and 5 may be added. Text set by the
        // program may exceed the limit; the result is then 0, not negative.
        const qsizetype used = toPlainText().size() - textCursor().selectedText().size();
        return std::max<qsizetype>(max - used, 0);
    }
};

} // namespace
} // namespace detail

namespace {
// The cast holds only for a TMemo, whose CreatePeer makes a QPlainTextEdit descendant. Callers
// must test the result for null.
QPlainTextEdit* MemoOf(const TControl* AControl) {
    return static_cast<QPlainTextEdit*>(TControlAccess::Peer(AControl));
}
} // namespace

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), FLines(std::make_unique<TStrings>()) {
    SetTabStop(true);
    SetBounds(0, 0, 185, 89);
    // From here on, an edit of the list reaches Text through LinesChanged.
    FLines->OnChange = TNotifyEvent::Bind<&TMemo::LinesChanged>(this);
}

TMemo::~TMemo() {
    // FLines is destroyed only after this body has run; a notification from it by then would call
    // into a memo already partly gone.
    FLines->OnChange.Clear();
}

void TMemo::CreatePeer(detail::TPeerParams& AParams) {
    auto* memo = new detail::TMemoWidget(AParams.ParentWidget);
    memo->setAttribute(Qt::WA_InputMethodEnabled, true);
    AParams.Widget = memo;
    // The lambda holds the widget, not the TMemo, and looks the control up at each signal; when
    // none is found the signal is dropped. The connection ends with the widget.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        detail::Guarded([&] {
            // Qt is inside the memo's key handling: OnChange may destroy the form.
            detail::TQtClickScope scope;
            if (auto* self = dyn_cast<TMemo>(detail::ControlOfWidget(memo)))
                self->TextFromPeer(memo->toPlainText().toStdString());
        });
    });
}

void TMemo::InitPeer() {
    // Setters called before the widget existed only filled fields; this hands those values over.
    PushLook();
}

// Applies every look setting at once from the fields, so the setters need no code of their own.
// MaxLength and WantReturns are absent because TMemoWidget asks for them at each key.
void TMemo::PushLook() {
    QPlainTextEdit* memo = MemoOf(this);
    if (memo == nullptr)
        return;
    memo->setReadOnly(FReadOnly);
    memo->setTabChangesFocus(!FWantTabs);
    memo->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // The bars are either always on or always off, so text that overflows does not bring one up by
    // itself.
    const bool horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
    memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The option is a copy: it must be changed and then set back, which keeps its other settings.
    QTextOption option = memo->document()->defaultTextOption();
    switch (FAlignment) {
    case taRightJustify:
        option.setAlignment(Qt::AlignRight);
        break;
    case taCenter:
        option.setAlignment(Qt::AlignHCenter);
        break;
    default:
        option.setAlignment(Qt::AlignLeft);
        break;
    }
    option.setWrapMode(FWordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    memo->document()->setDefaultTextOption(option);
    // A widget being made has neither yet, and a dynamic property costs a search of the class's
    // properties: a new widget is told only what differs.
    const bool fresh = FPeer->Creating;
    // On an existing widget even an empty name or imDontCare is passed on, to replace what was set
    // before.
    if (!fresh || !FImeName.empty())
        memo->setProperty("imeName", QString::fromStdString(FImeName));
    if (!fresh || FImeMode != imDontCare)
        detail::SetImeMode(memo, FImeMode);
}

// Text is the lines joined; the lines are the text split, without a last empty line.
void TMemo::TextChanged() {
    // SetLines notifies LinesChanged, which returns at once while FSyncing is set. When the change
    // began in the list, the flag is already set and the list is left as it is.
    if (!FSyncing) {
        FSyncing = true;
        try {
            FLines->SetLines(SplitLines(Text()));
        } catch (...) {
            // The flag must also fall on failure, or the list and the text would stop following
            // each other.
            FSyncing = false;
            throw;
        }
        FSyncing = false;
    }
    // The widget already shows this text, and TextFromPeer calls Change itself.
    if (FFromPeer)
        return;
    if (QPlainTextEdit* memo = MemoOf(this)) {
        const QString text = QString::fromStdString(Text());
        // setPlainText resets the cursor and the undo history, so it is skipped when the text is
        // the same. The blocker keeps textChanged from coming back through TextFromPeer.
        if (memo->toPlainText() != text) {
            const QSignalBlocker block(memo);
            memo->setPlainText(text);
        }
        // A peer being made shows the text it already had: no change.
        if (FPeer->Creating)
            return;
    }
    Change();
}

void TMemo::LinesChanged(TObject* /*Sender*/) {
    if (FSyncing)
        return;
    // Held during SetText so that TextChanged updates the widget but does not rewrite the list
    // being edited.
    FSyncing = true;
    try {
        SetText(JoinLines(FLines->Lines()));
    } catch (...) {
        FSyncing = false;
        throw;
    }
    FSyncing = false;
}

void TMemo::TextFromPeer(const std::string& AText) {
    // Qt can emit textChanged when only formatting changed; such a signal must not reach OnChange.
    if (AText == Text())
        return;
    FFromPeer = true;
    try {
        SetText(AText);
    } catch (...) {
        FFromPeer = false;
        throw;
    }
    // The flag falls before Change, so text that a handler sets is written to the widget. Change
    // stays last because the handler may destroy the memo.
    FFromPeer = false;
    Change();
}

void TMemo::Change() {
    if (!IsLoading())
        OnChange(this);
}

void TMemo::SetScrollBars(TScrollStyle AScrollBars) {
    FScrollBars = AScrollBars;
    PushLook();
}

void TMemo::SetWordWrap(bool AWordWrap) {
    FWordWrap = AWordWrap;
    PushLook();
}

void TMemo::SetReadOnly(bool AReadOnly) {
    FReadOnly = AReadOnly;
    PushLook();
}

void TMemo::SetMaxLength(int AMaxLength) {
    // A negative limit becomes 0, no limit. Text already longer is not cut; the limit applies to
    // the next input.
    FMaxLength = std::max(AMaxLength, 0);
}

void TMemo::SetWantTabs(bool AWantTabs) {
    FWantTabs = AWantTabs;
    PushLook();
}

void TMemo::SetAlignment(TAlignment AAlignment) {
    FAlignment = AAlignment;
    PushLook();
}

bool TMemo::WantsKey(std::uint16_t AShortCut) const {
    // Only the exact VK_RETURN value matches, not one combined with modifier bits.
    return FWantReturns && AShortCut == VK_RETURN;
}

void TMemo::SetImeMode(TImeMode AImeMode) {
    FImeMode = AImeMode;
    PushLook();
}

void TMemo::SelectAll() {
    // Without a widget the call does nothing and is not remembered.
    if (QPlainTextEdit* memo = MemoOf(this))
        memo->selectAll();
}

} // namespace vcl
