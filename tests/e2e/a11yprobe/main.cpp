// A raw-Qt program for the accessibility helpers' own test (test_a11y_probe.py): no part of
// appshell is in it, so a failure here is the helpers' or the desktop's.
//
// Main window "접근성 창": menu bar "기본메뉴" (열기 → the login dialog, 끝내기 → exit 4) and
// "작업폼메뉴" (보기 prints "view", 잠김 disabled); a tool bar with "열기" (the login dialog) and
// "잠김" (disabled). The modal dialog "로그인" has the fields "사용자id" and "암호" (password),
// named by their labels, and the buttons "확인" (prints "login=<id>/<password length>", exits 5)
// and "취소" (prints "cancelled", closes the dialog).
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void RunLogin(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("로그인"));
    auto* grid = new QGridLayout; // owned by the dialog's layout below
    auto* user_label = new QLabel(QStringLiteral("사용자id"));
    auto* user = new QLineEdit;
    user_label->setBuddy(user);
    auto* password_label = new QLabel(QStringLiteral("암호"));
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    password_label->setBuddy(password);
    grid->addWidget(user_label, 0, 0);
    grid->addWidget(user, 0, 1);
    grid->addWidget(password_label, 1, 0);
    grid->addWidget(password, 1, 1);
    auto* ok = new QPushButton(QStringLiteral("확인"));
    auto* cancel = new QPushButton(QStringLiteral("취소"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(grid);
    column->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        Say(QStringLiteral("login=%1/%2").arg(user->text()).arg(password->text().size()));
        QApplication::exit(5);
        dialog.reject();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] {
        Say(QStringLiteral("cancelled"));
        dialog.reject();
    });
    dialog.resize(360, 140);
    user->setFocus();
    dialog.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setCursorFlashTime(0);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("접근성 창"));

    QMenu* basic = window.menuBar()->addMenu(QStringLiteral("기본메뉴"));
    QAction* open = basic->addAction(QStringLiteral("열기"));
    QAction* quit = basic->addAction(QStringLiteral("끝내기"));
    QMenu* work = window.menuBar()->addMenu(QStringLiteral("작업폼메뉴"));
    QAction* view = work->addAction(QStringLiteral("보기"));
    QAction* locked = work->addAction(QStringLiteral("잠김"));
    locked->setEnabled(false);

    QToolBar* tools = window.addToolBar(QStringLiteral("도구"));
    tools->setMovable(false);
    tools->addAction(open);
    tools->addAction(locked);

    QObject::connect(open, &QAction::triggered, &window, [&window] {
        Say(QStringLiteral("login shown"));
        RunLogin(&window);
    });
    QObject::connect(quit, &QAction::triggered, &window, [] { QApplication::exit(4); });
    QObject::connect(view, &QAction::triggered, &window, [] { Say(QStringLiteral("view")); });

    auto* central = new QLabel(QStringLiteral("본문")); // owned by the window
    central->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(central);
    window.resize(480, 300);
    window.show();
    Say(QStringLiteral("shown"));
    return QApplication::exec();
}
