// A password field: Qt's line edit behind it, and so everything that assistive technology reads of
// it, holds masks only, while the program gets what was typed, as Qt's own password field holds it.
// (What the field sends over the accessibility bus is checked on X11, in x11/.)
#include "password_scripts.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/passwordedit_p.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

using namespace vcl;
using vcltest::EditScripts;
using vcltest::TEditScript;

namespace {

const QChar Mask(detail::TMaskableLineEdit::MaskChar);

std::string Masks(qsizetype ACount) {
    return QString(ACount, Mask).toStdString();
}

// What assistive technology reads of a field through its accessible interface.
struct TRead {
    std::string Text;
    std::string Value;
    std::string BeforeCaret; // the character left of the caret, as a screen reader asks for it
    bool Password = false;
    bool Editable = false;
};

TRead ReadAccessibly(QWidget* AField) {
    TRead read;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(AField);
    if (iface == nullptr || iface->textInterface() == nullptr)
        return read;
    QAccessibleTextInterface* text = iface->textInterface();
    read.Text = text->text(0, text->characterCount()).toStdString();
    read.Value = iface->text(QAccessible::Value).toStdString();
    int start = 0;
    int end = 0;
    read.BeforeCaret =
        text->textBeforeOffset(text->cursorPosition(), QAccessible::CharBoundary, &start, &end).toStdString();
    read.Password = iface->state().passwordEdit;
    read.Editable = iface->state().editable;
    return read;
}

QLineEdit* FieldOf(const TEdit* AEdit) {
    return qobject_cast<QLineEdit*>(detail::TControlAccess::Peer(AEdit));
}

class PasswordScript : public testing::TestWithParam<TEditScript> {};

// Qt's own password field is the yardstick: the same keys and events leave the same text, caret and
// selection, and copy nothing.
TEST_P(PasswordScript, EditsAsQtsOwnFieldWithOnlyMasksInQt) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("Edit2");
    edit->SetPasswordChar("*");
    form.Show();
    QLineEdit* field = FieldOf(edit);
    ASSERT_NE(field, nullptr);
    QLineEdit qts;
    qts.setEchoMode(QLineEdit::Password);
    qts.resize(field->size());
    qts.setText("Edit2");
    for (QLineEdit* e : {field, &qts})
        e->selectAll();

    GetParam().Steps(&qts);
    const QString clipboard = QApplication::clipboard()->text();
    GetParam().Steps(field);

    EXPECT_EQ(edit->Text(), qts.text().toStdString());
    EXPECT_EQ(field->cursorPosition(), qts.cursorPosition());
    EXPECT_EQ(field->selectionStart(), qts.selectionStart());
    EXPECT_EQ(field->selectionLength(), qts.selectionLength());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), clipboard.toStdString());
    const std::string masks = Masks(qts.text().size());
    EXPECT_EQ(field->text().toStdString(), masks);
    EXPECT_EQ(field->inputMethodQuery(Qt::ImSurroundingText).toString().toStdString(), masks);
    const TRead read = ReadAccessibly(field);
    EXPECT_EQ(read.Text, masks);
    EXPECT_EQ(read.Value, masks);
    EXPECT_EQ(read.BeforeCaret, Masks(field->cursorPosition() > 0 ? 1 : 0));
    EXPECT_TRUE(read.Password);
    EXPECT_TRUE(read.Editable);
}

INSTANTIATE_TEST_SUITE_P(Edit, PasswordScript, testing::ValuesIn(EditScripts),
                         [](const testing::TestParamInfo<TEditScript>& AInfo) {
                             return vcltest::ScriptTestName(AInfo.param.Name);
                         });

// A field that becomes a password field after it is made, or stops being one: what was typed stays,
// and only while it is a password field does it keep its characters to itself.
TEST(PasswordEdit, MaskedAndUnmaskedAfterItIsMade) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("");
    form.Show();
    QLineEdit* field = FieldOf(edit);
    ASSERT_NE(field, nullptr);

    QTest::keyClicks(field, "q7");
    TRead read = ReadAccessibly(field);
    EXPECT_EQ(read.Text, "q7"); // a plain field reads what it holds
    EXPECT_FALSE(read.Password);

    edit->SetPasswordChar("*");
    QTest::keyClicks(field, "Zx");
    EXPECT_EQ(edit->Text(), "q7Zx");
    EXPECT_EQ(field->text().toStdString(), Masks(4));
    read = ReadAccessibly(field);
    EXPECT_EQ(read.Text, Masks(4));
    EXPECT_TRUE(read.Password);

    edit->SetPasswordChar("");
    QTest::keyClicks(field, "w");
    EXPECT_EQ(edit->Text(), "q7Zxw");
    read = ReadAccessibly(field);
    EXPECT_EQ(read.Text, "q7Zxw");
    EXPECT_FALSE(read.Password);
}

} // namespace
