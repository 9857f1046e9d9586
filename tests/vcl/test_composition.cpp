// A syllable being composed as the focus moves: the input method's events as Qt's ibus plugin and
// the Hangul engine send them, to two fields. The whole-program test (tests/e2e/composition) runs
// the real input method.
#include "forms_testing.h"
#include "vcl/controls_p.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;
namespace vt = vcl::testing;

namespace {

void Send(TControl* AField, const std::string& ACommit, const std::string& APreedit = "") {
    QInputMethodEvent event(QString::fromStdString(APreedit), {});
    event.setCommitString(QString::fromStdString(ACommit));
    QApplication::sendEvent(detail::TControlAccess::Peer(AField), &event);
}

enum class TStep {
    Compose,      // the engine shows 값 being composed in a
    Commit,       // 값 is committed to a in place of the pre-edit (as Qt does before a focus change)
    EndAndCommit, // the engine ends the pre-edit, then commits 값 to a (as on Tab)
    Move,         // the focus moves to b
    Turn,         // the loop runs
    TypeInB,      // a key the input method lets through reaches b
    Repeat,       // the input method commits 값 to b
};

struct TRow {
    const char* Name;
    std::vector<TStep> Steps;
    std::string A, B;
};

TEST(Composition, TheInputMethodsRepeatOfWhatQtCommittedAsTheFocusMovedIsDropped) {
    using S = TStep;
    const std::vector<TRow> rows = {
        {"a click: Qt commits and moves the focus, the engine repeats",
         {S::Compose, S::Commit, S::Move, S::Turn, S::Repeat},
         "값",
         ""},
        // The engine committed before the focus moved: what comes after the move is new text.
        {"Tab: the engine commits first",
         {S::Compose, S::EndAndCommit, S::Move, S::Turn, S::Repeat},
         "값",
         "값"},
        {"a commit, and the focus moves later",
         {S::Compose, S::Commit, S::Turn, S::Move, S::Turn, S::Repeat},
         "값",
         "값"},
        {"a key typed before the commit",
         {S::Compose, S::Commit, S::Move, S::Turn, S::TypeInB, S::Repeat},
         "값",
         "x값"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TForm form(nullptr);
        auto* a = new TEdit(&form);
        a->SetParent(&form);
        a->SetBounds(5, 5, 120, 21);
        auto* b = new TEdit(&form);
        b->SetParent(&form);
        b->SetBounds(5, 35, 120, 21);
        form.SetBounds(0, 0, 300, 200);
        form.Show();
        Application->ProcessMessages();
        QApplication::setActiveWindow(detail::TControlAccess::Peer(&form));
        a->SetFocus();
        ASSERT_EQ(vt::FocusedControl(), a);
        for (const TStep step : row.Steps) {
            switch (step) {
            case S::Compose:
                Send(a, "", "값");
                break;
            case S::Commit:
                Send(a, "값");
                break;
            case S::EndAndCommit:
                Send(a, "", "");
                Send(a, "값");
                break;
            case S::Move:
                detail::TControlAccess::Peer(b)->setFocus(Qt::MouseFocusReason);
                break;
            case S::Turn:
                Application->ProcessMessages();
                break;
            case S::TypeInB: {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                QApplication::sendEvent(detail::TControlAccess::Peer(b), &key);
                break;
            }
            case S::Repeat:
                Send(b, "값");
                break;
            }
        }
        EXPECT_EQ(a->Text(), row.A);
        EXPECT_EQ(b->Text(), row.B);
    }
}

} // namespace
