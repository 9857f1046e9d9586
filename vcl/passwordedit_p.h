// Private: the line edit behind TEdit, which keeps a password's characters out of Qt.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QString>

#include <optional>
#include <string>

namespace vcl::detail {

// A line edit that can mask its text. Masked, its characters never reach Qt's line edit, which
// holds one mask character for each of them; they are kept here. Qt's line edit makes its
// accessibility events, what its accessible interface reads, an input method's surrounding text
// and whatever it would copy or drag out of what it holds, so none of these can carry a character
// of the password. Qt's password mode still draws the masks its style chooses and refuses to copy.
//
// Text comes in by a typed key, an input method's commit, a paste or a drop: each hands Qt masks
// and notes where the characters they stand for go. Every other change Qt makes removes a run of
// text and leaves the caret where the run was (Backspace, Delete, a cut, an undo, which for a
// password clears the field), and that is all that the masks need to follow.
class TMaskableLineEdit : public QLineEdit {
public:
    // The character that stands for each character of a masked field, in Qt's line edit and so in
    // everything that assistive technology hears of it.
    static constexpr char16_t MaskChar = u'\u25CF';

    explicit TMaskableLineEdit(QWidget* AParent);
    ~TMaskableLineEdit() override;
    TMaskableLineEdit(const TMaskableLineEdit&) = delete;
    TMaskableLineEdit& operator=(const TMaskableLineEdit&) = delete;

    [[nodiscard]] bool Masked() const { return FMasked; }
    // Moves the text between Qt's line edit and this store. Assistive technology hears of the
    // field as a new object: masked and plain fields have accessible interfaces of their own.
    void SetMasked(bool AMasked);
    // The text as the program sees it: a masked field's characters, not its masks.
    [[nodiscard]] QString PlainText() const;
    void SetPlainText(const QString& AText);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void inputMethodEvent(QInputMethodEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;

private:
    // Characters handed to Qt as masks: they replace the selection, or go in at the caret.
    struct TIncoming {
        qsizetype At = 0;
        qsizetype Replaced = 0;
        std::u32string Text;
    };
    class TIncomingScope;

    void InsertMasked(const QString& AText);
    void Paste(QClipboard::Mode AMode);
    void TextFromQt();
    void PushMasks();
    void RenewAccessible();
    void Forget();

    bool FMasked = false;
    // Masked: the characters, one for each mask in Qt's line edit.
    std::u32string FSecret;
    std::optional<TIncoming> FIncoming;
    // Set while this class gives Qt's line edit its text: there is nothing to follow.
    bool FPushing = false;
    // The input method's last pre-edit text, to tell when it changes.
    QString FPreedit;
};

// The text of a line edit as the program sees it: a masked field's characters, not its masks.
QString LineEditText(const QLineEdit* AEdit);

} // namespace vcl::detail
