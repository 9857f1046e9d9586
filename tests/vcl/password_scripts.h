// Ways of editing a line edit, run on the program's password field and on Qt's own (which holds
// its characters) by the in-process tests and, over the accessibility bus, by the X11 ones.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

namespace vcltest {

// AFrom counts from the caret and ALength is how many characters the text replaces: -1 and 1
// replace the character before the caret, 0 and 0 just insert. The event carries no pre-edit, so a
// pre-edit still showing ends with it.
inline void Commit(QWidget* AField, const QString& AText, int AFrom = 0, int ALength = 0) {
    QInputMethodEvent event;
    event.setCommitString(AText, AFrom, ALength);
    QApplication::sendEvent(AField, &event);
}

// Text still being composed: it shows at the caret but is not part of the field's text until a
// Commit.
inline void Preedit(QWidget* AField, const QString& AText) {
    QInputMethodEvent event(AText, {});
    QApplication::sendEvent(AField, &event);
}

// Text dragged in from elsewhere and dropped at the field's left end.
inline void Drop(QWidget* AField, const QString& AText) {
    // Both events keep only a pointer to this data, so it has to outlive them; sendEvent returns
    // after delivery, which makes a local enough.
    QMimeData data;
    data.setText(AText);
    const QPoint at(1, AField->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AField, &enter); // Qt takes no drop without it
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AField, &drop);
}

// Pastes with the Paste of the field's context menu.
inline void PasteFromMenu(QLineEdit* AField) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), AField->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(AField, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed ASSERT returns from this function only, which must therefore be void; the calling
    // script goes on.
    ASSERT_NE(menu, nullptr) << "no context menu";
    // Kept in one variable because actions() returns a new list at each call, and begin and end
    // must come from the same one.
    const QList<QAction*> actions = menu->actions();
    // Its text is translated; the shortcut it shows is not.
    const QString shortcut = '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    // Qt puts the shortcut after a tab in the action's text. With the tab in the pattern the whole
    // shortcut has to match, not just its tail.
    const auto paste = std::find_if(actions.begin(), actions.end(), [&](const QAction* AAction) {
        return AAction->text().endsWith(shortcut);
    });
    ASSERT_NE(paste, actions.end()) << "no Paste in the context menu";
    (*paste)->trigger();
    // Triggering the action from code leaves the menu open.
    menu->close();
}

struct TEditScript {
    const char* Name;
    std::function<void(QLineEdit*)> Steps;
};

// Each starts with the field's whole text selected.
inline const TEditScript EditScripts[] = {
    {"typed over the selected text", [](QLineEdit* e) { QTest::keyClicks(e, "q7Z"); }},
    {"caret keys, Backspace and Delete",
     [](QLineEdit* e) {
         // From q7Zx the caret goes between 7 and Z; the two deletions leave qx, J makes it qJx,
         // and the ends are added last: wqJxV.
         QTest::keyClicks(e, "q7Zx");
         QTest::keyClick(e, Qt::Key_Left);
         QTest::keyClick(e, Qt::Key_Left);
         QTest::keyClick(e, Qt::Key_Backspace);
         QTest::keyClick(e, Qt::Key_Delete);
         QTest::keyClicks(e, "J");
         QTest::keyClick(e, Qt::Key_Home);
         QTest::keyClicks(e, "w");
         QTest::keyClick(e, Qt::Key_End);
         QTest::keyClicks(e, "V");
     }},
    {"a selection made with Shift, typed over",
     [](QLineEdit* e) {
         // The selection covers 7Z, so V gives qVx.
         QTest::keyClicks(e, "q7Zx");
         QTest::keyClick(e, Qt::Key_Home);
         QTest::keyClick(e, Qt::Key_Right);
         QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClicks(e, "V");
     }},
    {"word keys",
     [](QLineEdit* e) {
         // The space makes two words, and Ctrl+Backspace comes with the caret inside the second,
         // before x. The letters typed afterwards mark where each word key left the caret.
         QTest::keyClicks(e, "q7 Zx");
         QTest::keyClick(e, Qt::Key_Left);
         QTest::keyClick(e, Qt::Key_Backspace, Qt::ControlModifier);
         QTest::keyClicks(e, "w");
         QTest::keyClick(e, Qt::Key_Left, Qt::ControlModifier);
         QTest::keyClicks(e, "J");
     }},
    {"undo, which clears it",
     [](QLineEdit* e) {
         // The Z typed after the undo shows in the final text what the undo left.
         QTest::keyClicks(e, "q7");
         QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
         QTest::keyClicks(e, "Z");
     }},
    {"pasted over the selection and at the caret",
     [](QLineEdit* e) {
         // The first paste gives p4st; the second, by the other Paste key and one place from the
         // end, gives p4sp4stt.
         QApplication::clipboard()->setText("p4st");
         QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
         QTest::keyClick(e, Qt::Key_Left);
         QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
     }},
    {"cut, copied and pasted back",
     [](QLineEdit* e) {
         // Known text, so that the last paste tells whether the copy or the cut changed the
         // clipboard.
         QApplication::clipboard()->setText("kept");
         QTest::keyClicks(e, "q7Z");
         QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
         QTest::keyClick(e, Qt::Key_Left);
         QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
         QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
     }},
    {"MaxLength cuts typing and pasting short",
     [](QLineEdit* e) {
         // Five keys meet a limit of four. Backspace then frees one place, so the paste has room
         // for its p alone. The limit stays on the field afterwards.
         e->setMaxLength(4);
         QTest::keyClicks(e, "q7Zx9");
         QTest::keyClick(e, Qt::Key_Backspace);
         QTest::keyClick(e, Qt::Key_Home);
         QApplication::clipboard()->setText("p4st");
         QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
     }},
    {"an input method's commits, replacements and pre-edit",
     [](QLineEdit* e) {
         Preedit(e, ""); // as ibus sends when the field gets the focus: the selection stays
         // The text goes from 가 to 가나, then 가q7 as q7 replaces 나. With the caret before 7, the
         // empty commit deletes it, and Z goes in one place before the caret: 가Zq.
         Commit(e, "가");
         Preedit(e, "나");
         Commit(e, "나");
         Commit(e, "q7", -1, 1);
         QTest::keyClick(e, Qt::Key_Left);
         Commit(e, "", 0, 1);
         Commit(e, "Z", -1, 0);
     }},
    {"pasted from the context menu",
     [](QLineEdit* e) {
         QApplication::clipboard()->setText("m3nu");
         // Drops the selection, so the paste adds to the text instead of replacing it.
         QTest::keyClick(e, Qt::Key_End);
         PasteFromMenu(e);
     }},
    {"dropped at the start", [](QLineEdit* e) { Drop(e, "dr0p"); }},
};

// A test name made of a script's name.
inline std::string ScriptTestName(const char* AName) {
    // GoogleTest wants letters, digits and underscores: "word keys" becomes word_keys. Names that
    // differ only in punctuation would come out the same, and it refuses duplicates within a
    // suite.
    std::string name;
    for (const char* c = AName; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
    return name;
}

} // namespace vcltest
