#include "vcl/passwordedit_p.h"
#include "vcl/qtbridge_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vcl::detail {

namespace {

std::u32string CodePoints(const QString& AText) {
    const QList<uint> units = AText.toUcs4();
    std::u32string result;
    result.reserve(static_cast<std::size_t>(units.size()));
    for (const uint unit : units)
        result.push_back(static_cast<char32_t>(unit));
    return result;
}

QString FromCodePoints(const std::u32string& AText) {
    return QString::fromUcs4(AText.data(), static_cast<qsizetype>(AText.size()));
}

std::size_t Index(qsizetype APosition) {
    return static_cast<std::size_t>(APosition);
}

QString Masks(std::size_t ACount) {
    return {static_cast<qsizetype>(ACount), QChar(TMaskableLineEdit::MaskChar)};
}

// Overwrite a copy of a password before the string lets go of it.
void Wipe(std::u32string& AText) {
    if (!AText.empty())
        explicit_bzero(AText.data(), AText.size() * sizeof(char32_t));
    AText.clear();
}

void Wipe(QString& AText) {
    if (!AText.isEmpty())
        explicit_bzero(AText.data(), static_cast<std::size_t>(AText.size()) * sizeof(QChar));
    AText.clear();
}

// Whether Qt's line edit inserts a key's text (its own rule, in QInputControl): what it would take
// is handed over as masks, anything else as it is, since Qt inserts none of it.
bool TakesAsText(const QKeyEvent& AEvent) {
    const QString text = AEvent.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers mods = AEvent.modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// What assistive technology reads of a masked field: the masks Qt's line edit holds, the caret and
// the selection. It offers no editing through accessibility; Qt's own interface would set the
// whole text, which the masks cannot follow. Qt's password field tells no character positions
// either.
class TMaskedAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TMaskedAccessible(QLineEdit* AEdit) : QAccessibleWidget(AEdit, QAccessible::EditableText) {}

    [[nodiscard]] QString text(QAccessible::Text AWhich) const override {
        return AWhich == QAccessible::Value ? Edit()->text() : QAccessibleWidget::text(AWhich);
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (Edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        state.passwordEdit = true;
        state.selectableText = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType AType) override {
        if (AType == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(AType);
    }

    void selection(int AIndex, int* AStart, int* AEnd) const override {
        *AStart = *AEnd = 0;
        if (AIndex == 0 && Edit()->hasSelectedText()) {
            *AStart = Edit()->selectionStart();
            *AEnd = *AStart + Edit()->selectionLength();
        }
    }
    [[nodiscard]] int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int AStart, int AEnd) override { setSelection(0, AStart, AEnd); }
    void removeSelection(int AIndex) override {
        if (AIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int AIndex, int AStart, int AEnd) override {
        if (AIndex == 0)
            Edit()->setSelection(AStart, AEnd - AStart);
    }
    [[nodiscard]] int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int APosition) override { Edit()->setCursorPosition(APosition); }

    [[nodiscard]] QString text(int AStart, int AEnd) const override {
        return AStart <= AEnd ? Edit()->text().mid(AStart, AEnd - AStart) : QString();
    }
    // -2 stands for the caret.
    [[nodiscard]] QString textBeforeOffset(int AOffset, QAccessible::TextBoundaryType ABoundary, int* AStart,
                                           int* AEnd) const override {
        return QAccessibleTextInterface::textBeforeOffset(Offset(AOffset), ABoundary, AStart, AEnd);
    }
    [[nodiscard]] QString textAfterOffset(int AOffset, QAccessible::TextBoundaryType ABoundary, int* AStart,
                                          int* AEnd) const override {
        return QAccessibleTextInterface::textAfterOffset(Offset(AOffset), ABoundary, AStart, AEnd);
    }
    [[nodiscard]] QString textAtOffset(int AOffset, QAccessible::TextBoundaryType ABoundary, int* AStart,
                                       int* AEnd) const override {
        return QAccessibleTextInterface::textAtOffset(Offset(AOffset), ABoundary, AStart, AEnd);
    }
    [[nodiscard]] int characterCount() const override { return static_cast<int>(Edit()->text().size()); }

    [[nodiscard]] QRect characterRect(int /*AOffset*/) const override { return {}; }
    [[nodiscard]] int offsetAtPoint(const QPoint& APoint) const override {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(APoint));
    }
    void scrollToSubstring(int AStart, int AEnd) override {
        Edit()->setCursorPosition(AEnd);
        Edit()->setCursorPosition(AStart);
    }
    [[nodiscard]] QString attributes(int AOffset, int* AStart, int* AEnd) const override {
        *AStart = *AEnd = AOffset;
        return {};
    }

private:
    [[nodiscard]] QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    [[nodiscard]] int Offset(int AOffset) const { return AOffset == -2 ? Edit()->cursorPosition() : AOffset; }
};

// Qt asks the factories installed last first, so this one comes before Qt's own for line edits.
QAccessibleInterface* MaskedAccessibleFactory(const QString& /*AClassName*/, QObject* AObject) {
    return GuardedResult<QAccessibleInterface*>(nullptr, [&]() -> QAccessibleInterface* {
        auto* edit = dynamic_cast<TMaskableLineEdit*>(AObject);
        if (edit == nullptr || !edit->Masked())
            return nullptr;
        return new TMaskedAccessible(edit);
    });
}

} // namespace

