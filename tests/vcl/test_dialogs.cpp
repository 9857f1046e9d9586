// The dialogs to open and save files and the input queries: what they show (in Korean), what a
// person's answer gives back, and that they are modal over the form they interrupt.
#include "forms_testing.h"
#include "test_forms_support.h"
#include "vcl/controls_p.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::TLoopDeadline;
namespace vt = vcl::testing;

namespace {

// Gives null when the active modal widget is missing or of another kind, such as the QMessageBox
// of the overwrite question. The tests therefore use it both to reach the open dialog and to tell
// whether it is on top again. It has to be called from a posted closure, because Execute returns
// only once the dialog is closed.
QFileDialog* OpenFileDialog() {
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// Presses the dialog's "열기" or "저장" button, as a person does.
void PressAccept(QFileDialog* ADialog) {
    auto* buttons = ADialog->findChild<QDialogButtonBox*>();
    // The button is found by its role, so one helper serves opening and saving and doesn't depend
    // on the translated text.
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            // click() runs the dialog's whole acceptance before it returns; if that asks a
            // question in a loop of its own, this call waits for the answer.
            button->click();
            return;
        }
    ADD_FAILURE() << "no button accepts";
}

// One syllable from U+AC00 to U+D7A3 is enough, so a text that mixes Korean with a Latin shortcut
// letter or a file name still passes.
bool HasHangul(const QString& AText) {
    return std::any_of(AText.begin(), AText.end(),
                       [](QChar C) { return C.unicode() >= 0xAC00 && C.unicode() <= 0xD7A3; });
}

// A folder with a.txt, b.log and c.txt.
struct TFolder {
    // The folder and its files are deleted with this member, so a TFolder must outlive each dialog
    // that looks into it.
    QTemporaryDir Dir;
    TFolder() {
        for (const char* name : {"a.txt", "b.log", "c.txt"}) {
            QFile file(Dir.filePath(QString::fromLatin1(name)));
            // EXPECT and not ASSERT: a fatal assertion returns from its function, which a
            // constructor doesn't allow.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Called without a name, it stands for the folder itself, as SetInitialDir needs it.
    [[nodiscard]] std::string Path(const char* AName = "") const {
        return Dir.filePath(QString::fromLatin1(AName)).toStdString();
    }
};

// What the dialog shows: Qt's own texts in Korean, the filter's choices in Qt's form with the one
// chosen, the title, the folder and the name given.
TEST(FileDialog, ShowsKoreanTextsTheFiltersAndTheFolder) {
    TLoopDeadline deadline;
    TFolder folder;
    TForm form(nullptr);
    form.Show();
    TOpenDialog dialog(&form);
    dialog.SetFilter("텍스트 파일 (*.txt)|*.txt|로그 (*.log;*.old)|*.log;*.old|모든 파일 (*.*)|*.*");
    // Counted from 1: 2 is the log filter, the second pair of description and patterns.
    dialog.SetFilterIndex(2);
    dialog.SetInitialDir(folder.Path());
    dialog.SetFileName("b.log");
    // What the closure sees is copied out here and checked after Execute, when the dialog is no
    // longer open.
    struct TSeen {
        QString Title;
        QStringList Filters;
        QString Chosen;
        QString Folder;
        QStringList Buttons;
        QStringList Labels;
        bool Modal = false;
        QString Typed;
    } seen;
    // Posted before Execute, which blocks: the closure runs inside the dialog's own loop. Its
    // captures by reference hold because the locals live until Execute returns.
    Application->Post([&] {
        QFileDialog* shown = OpenFileDialog();
        // Inside a lambda this leaves only the lambda; the test itself goes on after Execute.
        ASSERT_NE(shown, nullptr);
        seen.Title = shown->windowTitle();
        seen.Filters = shown->nameFilters();
        seen.Chosen = shown->selectedNameFilter();
        seen.Folder = shown->directory().absolutePath();
        for (const QAbstractButton* b : shown->findChild<QDialogButtonBox*>()->buttons())
            seen.Buttons << b->text();
        // Labels without text are left out, since they would fail the Hangul check below.
        for (const QLabel* l : shown->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                seen.Labels << l->text();
        seen.Modal = shown->windowModality() == Qt::ApplicationModal;
        // "fileNameEdit" is the object name within Qt's own widget dialog, so this lookup depends
        // on that dialog being shown and not the platform's.
        seen.Typed = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        shown->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(seen.Title.toStdString(), "열기");
    // Semicolons between patterns become spaces and "*.*" becomes "*": "로그 (*.log;*.old)" with
    // "*.log;*.old" shows as "로그 (*.log *.old)", its patterns written once.
    EXPECT_EQ(seen.Filters, (QStringList{"텍스트 파일 (*.txt)", "로그 (*.log *.old)", "모든 파일 (*)"}));
    EXPECT_EQ(seen.Chosen.toStdString(), "로그 (*.log *.old)");
    EXPECT_EQ(seen.Folder, QDir(QString::fromStdString(folder.Path())).absolutePath());
    EXPECT_EQ(seen.Typed.toStdString(), "b.log");
    EXPECT_TRUE(seen.Modal);
    ASSERT_EQ(seen.Buttons.size(), 2);
    for (const QString& text : seen.Buttons)
        EXPECT_TRUE(HasHangul(text)) << text.toStdString();
    // Without this an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(seen.Labels.isEmpty());
    for (const QString& text : seen.Labels)
        EXPECT_TRUE(HasHangul(text)) << text.toStdString();
    EXPECT_EQ(dialog.FileName(), "b.log"); // cancelled: as it was
    EXPECT_FALSE(deadline.Expired());
}

// The person's choice comes back: the full path, every file with ofAllowMultiSelect, the type
// shown last, and the default extension on a name typed without one.
TEST(FileDialog, GivesBackWhatThePersonChose) {
    TLoopDeadline deadline;
    TFolder folder;
    struct TCase {
        const char* Name;
        bool Save;
        TOpenOptions Options;
        const char* Typed;
        // Qt's list counts from 0 while FilterIndex counts from 1, so the case "several" shows 1
        // and expects 2 back.
        int FilterShown; // from 0
        std::vector<std::string> Files;
        int FilterIndex;
    };
    // Typed is what goes into the name field and Files what must come back, in that order. "new"
    // returns as "new.txt" through the default extension, while "a.txt" keeps its own; two quoted
    // names return as two paths.
    const TCase cases[] = {
        {"one file", false, {}, "c.txt", 0, {"c.txt"}, 1},
        {"several", false, {ofAllowMultiSelect}, R"("a.txt" "b.log")", 1, {"a.txt", "b.log"}, 2},
        {"saved with the default extension", true, {}, "new", 0, {"new.txt"}, 1},
        {"saved over a file without asking", true, {}, "a.txt", 0, {"a.txt"}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both branches end as a pointer to TOpenDialog, so the steps below are the same for
        // opening and saving.
        std::unique_ptr<TOpenDialog> dialog =
            c.Save ? std::make_unique<TSaveDialog>(nullptr) : std::make_unique<TOpenDialog>(nullptr);
        dialog->SetFilter("텍스트 파일|*.txt|모든 파일|*.*");
        dialog->SetDefaultExt("txt");
        // The save cases have no ofOverwritePrompt, so "a.txt" must be accepted at once; a
        // question would hold up PressAccept with nothing posted to answer it.
        dialog->SetOptions(c.Options);
        dialog->SetInitialDir(folder.Path());
        Application->Post([&] {
            QFileDialog* shown = OpenFileDialog();
            ASSERT_NE(shown, nullptr);
            shown->selectNameFilter(shown->nameFilters().value(c.FilterShown));
            shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(c.Typed));
            PressAccept(shown);
        });
        ASSERT_TRUE(dialog->Execute());
        std::vector<std::string> expected;
        for (const std::string& file : c.Files)
            expected.push_back(folder.Path(file.c_str()));
        EXPECT_EQ(dialog->Files()->Lines(), expected);
        // With several files, FileName is the first of them.
        EXPECT_EQ(dialog->FileName(), expected.front());
        EXPECT_EQ(dialog->FilterIndex(), c.FilterIndex);
    }
    EXPECT_FALSE(deadline.Expired());
}

// With ofOverwritePrompt, saving over a file asks first (in Korean); "아니요" keeps the dialog.
TEST(FileDialog, OverwritePromptAsksBeforeSavingOverAFile) {
    TLoopDeadline deadline;
    TFolder folder;
    TSaveDialog dialog(nullptr);
    dialog.SetOptions(TOpenOptions{ofOverwritePrompt});
    dialog.SetInitialDir(folder.Path());
    QString asked;
    bool stillOpen = false;
    // Two closures are nested here. The outer one runs in the file dialog's loop and posts the
    // inner one before it presses the button, because the press doesn't return until the question
    // is answered.
    Application->Post([&] {
        QFileDialog* shown = OpenFileDialog();
        ASSERT_NE(shown, nullptr);
        shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("a.txt"));
        // The question is a box of Qt's own that runs its own loop; the answer is given from there.
        Application->Post([&] {
            // By now the question is the active modal widget, in front of the file dialog.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text();
            box->button(QMessageBox::No)->click();
        });
        PressAccept(shown);
        // Reached only after the "아니요" answer: the file dialog must be the active modal widget
        // again, and the same object as before.
        stillOpen = OpenFileDialog() == shown;
        // The refused overwrite leaves the dialog open, so it's cancelled here to let Execute
        // return.
        shown->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(asked.contains(QStringLiteral("a.txt")));
    EXPECT_TRUE(HasHangul(asked)) << asked.toStdString();
    EXPECT_FALSE(deadline.Expired());
}

// The dialog is made by its class name and set through named properties, then run. The closure
// never closes it: Terminate alone must end Execute, with the answer false.
TEST(FileDialog, ADialogFromADescriptionAndAQuitRequestWhileOpen) {
    TLoopDeadline deadline;
    TComponent owner(nullptr);
    TComponent* made = FindClass("TSaveDialog")->Create(&owner);
    // A set property travels as an integer holding the set's bits.
    SetPropValue(made, "Options", TValue(static_cast<std::int64_t>(TOpenOptions{ofOverwritePrompt}.Bits())));
    SetPropValue(made, "Title", TValue(std::string("보고서 저장")));
    auto* dialog = static_cast<TSaveDialog*>(made);
    EXPECT_TRUE(dialog->Options().Contains(ofOverwritePrompt));
    QString title;
    Application->Post([&] {
        title = OpenFileDialog()->windowTitle();
        Application->Terminate();
    });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(title.toStdString(), "보고서 저장");
    EXPECT_FALSE(deadline.Expired());
}

// The dialog is kept above the form it interrupts, which may go while it is open: the dialog is
// not its child.
TEST(FileDialog, TheFormItInterruptsMayGoWhileItIsOpen) {
    TLoopDeadline deadline;
    auto* form = new TForm(nullptr);
    form->SetBounds(20, 30, 600, 450);
    form->Show();
    // The dialog below gets no owner, so being the active form is what marks this one as the form
    // interrupted.
    ASSERT_TRUE(form->Active());
    QWindow* window = detail::TControlAccess::Peer(form)->windowHandle();
    bool aboveForm = false;
    Application->Post([&] {
        QFileDialog* shown = OpenFileDialog();
        ASSERT_NE(shown, nullptr);
        // Compared before the form is deleted, since its window goes with it.
        aboveForm = shown->windowHandle()->transientParent() == window;
        delete form;
        shown->reject();
    });
    TOpenDialog dialog(nullptr);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(aboveForm);
    EXPECT_FALSE(deadline.Expired());
}

// The form that owns the dialog goes while the dialog is open (a view closed at a termination
// signal): Execute answers no, and nothing of the dialog is touched any more, its OnClose neither.
TEST(FileDialog, ItsOwnerMayGoWhileItIsOpen) {
    TLoopDeadline deadline;
    struct TClosed : TObject {
        bool Ran = false;
        void Close(TObject* /*Sender*/) { Ran = true; }
    } closed;
    auto* form = new TForm(nullptr);
    form->Show();
    // Owned by the form, so deleting the form deletes this dialog too; the pointer must not be
    // used after Execute returns.
    auto* dialog = new TOpenDialog(form);
    dialog->OnClose = TNotifyEvent::Bind<&TClosed::Close>(&closed);
    Application->Post([&] {
        QFileDialog* shown = OpenFileDialog();
        ASSERT_NE(shown, nullptr);
        // This destroys the TOpenDialog while its Execute is still running further up the stack.
        delete form;
        // The Qt dialog outlives its TOpenDialog here and is still to be closed, which is what
        // lets Execute return.
        shown->reject();
    });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_FALSE(closed.Ran);
    EXPECT_FALSE(deadline.Expired());
}

// --- Input queries ------------------------------------------------------------------------------

TEST(InputQuery, AsksForOneLineAndGivesItBackOnlyWithOk) {
    TLoopDeadline deadline;
    TForm main(nullptr);
    main.SetBounds(100, 100, 500, 400);
    main.Show();
    Application->ProcessMessages();
    // Goes in as the text first shown and comes back changed only when the query is accepted.
    std::string value = "홍길동";
    struct TSeen {
        std::string Caption;
        std::string Field;
        std::string Selected;
        std::vector<std::string> Buttons;
        std::string FieldName;
    } seen;
    Application->Post([&] {
        TCustomForm* query = vt::ModalForm();
        ASSERT_NE(query, nullptr);
        seen.Caption = query->Caption();
        // The edit must have the focus as soon as the query opens, or the keys typed below would
        // go elsewhere.
        auto* edit = dyn_cast<TEdit>(vt::FocusedControl());
        ASSERT_NE(edit, nullptr);
        seen.Field = edit->Text();
        // The selection is read from the Qt line edit beneath the control.
        seen.Selected =
            qobject_cast<QLineEdit*>(detail::TControlAccess::Peer(edit))->selectedText().toStdString();
        seen.FieldName = vt::PeerAccessibleName(edit);
        // Controls that aren't buttons are skipped; the captions keep the order of the controls,
        // which the check below relies on.
        for (int i = 0; i < query->ControlCount(); ++i)
            if (auto* button = dyn_cast<TButton>(query->Controls(i)))
                seen.Buttons.push_back(button->Caption());
        vt::TypeText("김철수");
        vt::PressKey(VK_RETURN);
    });
    EXPECT_TRUE(InputQuery("거래처", "거래처 이름:", value));
    EXPECT_EQ(value, "김철수");
    EXPECT_EQ(seen.Caption, "거래처");
    EXPECT_EQ(seen.Field, "홍길동");
    EXPECT_EQ(seen.Selected, "홍길동"); // typing replaces it
    EXPECT_EQ(seen.FieldName, "거래처 이름:");
    EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"확인", "취소"}));
    EXPECT_TRUE(main.Active()); // back where it was

    // The typed "x" is dropped with Escape, so value keeps the name accepted before.
    Application->Post([] {
        vt::TypeText("x");
        vt::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(InputQuery("거래처", "거래처 이름:", value));
    EXPECT_EQ(value, "김철수");

    // InputBox has no yes or no to return: Escape gives back the default text, Return the typed
    // one.
    Application->Post([] { vt::PressKey(VK_ESCAPE); });
    EXPECT_EQ(InputBox("거래처", "이름:", "기본값"), "기본값");
    Application->Post([] {
        vt::TypeText("새 값");
        vt::PressKey(VK_RETURN);
    });
    EXPECT_EQ(InputBox("거래처", "이름:", "기본값"), "새 값");
    EXPECT_FALSE(deadline.Expired());
}

} // namespace
