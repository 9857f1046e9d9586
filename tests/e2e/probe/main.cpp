// A raw-Qt window for the whole-program test harness's own test (test_harness.py): it has
// no part of appshell in it, so a failure here is the harness's or the desktop's, not ours.
//
// The window is titled "한글 창" and holds a line edit and a button at fixed client positions
// (the test clicks there). Clicking the button prints the line edit's text and exits with 3;
// a close request from the window manager exits with 0 after printing "closed".
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

namespace {

class ProbeWindow : public QWidget {
public:
    ProbeWindow() {
        setWindowTitle(QStringLiteral("한글 창"));
        setFixedSize(400, 160);
        edit_ = new QLineEdit(this); // owned by this window (Qt parent)
        edit_->setObjectName(QStringLiteral("edit"));
        edit_->setGeometry(20, 20, 360, 32);
        auto* button = new QPushButton(QStringLiteral("끝내기"), this);
        button->setGeometry(20, 80, 160, 48);
        connect(button, &QPushButton::clicked, this, [this] {
            std::printf("text=%s\n", edit_->text().toUtf8().constData());
            std::fflush(stdout);
            QApplication::exit(3);
        });
        edit_->setFocus();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        std::printf("closed\n");
        std::fflush(stdout);
        event->accept();
    }

private:
    QLineEdit* edit_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A steady text cursor: the test compares grabs taken at different moments.
    QApplication::setCursorFlashTime(0);
    ProbeWindow window;
    window.show();
    std::printf("shown\n");
    std::fflush(stdout);
    return QApplication::exec();
}
