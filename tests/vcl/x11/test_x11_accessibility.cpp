// What the program's fields tell the accessibility bus. Qt sends accessibility events only while
// the bus is there, so these run on X11 with it (e2e.vcl_x11_a11y) and are skipped without it.
#include "../password_scripts.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/passwordedit_p.h"
#include "vcl/stdctrls.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

using namespace vcl;
using vcltest::EditScripts;
using vcltest::TEditScript;

namespace {

// The texts that accessibility events about one object carry while it lives. It takes the place of
// the bus: what it records is what Qt would have sent.
class TAccessibilityEvents {
public:
    explicit TAccessibilityEvents(const QObject* AAbout)
        : FAbout(AAbout), FPrevious(QAccessible::installUpdateHandler(&Record)) {
        Current = this;
    }
    ~TAccessibilityEvents() {
        QAccessible::installUpdateHandler(FPrevious);
        Current = nullptr;
    }
    TAccessibilityEvents(const TAccessibilityEvents&) = delete;
    TAccessibilityEvents& operator=(const TAccessibilityEvents&) = delete;

    [[nodiscard]] int Count() const { return FCount; }
    // Every character carried that is not a mask.
    [[nodiscard]] std::string NotMasks() const {
        QString found;
        for (const QChar c : FTexts)
            if (c != QChar(detail::TMaskableLineEdit::MaskChar))
                found += c;
        return found.toStdString();
    }

private:
    static void Record(QAccessibleEvent* AEvent) {
        if (AEvent->object() != Current->FAbout)
            return;
        ++Current->FCount;
        QString& texts = Current->FTexts;
        switch (AEvent->type()) {
        case QAccessible::TextInserted:
            texts += static_cast<QAccessibleTextInsertEvent*>(AEvent)->textInserted();
            break;
        case QAccessible::TextRemoved:
            texts += static_cast<QAccessibleTextRemoveEvent*>(AEvent)->textRemoved();
            break;
        case QAccessible::TextUpdated:
            texts += static_cast<QAccessibleTextUpdateEvent*>(AEvent)->textRemoved();
            texts += static_cast<QAccessibleTextUpdateEvent*>(AEvent)->textInserted();
            break;
        case QAccessible::ValueChanged:
            texts += static_cast<QAccessibleValueChangeEvent*>(AEvent)->value().toString();
            break;
        default:
            break;
        }
    }

    static inline TAccessibilityEvents* Current = nullptr;
    const QObject* FAbout;
    QAccessible::UpdateHandler FPrevious;
    int FCount = 0;
    QString FTexts;
};

// Skips without the bus; with it (the runner asks for it), fails if Qt does not take it up.
void NeedAccessibility() {
    if (qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        GTEST_SKIP() << "needs the accessibility bus (e2e.vcl_x11_a11y gives it)";
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(QAccessible::isActive()) << "Qt did not take up the accessibility bus";
}

QLineEdit* FieldOf(const TEdit* AEdit) {
    return qobject_cast<QLineEdit*>(detail::TControlAccess::Peer(AEdit));
}

class PasswordEvents : public testing::TestWithParam<TEditScript> {
protected:
    void SetUp() override { NeedAccessibility(); }
};

TEST_P(PasswordEvents, CarryMasksOnly) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("Edit2");
    edit->SetPasswordChar("*");
    form.Show();
    QLineEdit* field = FieldOf(edit);
    ASSERT_NE(field, nullptr);
    field->selectAll();

    const TAccessibilityEvents events(field);
    GetParam().Steps(field);
    EXPECT_GT(events.Count(), 0);
    EXPECT_EQ(events.NotMasks(), "") << "the field holds " << edit->Text();
}

INSTANTIATE_TEST_SUITE_P(X11, PasswordEvents, testing::ValuesIn(EditScripts),
                         [](const testing::TestParamInfo<TEditScript>& AInfo) {
                             return vcltest::ScriptTestName(AInfo.param.Name);
                         });

// A field that becomes a password field after it is made, or stops being one, tells what is typed
// into it only while it is not one. (The change itself tells the text it showed until then.)
class PlainAndPasswordEvents : public testing::Test {
protected:
    void SetUp() override { NeedAccessibility(); }
};

TEST_F(PlainAndPasswordEvents, OnlyAPlainFieldTellsWhatIsTyped) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("");
    form.Show();
    QLineEdit* field = FieldOf(edit);
    ASSERT_NE(field, nullptr);
    auto told = [field](const char* ATyped) {
        const TAccessibilityEvents events(field);
        QTest::keyClicks(field, ATyped);
        return events.NotMasks();
    };

    EXPECT_EQ(told("q7"), "q7");
    edit->SetPasswordChar("*");
    EXPECT_EQ(told("Zx"), "");
    edit->SetPasswordChar("");
    EXPECT_EQ(told("w"), "w");
    EXPECT_EQ(edit->Text(), "q7Zxw");
}

} // namespace