// Notes the characters handed to Qt as masks for as long as Qt handles them; the note an outer
// scope made comes back afterwards (an input method may commit in the middle of a key's handling).
class TMaskableLineEdit::TIncomingScope {
public:
    TIncomingScope(TMaskableLineEdit& AEdit, const QString& AText)
        : FEdit(AEdit), FOuter(std::exchange(AEdit.FIncoming, TIncoming{})) {
        TIncoming& incoming = *AEdit.FIncoming;
        incoming.Text = CodePoints(AText);
        incoming.At = AEdit.hasSelectedText() ? AEdit.selectionStart() : AEdit.cursorPosition();
        incoming.Replaced = AEdit.hasSelectedText() ? AEdit.selectionLength() : 0;
    }
    TIncomingScope(const TIncomingScope&) = delete;
    TIncomingScope& operator=(const TIncomingScope&) = delete;
    ~TIncomingScope() {
        if (FEdit.FIncoming)
            Wipe(FEdit.FIncoming->Text);
        FEdit.FIncoming = std::move(FOuter);
    }

    // The masks that stand for the characters.
    [[nodiscard]] QString Masks() const { return vcl::detail::Masks(FEdit.FIncoming->Text.size()); }

private:
    TMaskableLineEdit& FEdit;
    std::optional<TIncoming> FOuter;
};

TMaskableLineEdit::TMaskableLineEdit(QWidget* AParent) : QLineEdit(AParent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&MaskedAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    // Connected before anyone else: whoever reads PlainText() on a change reads it followed.
    connect(this, &QLineEdit::textChanged, this, [this] { Guarded([this] { TextFromQt(); }); });
}

TMaskableLineEdit::~TMaskableLineEdit() {
    Forget();
}

void TMaskableLineEdit::Forget() {
    Wipe(FSecret);
    Wipe(FPreedit);
    FIncoming.reset();
}

void TMaskableLineEdit::SetMasked(bool AMasked) {
    if (AMasked == FMasked)
        return;
    QString plain = PlainText();
    Forget();
    FMasked = AMasked;
    if (AMasked) {
        FSecret = CodePoints(plain);
        setEchoMode(QLineEdit::Password);
        PushMasks();
    } else {
        setEchoMode(QLineEdit::Normal);
        FPushing = true;
        setText(plain);
        FPushing = false;
    }
    Wipe(plain);
    RenewAccessible();
}

QString TMaskableLineEdit::PlainText() const {
    return FMasked ? FromCodePoints(FSecret) : text();
}

void TMaskableLineEdit::SetPlainText(const QString& AText) {
    if (!FMasked) {
        setText(AText);
        return;
    }
    Forget();
    FSecret = CodePoints(AText);
    PushMasks();
}

