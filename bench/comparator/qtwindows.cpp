/*
 * Builds a login dialog and a main window with a picture menu bar, a tool row and three work views
 * at fixed pixel places. Small helpers create the child widgets, and the Qt parent of each owns
 * it. A command index travels from a shared action to either a modal dialog on the stack or a
 * normal view in the client area. At most one normal view is open: opening one first deletes the
 * one before, its menus and its hold on the launching command. The application object must exist
 * before anything here is called, since fonts, pixmaps and widgets need it.
 */
#include "qtwindows.h"

#include "app/appicon.h"
#include "auth/credential_check.h"
#include "auth/login_attempts.h"
#include "qtpictures.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionMenuItem>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace qtcmp {

namespace {

// CustomizeWindowHint switches off the default decorations, so the title bar has just what is
// listed here: no minimise, maximise or help button.
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Menu bar items show their picture and then their caption (Qt's styles draw one or the other).
class TMenuBarStyle final : public QProxyStyle {
public:
    // Pixels between picture and caption. Sizing and drawing both use it; if they differed, the
    // caption would no longer fit its item.
    static constexpr int Gap = 4;

    // For an item with a picture Qt measures the picture alone, so the gap and the caption are
    // added before the base style puts its margins around them. A 16x16 picture with a 48x14
    // caption asks for 16 + 4 + 48 = 68 by 16. Items lacking a picture or a caption keep Qt's own
    // size.
    QSize sizeFromContents(ContentsType AType, const QStyleOption* AOption, const QSize& ASize,
                           const QWidget* AWidget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(AOption);
        if (AType != CT_MenuBarItem || item == nullptr || item->icon.isNull() || item->text.isEmpty())
            return QProxyStyle::sizeFromContents(AType, AOption, ASize, AWidget);
        const QSize text = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
        return QProxyStyle::sizeFromContents(
            AType, AOption,
            QSize(ASize.width() + Gap + text.width(), std::max(ASize.height(), text.height())), AWidget);
    }

    void drawControl(ControlElement AElement, const QStyleOption* AOption, QPainter* APainter,
                     const QWidget* AWidget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(AOption);
        // An item reached by keyboard is selected but not pressed. It is drawn again as pressed,
        // so that it lights up like an open one. The copy has State_Sunken set, which makes this
        // test fail the second time and ends the recursion after one step.
        if (AElement == CE_MenuBarItem && item != nullptr && (item->state & State_Selected) != 0 &&
            (item->state & State_Sunken) == 0 && AWidget != nullptr && AWidget->hasFocus()) {
            QStyleOptionMenuItem lit = *item;
            lit.state |= State_Sunken;
            drawControl(AElement, &lit, APainter, AWidget);
            return;
        }
        if (AElement != CE_MenuBarItem || item == nullptr || item->icon.isNull() || item->text.isEmpty()) {
            QProxyStyle::drawControl(AElement, AOption, APainter, AWidget);
            return;
        }
        // With picture and caption taken out, the base style paints just the item's background;
        // both are then drawn on top of it.
        QStyleOptionMenuItem plain = *item;
        plain.icon = QIcon();
        plain.text.clear();
        QProxyStyle::drawControl(AElement, &plain, APainter, AWidget);
        const bool enabled = (item->state & State_Enabled) != 0;
        const bool active = (item->state & State_Selected) != 0 && (item->state & State_Sunken) != 0;
        const int side = pixelMetric(PM_SmallIconSize, item, AWidget);
        const QPixmap pixmap = item->icon.pixmap(QSize(side, side), APainter->device()->devicePixelRatio(),
                                                 enabled ? QIcon::Normal : QIcon::Disabled);
        // Takes one pixel from the top and three from the bottom, which lifts the contents by one:
        // in an item 24 high the middle moves from 12 to 11.
        const QRect area = item->rect.adjusted(0, 1, 0, -3);
        const int textWidth = item->fontMetrics.size(Qt::TextShowMnemonic, item->text).width();
        // Centres picture, gap and caption as one group. In an item 90 wide with a 16 pixel
        // picture and a 40 pixel caption, (90 - 16 - 4 - 40) / 2 = 15: the picture starts at 15
        // and the caption at 35.
        const int left = area.left() + (area.width() - side - Gap - textWidth) / 2;
        drawItemPixmap(APainter, QRect(left, area.top(), side, area.height()), Qt::AlignCenter, pixmap);
        int flags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        // The '&' is still read as a mnemonic mark and not printed; just its underline is left out
        // when the style does not want it.
        if (styleHint(SH_UnderlineShortcut, item, AWidget) == 0)
            flags |= Qt::TextHideMnemonic;
        drawItemText(APainter, QRect(left + side + Gap, area.top(), textWidth, area.height()), flags,
                     item->palette, enabled, item->text,
                     active && enabled ? QPalette::HighlightedText : QPalette::ButtonText);
    }
};

// A list that shows the focus with no row selected (a dotted frame where the first row is) and
// keeps no current row then, so that the first Down selects the first row.
class TFocusFrameList final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The base class makes a row current when focus arrives and none was. That row is dropped
    // again unless something is selected; NoUpdate leaves the selection itself as it is.
    void focusInEvent(QFocusEvent* AEvent) override {
        QListWidget::focusInEvent(AEvent);
        if (selectionModel()->selectedRows().isEmpty() && currentIndex().isValid())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    void paintEvent(QPaintEvent* AEvent) override {
        QListWidget::paintEvent(AEvent);
        if (!hasFocus() || currentIndex().isValid())
            return;
        // An empty list has no row to measure, so the frame takes the height of a text line plus
        // 2.
        const int row = count() > 0 ? std::max(sizeHintForRow(0), 1) : fontMetrics().height() + 2;
        QPainter painter(viewport());
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // hence the -1; without it they would be clipped.
        painter.drawRect(QRect(0, 0, viewport()->width(), row).adjusted(0, 0, -1, -1));
    }
};

// A field whose text is selected when the focus comes to it from elsewhere (Tab, an accelerator,
// the program, the window's first activation), so that typing replaces it; a click places the
// caret.
class TAutoSelectEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base class runs first, because it may change the selection itself. A mouse click falls
    // to the default case and is not selected, but still counts as having had the focus.
    void focusInEvent(QFocusEvent* AEvent) override {
        QLineEdit::focusInEvent(AEvent);
        bool select = false;
        switch (AEvent->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            select = true;
            break;
        // Coming back to the window later keeps the caret and selection the user left; just a
        // field that never had the focus is selected.
        case Qt::ActiveWindowFocusReason:
            select = !FHadFocus;
            break;
        default:
            break;
        }
        FHadFocus = true;
        // Nothing is done when the whole text is already selected, nor for an empty field, where
        // both strings are empty.
        if (select && selectedText() != text())
            selectAll();
    }

private:
    // Set at the first focus of whatever kind and not reset.
    bool FHadFocus = false;
};

QLineEdit* AddEdit(QWidget* AParent, int AX, int AY, const char* AText) {
    auto* edit = new TAutoSelectEdit(QString::fromUtf8(AText), AParent);
    edit->setGeometry(AX, AY, 121, 21);
    return edit;
}

QPushButton* AddButton(QWidget* AParent, int AX, int AY, const char* ACaption) {
    auto* button = new QPushButton(QString::fromUtf8(ACaption), AParent);
    // Push buttons in a dialog are auto-default, so Enter would go to whichever has the focus or
    // comes first. Switched off, the dialog's default stays with the button given
    // setDefault(true).
    button->setAutoDefault(false);
    button->setGeometry(AX, AY, 75, 25);
    return button;
}

// A raised panel with its caption in the middle.
QLabel* AddPanel(QWidget* AParent, int AX, int AY, int AWidth, int AHeight) {
    auto* panel = new QLabel(QStringLiteral("Panel1"), AParent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->setGeometry(AX, AY, AWidth, AHeight);
    return panel;
}

// The label sizes itself to its text, top-left aligned at its designed place.
QLabel* AddLabel(QWidget* AParent, int AX, int AY, const char* ACaption) {
    auto* label = new QLabel(QString::fromUtf8(ACaption), AParent);
    // Keeps Qt from guessing at rich text in a caption.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->move(AX, AY);
    // Measures with the font in force now, so the parent's font must be set before its labels are
    // added.
    label->adjustSize();
    return label;
}

// The bytes are overwritten before clear(), which sets the size to 0 and would leave nothing to
// count them by. explicit_bzero is used because the compiler may not drop it as a dead store.
void Wipe(std::string& ASecret) {
    if (!ASecret.empty())
        explicit_bzero(ASecret.data(), ASecret.size());
    ASecret.clear();
}

} // namespace

QFont DesignFont() {
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setStyleHint(QFont::SansSerif);
    // 8 * 96 / 72 is 10.67, rounded to 11. A size in pixels does not follow the screen's DPI, so
    // the text keeps fitting the fixed widget sizes.
    font.setPixelSize(11);
    return font;
}

void ApplyProgramIdentity() {
    const QString id = QStringLiteral(APPSHELL_APP_ID);
    QGuiApplication::setDesktopFileName(id);
    QIcon builtIn;
    for (const std::span<const unsigned char> picture : appshell::AppIconPictures()) {
        QPixmap pixmap;
        // A picture that does not decode is skipped; the others still make up the fallback icon.
        if (pixmap.loadFromData(picture.data(), static_cast<uint>(picture.size()), "PNG"))
            builtIn.addPixmap(pixmap);
    }
    QGuiApplication::setWindowIcon(QIcon::fromTheme(id, builtIn));
}

// "/opt/demo/SAMPLE.Bin.exe" loses its folder, is cut to "SAMPLE" and becomes "Sample". The first
// character keeps its case, and a name that starts with '.' gives an empty title.
QString TitleFromExeName(const QString& AExeName) {
    QString name = QFileInfo(AExeName).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

// --- Login ----------------------------------------------------------------------------------------

TLoginDialog::TLoginDialog() : QDialog(nullptr, DialogFlags) {
    setWindowTitle(QStringLiteral("frmLogin"));
    // Set before the children are made: they inherit it, and the labels take their size from it.
    setFont(DesignFont());
    setFixedSize(326, 257);
    move(377, 243);

    // The labels take no focus; the rest is created in tab order.
    QLabel* userIdLabel = AddLabel(this, 48, 38, "사용자id");
    QLabel* passwordLabel = AddLabel(this, 53, 93, "암호");
    FUserId = AddEdit(this, 97, 35, "Edit1");
    FPassword = AddEdit(this, 96, 88, "Edit2");
    FPassword->setEchoMode(QLineEdit::Password);
    QPushButton* ok = AddButton(this, 64, 152, "확인");
    // Enter in either field clicks this button and so runs Confirm.
    ok->setDefault(true);
    QPushButton* cancel = AddButton(this, 168, 152, "취소");
    userIdLabel->setBuddy(FUserId);
    passwordLabel->setBuddy(FPassword);

    connect(ok, &QPushButton::clicked, this, &TLoginDialog::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where TCredentialCheck is a complete type; the header just declares it, and the
// unique_ptr could not delete it there.
TLoginDialog::~TLoginDialog() = default;

// QDialog would reject on Escape, which ends the program at login. Other keys, Enter among them,
// go on to the base class; 취소 and the title bar's close button still reject.
void TLoginDialog::keyPressEvent(QKeyEvent* AEvent) {
    // No button is the cancel button: Escape does nothing.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        AEvent->accept();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

// Runs one login attempt: accepts the dialog, or counts the rejection, shows the reason and either
// lets the user try again or gives up.
void TLoginDialog::Confirm() {
    namespace auth = appshell::auth;
    auth::TCheckResult result;
    {
        std::string userId = FUserId->text().toStdString();
        std::string password = FPassword->text().toStdString();
        try {
            // If making the check throws, FCheck stays empty and the next confirmation tries
            // again.
            if (!FCheck)
                FCheck = auth::MakeCredentialCheck();
            result = FCheck->Check(userId, password);
        } catch (const std::exception& e) {
            // A failure to make or run the check is treated as a rejection: it shows its own
            // message and uses up an attempt.
            result = auth::TCheckResult::Reject(e.what());
        }
        // Placed after the catch, so that it also runs when the check threw a std::exception.
        Wipe(password);
    }
    if (result.Accepted) {
        accept();
        return;
    }
    ++FRejections;
    // The rejection just counted is included: with a limit of 3, the third one closes the dialog.
    const bool last = FRejections >= auth::TLoginAttempts::Limit;
    // Emptied before the message box, which blocks until it is dismissed. The user id stays for
    // the next try.
    FPassword->clear();
    QMessageBox::critical(this, windowTitle(),
                          QString::fromStdString(last ? std::string(auth::AttemptLimitText) : result.Reason));
    if (last) {
        reject();
        return;
    }
    FPassword->setFocus();
}

// --- Main window ----------------------------------------------------------------------------------

TMainWindow::TMainWindow(QString ATitle) : FTitle(std::move(ATitle)) {
    setWindowTitle(QStringLiteral("frmMain"));
    setFont(DesignFont());
    setAutoFillBackground(true);
    move(264, 156);
    // A hidden widget gets its resize event when it is shown, so LayoutInside does not run from
    // here while the bar, tool row and client area are still unset.
    resize(870, 637);

    for (int i = 0; i < QtPictureCount; ++i) {
        // The image borrows the table's pixels without copying; the pixmap made from it has its
        // own, so the image can go after each pass. QtPictureCount must not exceed the five
        // entries of FIcons.
        const QImage image(reinterpret_cast<const uchar*>(QtPictures[i]), QtPictureSize, QtPictureSize,
                           QImage::Format_ARGB32);
        FIcons[i] = QIcon(QPixmap::fromImage(image));
    }

    FBar = new QMenuBar(this);
    FBar->setNativeMenuBar(false);
    // setStyle does not take ownership and the style must outlive the bar, so one instance is made
    // with the first window and kept.
    static QStyle* barStyle = new TMenuBarStyle(); // NOLINT(cppcoreguidelines-owning-memory): for all bars
    FBar->setStyle(barStyle);
    QMenu* basic = FBar->addMenu(FIcons[0], QStringLiteral("기본메뉴"));
    basic->setToolTipsVisible(true);
    QAction* closeView = basic->addAction(QStringLiteral("현재작업닫기"));
    // This menu belongs to the window, not to the view, so the view and its menus can be deleted
    // while the action is being handled.
    connect(closeView, &QAction::triggered, this, &TMainWindow::CloseActiveView);
    QMenu* work = FBar->addMenu(FIcons[2], QStringLiteral("작업폼메뉴"));
    work->setToolTipsVisible(true);

    FClient = new QWidget(this);
    FToolRow = new QWidget(this);

    struct TCommand {
        const char* Caption;
        int Image;
    };
    // The position here is the index that Command, OpenNormalView and OpenModalView take; Image
    // picks from FIcons.
    static const TCommand commands[] = {{"일반 작업폼 1", 0}, {"모달 작업폼", 1}, {"일반 작업폼", 2}};
    std::vector<QToolButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        const QString caption = QString::fromUtf8(commands[i].Caption);
        // One action serves both the menu item and the tool button, so disabling it greys out
        // both.
        auto* command = new QAction(FIcons[commands[i].Image], caption, this);
        command->setToolTip(caption);
        command->setStatusTip(caption);
        connect(command, &QAction::triggered, this, [this, i] {
            if (i == 1)
                OpenModalView(i);
            else
                OpenNormalView(i);
        });
        FCommands.push_back(command);
        work->addAction(command);

        auto* button = new QToolButton(FToolRow);
        button->setDefaultAction(command);
        // A click on the tool row leaves the focus in the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(QtPictureSize, QtPictureSize));
        buttons.push_back(button);
    }
    // With captions under the pictures every button is as wide as the widest caption needs, the
    // designed 65 pixels at least.
    int buttonWidth = 65;
    // Measured after icon size, style and action are set, since the size hint depends on them.
    // Hints of 58, 72 and 65 give 72 for each button: they start at 0, 72 and 144, and the
    // separator at 216.
    for (QToolButton* button : buttons)
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    int x = 0;
    for (QToolButton* button : buttons) {
        button->setGeometry(x, 0, buttonWidth, 36);
        x += buttonWidth;
    }
    auto* separator = new QFrame(FToolRow);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(x, 0, 8, 36);

    LayoutInside();
}

TMainWindow::~TMainWindow() {
    // Done while the menu bar and the commands still exist. After a normal close the view is
    // already gone and this does nothing.
    CloseActiveView();
}

void TMainWindow::LayoutInside() {
    // The bar's height can depend on the width it gets; when it reports none, its size hint is
    // used.
    const int bar = FBar->heightForWidth(std::max(width(), 1));
    const int barHeight = bar > 0 ? bar : FBar->sizeHint().height();
    FBar->setGeometry(0, 0, width(), barHeight);
    FToolRow->setGeometry(0, barHeight, width(), 36);
    // With a bar 24 high in a window of 870x637 the tool row starts at 24 and the client area at
    // 60, with 637 - 24 - 36 = 577 left. A window lower than its bars gives a client height of 0,
    // not a negative one.
    FClient->setGeometry(0, barHeight + 36, width(), std::max(height() - barHeight - 36, 0));
    if (FActiveView)
        FActiveView->setGeometry(FClient->rect());
}

void TMainWindow::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    LayoutInside();
}

void TMainWindow::closeEvent(QCloseEvent* AEvent) {
    CloseActiveView();
    AEvent->accept();
}

// Index 0 opens TSub1View and any other index TSub3View; the modal command's index 1 does not
// belong here.
void TMainWindow::OpenNormalView(int AIndex) {
    CloseActiveView();
    QAction* command = FCommands[static_cast<std::size_t>(AIndex)];
    QWidget* focus = nullptr;
    if (AIndex == 0) {
        auto* view = new TSub1View(FClient);
        // The bar lists these menus but does not own them.
        for (QMenu* menu : view->Menus())
            FBar->addMenu(menu);
        focus = view->FirstField();
        FActiveView = view;
    } else {
        auto* view = new TSub3View(FClient);
        focus = view->FirstField();
        FActiveView = view;
    }
    FLaunchCommand = command;
    // The command stays disabled while its view is open; CloseActiveView enables it again.
    command->setEnabled(false);
    // With the title "Sample", command 2 gives "Sample-일반 작업폼".
    setWindowTitle(FTitle + QLatin1Char('-') + command->text());
    FActiveView->setGeometry(FClient->rect());
    // A child added to a window already on screen stays hidden until shown, and it can take the
    // focus only then. The reason given next makes a TAutoSelectEdit select its text.
    FActiveView->show();
    focus->setFocus(Qt::OtherFocusReason);
}

void TMainWindow::CloseActiveView() {
    // The view's menus are its children: deleting it takes them out of the menu bar.
    delete FActiveView.data();
    if (FLaunchCommand)
        FLaunchCommand->setEnabled(true);
    FLaunchCommand = nullptr;
}

// Blocks until the dialog closes and ignores its result; an open normal view stays as it is.
void TMainWindow::OpenModalView(int AIndex) {
    TSub2Dialog dialog;
    dialog.setWindowTitle(FCommands[static_cast<std::size_t>(AIndex)]->text());
    const QRect outer = frameGeometry();
    // The dialog has no parent to be centred on, so its place is worked out here; its fixed size
    // is known before it is shown. For a frame at 264 that is 870 wide, 264 + (870 - 455) / 2 =
    // 471.
    dialog.move(outer.left() + (outer.width() - dialog.width()) / 2,
                outer.top() + (outer.height() - dialog.height()) / 2);
    (void)dialog.exec();
}

// --- Views ----------------------------------------------------------------------------------------

TSub1View::TSub1View(QWidget* AParent) : QWidget(AParent) {
    auto* xxxxx = new QMenu(QStringLiteral("xxxxx"), this);
    xxxxx->setToolTipsVisible(true);
    xxxxx->addAction(QStringLiteral("sdsdfs"));
    xxxxx->addAction(QStringLiteral("sdfdf"));
    auto* dfefef = new QMenu(QStringLiteral("dfefef"), this);
    dfefef->setToolTipsVisible(true);
    dfefef->addAction(QStringLiteral("fefef"));
    // Their order here is their order in the menu bar.
    FMenus = {xxxxx, dfefef};

    // The width 862 holds until the first resizeEvent, which fits the panel to the view.
    FPanel = AddPanel(this, 0, 0, 862, 41);
    // Creation order is tab order: down the left column, then Edit6 on the right.
    FFirst = AddEdit(this, 8, 56, "Edit1");
    AddEdit(this, 8, 88, "Edit2");
    AddEdit(this, 8, 120, "Edit3");
    AddEdit(this, 8, 152, "Edit4");
    AddEdit(this, 8, 184, "Edit5");
    AddEdit(this, 144, 56, "Edit6");
}

void TSub1View::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    FPanel->setGeometry(0, 0, width(), 41); // along the top, across the width
}

TSub3View::TSub3View(QWidget* AParent) : QWidget(AParent) {
    AddPanel(this, 40, 48, 249, 233);

    auto* box = new QGroupBox(QStringLiteral("RadioGroup1"), this);
    box->setGeometry(336, 40, 209, 217);
    auto* group = new QButtonGroup(box);
    static const char* const items[] = {"aaa", "bbb", "cccc", "dddd", "efefe", "eeeee"};
    // One column; the rows share the height below the caption.
    const int count = 6;
    // With text 13 high, room is 217 - 13 - 5 = 199, a row gets 199 / 6 = 33, and half of the
    // remaining 1 rounds to 0. The rows start at 14 and end at 212, inside the 217 of the box.
    const int textHeight = QFontMetrics(font()).height();
    const int room = box->height() - textHeight - 5;
    const int rowHeight = room / count;
    const int top = textHeight + 1 + (room % count) / 2;
    FFirst = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(items[i]), box);
        radio->setGeometry(8, top + i * rowHeight, box->width() - 10, rowHeight);
        // The ids 0 to 5 follow the order of the captions. No button starts checked.
        group->addButton(radio, i);
        if (FFirst == nullptr)
            FFirst = radio;
    }
}

TSub2Dialog::TSub2Dialog() : QDialog(nullptr, DialogFlags) {
    setFont(DesignFont());
    setFixedSize(455, 379);

    AddPanel(this, 88, 104, 185, 41);
    AddEdit(this, 80, 192, "Edit1");
    AddButton(this, 136, 32, "Button1");
    // Has no items, so with the focus it shows the frame sized for an empty list.
    auto* list = new TFocusFrameList(this);
    list->setGeometry(248, 160, 121, 97);
    QPushButton* ok = AddButton(this, 240, 312, "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(this, 336, 312, "Cancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSub2Dialog::keyPressEvent(QKeyEvent* AEvent) {
    // "Cancel" is not bound to Escape.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        // Accepting the event ends it here; passed on, QDialog would reject.
        AEvent->accept();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

} // namespace qtcmp
