// The sample program's windows written straight against Qt Widgets: the login dialog, the main
// window with its menu, tool bar and pictures, and the three work views. Same sizes, positions,
// captions, fonts and pictures as appshell's; no class registry, no descriptions, no action links.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QMenuBar;

namespace appshell::auth {
class TCredentialCheck;
}

namespace qtcmp {

// The designed font (8 points at 96 pixels per inch: 11 pixels) in the desktop's sans family.
QFont DesignFont();

// The program's desktop entry and window icon: the icon theme's by the application id, else the
// program's own pictures.
void ApplyProgramIdentity();

// The program's title from its file name: no folder, cut before the first '.', the characters
// after the first in lower case.
QString TitleFromExeName(const QString& AExeName);

// The user id and password dialog; accepted only after the credential check accepted.
class TLoginDialog final : public QDialog {
public:
    TLoginDialog();
    ~TLoginDialog() override;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void Confirm();

    QLineEdit* FUserId;
    QLineEdit* FPassword;
    std::unique_ptr<appshell::auth::TCredentialCheck> FCheck; // made at the first confirmation
    int FRejections = 0;
};

// The main window: menu bar, tool bar row, and the client area that holds the open normal view.
class TMainWindow final : public QWidget {
public:
    explicit TMainWindow(QString ATitle);
    ~TMainWindow() override;

    // The commands in registry order: 0 "일반 작업폼 1", 1 "모달 작업폼", 2 "일반 작업폼".
    [[nodiscard]] QAction* Command(int AIndex) const { return FCommands[static_cast<std::size_t>(AIndex)]; }
    // Opens the normal view of command 0 or 2 (the one open before is closed first).
    void OpenNormalView(int AIndex);
    // Closes the open normal view, if any.
    void CloseActiveView();
    [[nodiscard]] QWidget* ActiveView() const { return FActiveView; }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void OpenModalView(int AIndex);
    void LayoutInside();

    QString FTitle;
    QIcon FIcons[5];
    QMenuBar* FBar;
    QWidget* FToolRow;
    QWidget* FClient;
    std::vector<QAction*> FCommands;
    QPointer<QWidget> FActiveView;
    QPointer<QAction> FLaunchCommand;
};

// The work views. The two normal ones fill the main window's client area; frmSub1 brings the menus
// that go into the main window's menu bar while it is open.
class TSub1View final : public QWidget {
public:
    explicit TSub1View(QWidget* AParent);
    [[nodiscard]] const std::vector<QMenu*>& Menus() const { return FMenus; }
    QWidget* FirstField() const { return FFirst; }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    QWidget* FPanel;
    QWidget* FFirst;
    std::vector<QMenu*> FMenus; // children of the view: they go with it
};

class TSub3View final : public QWidget {
public:
    explicit TSub3View(QWidget* AParent);
    QWidget* FirstField() const { return FFirst; }

private:
    QWidget* FFirst;
};

class TSub2Dialog final : public QDialog {
public:
    TSub2Dialog();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
};

} // namespace qtcmp