// Gives Qt's line edit a mask for each character, as many as its MaxLength lets in.
void TMaskableLineEdit::PushMasks() {
    FPushing = true;
    setText(Masks(FSecret.size()));
    FPushing = false;
    const auto kept = static_cast<std::size_t>(text().size());
    if (kept < FSecret.size()) {
        explicit_bzero(FSecret.data() + kept, (FSecret.size() - kept) * sizeof(char32_t));
        FSecret.resize(kept);
    }
}

// Qt changed what it holds: follows it in the characters.
void TMaskableLineEdit::TextFromQt() {
    if (!FMasked || FPushing)
        return;
    const QString shown = text();
    const qsizetype now = shown.size();
    const auto had = static_cast<qsizetype>(FSecret.size());
    // Anything but a mask came in some way that this class does not hand on.
    qsizetype from = -1;
    qsizetype to = -1;
    for (qsizetype i = 0; i < now; ++i) {
        if (shown.at(i) != QChar(MaskChar)) {
            if (from < 0)
                from = i;
            to = i + 1;
        }
    }
    const bool foreign = from >= 0;
    if (FIncoming && !foreign) {
        // Qt took the first masks (MaxLength may cut them short) and left the caret after them.
        const TIncoming& incoming = *FIncoming;
        const qsizetype came = now - (had - incoming.Replaced);
        if (came >= 0 && came <= static_cast<qsizetype>(incoming.Text.size()) &&
            cursorPosition() == incoming.At + came) {
            FSecret.replace(Index(incoming.At), Index(incoming.Replaced), incoming.Text, 0, Index(came));
            // A second change in the same handling is not these characters.
            Wipe(FIncoming->Text);
            FIncoming.reset();
            return;
        }
    }
    // Anything else removed a run at the caret. Text that came in as it is sits between the masks
    // before and after it; it is masked now.
    if (!foreign)
        from = to = cursorPosition();
    const qsizetype before = from;
    const qsizetype after = now - to;
    if (before < 0 || after < 0 || before + after > had) {
        // Qt's text no longer follows these characters: an empty field is better than one that
        // holds a password other than the one typed.
        Forget();
        const QSignalBlocker block(this);
        PushMasks();
        return;
    }
    std::u32string followed = FSecret.substr(0, Index(before));
    followed += CodePoints(shown.mid(from, to - from));
    followed += FSecret.substr(Index(had - after));
    Wipe(FSecret);
    FSecret = std::move(followed);
    if (foreign) {
        const int caret = cursorPosition();
        const QSignalBlocker block(this);
        PushMasks();
        setCursorPosition(caret);
    }
}

void TMaskableLineEdit::InsertMasked(const QString& AText) {
    const TIncomingScope incoming(*this, AText);
    insert(incoming.Masks());
}

void TMaskableLineEdit::Paste(QClipboard::Mode AMode) {
    QString pasted = QGuiApplication::clipboard()->text(AMode);
    if (!pasted.isEmpty() || hasSelectedText())
        InsertMasked(pasted);
    Wipe(pasted);
}

void TMaskableLineEdit::keyPressEvent(QKeyEvent* AEvent) {
    if (!FMasked) {
        QLineEdit::keyPressEvent(AEvent);
        return;
    }
    Guarded([&] {
        if (AEvent->matches(QKeySequence::Paste)) {
            // Qt's paste would insert the clipboard's text as it is. Ctrl+Shift+Insert pastes the
            // selection, as Qt has it on X11.
            const bool selection = AEvent->key() == Qt::Key_Insert &&
                                   AEvent->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                                   QGuiApplication::clipboard()->supportsSelection();
            if (!isReadOnly())
                Paste(selection ? QClipboard::Selection : QClipboard::Clipboard);
            AEvent->accept();
            return;
        }
        if (!TakesAsText(*AEvent)) {
            QLineEdit::keyPressEvent(AEvent);
            return;
        }
        const TIncomingScope incoming(*this, AEvent->text());
        QKeyEvent masked(AEvent->type(), AEvent->key(), AEvent->modifiers(), AEvent->nativeScanCode(),
                         AEvent->nativeVirtualKey(), AEvent->nativeModifiers(), incoming.Masks(),
                         AEvent->isAutoRepeat(), static_cast<quint16>(AEvent->count()), AEvent->device());
        masked.setTimestamp(AEvent->timestamp());
        QLineEdit::keyPressEvent(&masked);
        AEvent->setAccepted(masked.isAccepted());
    });
}

