// The raw-Qt comparator of the sample program: the login dialog (left out with --no-login), then
// the main window, until it is closed.
#include "qtwindows.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

int main(int argc, char** argv) {
    bool login = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-login") == 0)
            login = false;

    // The menu bar stays inside its window, also where a desktop offers a global menu.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    qtcmp::ApplyProgramIdentity();
    // Qt's own texts in Korean, as the rest of the program.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    const QString title = qtcmp::TitleFromExeName(QString::fromLocal8Bit(argv[0]));

    if (login) {
        qtcmp::TLoginDialog dialog;
        if (dialog.exec() != QDialog::Accepted)
            return 0;
    }
    qtcmp::TMainWindow window(title);
    window.show();
    // Asks for the keyboard focus, as a window manager would give a new main window.
    window.raise();
    window.activateWindow();
    return app.exec();
}