// Qt's handling of an input method's event, taken apart into steps that the masks follow: the
// selection goes, then the run that the event replaces; the commit goes in as masks, and Qt gets
// the pre-edit text as masks too (it draws masks for it in any case).
void TMaskableLineEdit::inputMethodEvent(QInputMethodEvent* AEvent) {
    if (!FMasked || isReadOnly()) {
        QLineEdit::inputMethodEvent(AEvent);
        return;
    }
    Guarded([&] {
        const QString commit = AEvent->commitString();
        const int from = AEvent->replacementStart();
        const int length = AEvent->replacementLength();
        if ((!commit.isEmpty() || length > 0 || AEvent->preeditString() != FPreedit) && hasSelectedText())
            del();
        const int caret = cursorPosition();
        const int start = std::max(0, caret + from);
        if (length > 0 && start + length <= text().size()) {
            setSelection(start, length);
            del();
        } else if (from != 0) {
            setCursorPosition(start); // an event that moves nothing leaves the selection alone
        }
        if (!commit.isEmpty())
            InsertMasked(commit);
        else if (from != 0 || length > 0)
            setCursorPosition(from <= 0 ? caret - std::min(-from, length) : caret); // where Qt puts it
        Wipe(FPreedit);
        FPreedit = AEvent->preeditString();
        QInputMethodEvent preedit(QString(FPreedit.size(), QChar(MaskChar)), AEvent->attributes());
        QLineEdit::inputMethodEvent(&preedit);
        AEvent->accept();
    });
}

void TMaskableLineEdit::mouseReleaseEvent(QMouseEvent* AEvent) {
    if (!FMasked || AEvent->button() != Qt::MiddleButton || isReadOnly() ||
        !QGuiApplication::clipboard()->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(AEvent);
        return;
    }
    // Qt would paste the selection's text as it is.
    Guarded([&] {
        deselect();
        Paste(QClipboard::Selection);
        AEvent->accept();
    });
}

void TMaskableLineEdit::dropEvent(QDropEvent* AEvent) {
    if (!FMasked) {
        QLineEdit::dropEvent(AEvent);
        return;
    }
    // As Qt drops text from elsewhere (a password field is no drag's source), with masks.
    Guarded([&] {
        const QString dropped = AEvent->mimeData()->text();
        if (dropped.isNull() || isReadOnly()) {
            AEvent->ignore();
            return;
        }
        const int at = cursorPositionAt(AEvent->position().toPoint());
        setCursorPosition(at);
        AEvent->acceptProposedAction();
        InsertMasked(dropped);
    });
}

void TMaskableLineEdit::contextMenuEvent(QContextMenuEvent* AEvent) {
    if (!FMasked) {
        QLineEdit::contextMenuEvent(AEvent);
        return;
    }
    // Qt's own menu, but its Paste, which would insert the clipboard's text as it is, pastes masks.
    Guarded([&] {
        QMenu* menu = createStandardContextMenu();
        const QList<QAction*> actions = menu->actions();
        for (QAction* action : actions) {
            if (QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
                connect(action, &QAction::triggered, this,
                        [this] { Guarded([this] { Paste(QClipboard::Clipboard); }); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose); // the menu's owner from here on
        menu->popup(AEvent->globalPos());
    });
}

// The factory gives a masked field an interface of its own and leaves a plain one to Qt. When the
// mode changes, the interface made for the other mode goes, and assistive technology hears that the
// field went and came back.
void TMaskableLineEdit::RenewAccessible() {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
    if (made == nullptr || (dynamic_cast<TMaskedAccessible*>(made) != nullptr) == FMasked)
        return;
    const bool shown = isVisible();
    if (shown) {
        QAccessibleEvent gone(this, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
    }
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    if (shown) {
        QAccessibleEvent back(this, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&back);
        if (hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

QString LineEditText(const QLineEdit* AEdit) {
    const auto* maskable = dynamic_cast<const TMaskableLineEdit*>(AEdit);
    return maskable != nullptr ? maskable->PlainText() : AEdit->text();
}

} // namespace vcl::detail
