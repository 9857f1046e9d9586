#include "vcl/forms.h"
#include "vcl/forms_p.h"
#include "vcl/qtbridge_p.h"
#include "vcl/session_p.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>

namespace vcl::detail {

namespace {

constexpr std::array<int, 3> EndSignals{SIGTERM, SIGHUP, SIGINT};

// The signal handler's only way into the program: a byte down this pipe, which the message loop
// reads. Set before the handlers are installed, closed after they are removed. The kernel may run
// the handler on any thread (one of Qt's), so what it shares with the main thread is atomic
// (lock-free, and so usable in a signal handler).
std::array<std::atomic<int>, 2> gPipe{-1, -1};
// A signal was taken and its close procedure has not ended with the program still running.
std::atomic<int> gEndRequested = 0;
static_assert(std::atomic<int>::is_always_lock_free);
std::array<struct sigaction, EndSignals.size()> gFormerHandlers{};

extern "C" void OnEndSignal(int /*ASignal*/) {
    // Only what is safe in a signal handler: _exit, write, errno.
    if (gEndRequested != 0)
        _exit(1); // asked again while the first request is being answered: the user insists
    gEndRequested = 1;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gPipe[1].load(), &byte, 1);
    errno = saved;
}

// AParent, where it is a form, and every form embedded in it at any depth agree to close.
bool MayClose(TWinControl* AParent) {
    if (auto* form = dyn_cast<TCustomForm>(AParent); form != nullptr && !form->CloseQuery())
        return false;
    for (int i = 0; i < AParent->ControlCount(); ++i)
        if (auto* control = dyn_cast<TWinControl>(AParent->Controls(i));
            control != nullptr && !MayClose(control))
            return false;
    return true;
}

// The Qt side: the pipe's reader, the session manager's requests, and Qt's own quit request.
class TSessionWatch final : public QObject {
public:
    TSessionWatch() : FNotifier(gPipe[0].load(), QSocketNotifier::Read) {
        QObject::connect(&FNotifier, &QSocketNotifier::activated, this,
                         [] { Guarded([] { EndRequested(); }); });
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, this,
                         [](QSessionManager& AManager) { Guarded([&] { SaveRequested(AManager); }); });
        qApp->installEventFilter(this);
    }
    ~TSessionWatch() override {
        if (qApp != nullptr)
            qApp->removeEventFilter(this);
    }
    TSessionWatch(const TSessionWatch&) = delete;
    TSessionWatch& operator=(const TSessionWatch&) = delete;

protected:
    // The session manager ends the program (XSMP's Die) through a quit request to Qt's application,
    // which would end Qt's loops without ours knowing; the layer's own quit request ends them.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AWatched != qApp || AEvent->type() != QEvent::Quit)
            return false;
        Guarded([] {
            if (Application != nullptr)
                Application->Terminate();
        });
        return true;
    }

private:
    static void EndRequested() {
        std::array<char, 16> bytes{};
        while (read(gPipe[0].load(), bytes.data(), bytes.size()) > 0) {
        }
        // A refusal, or an exception, leaves the program running and ready for the next request.
        struct TDone {
            ~TDone() {
                if (Application == nullptr ||
                    (!Application->Terminated() && TAppPrivate::Current->QuitsQueued == 0))
                    gEndRequested = 0;
            }
        } done;
        if (Application == nullptr)
            return;
        // As the close box: the main window's close procedure, which asks its view; before there is
        // a main window to ask (the login dialog), the program ends.
        TCustomForm* main = Application->MainForm();
        if (main != nullptr && main->Visible())
            main->Close();
        else
            Application->Terminate();
    }

    // Before a log-out or shut-down: the forms that hold work are asked, where the manager lets the
    // program ask the user; it then goes on with the log-out unless one of them refused.
    static void SaveRequested(QSessionManager& AManager) {
        if (Application == nullptr || Application->MainForm() == nullptr || !AManager.allowsInteraction())
            return;
        // A refusal keeps the interaction until Qt ends the save, which then tells the manager that
        // the program cancels the shut-down; an agreement ends it here.
        if (MayClose(Application->MainForm()))
            AManager.release();
        else
            AManager.cancel();
    }

    QSocketNotifier FNotifier;
};

std::unique_ptr<TSessionWatch> gWatch;

} // namespace

void WatchEndOfSession() {
    if (gWatch != nullptr || qApp == nullptr)
        return;
    std::array<int, 2> fds{-1, -1};
    if (pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    gPipe[0] = fds[0];
    gPipe[1] = fds[1];
    gEndRequested = 0;
    gWatch = std::make_unique<TSessionWatch>();
    struct sigaction action {};
    action.sa_handler = &OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < EndSignals.size(); ++i) {
        struct sigaction& former = gFormerHandlers.at(i);
        sigaction(EndSignals.at(i), nullptr, &former);
        // A signal ignored when the program started stays ignored: SIGHUP under nohup, SIGINT for a
        // job that a shell without job control started in the background.
        if ((former.sa_flags & SA_SIGINFO) == 0 && former.sa_handler == SIG_IGN)
            continue;
        sigaction(EndSignals.at(i), &action, nullptr);
    }
}

void StopWatchingEndOfSession() {
    if (gWatch == nullptr)
        return;
    for (std::size_t i = 0; i < EndSignals.size(); ++i)
        sigaction(EndSignals.at(i), &gFormerHandlers.at(i), nullptr);
    gWatch.reset();
    for (std::atomic<int>& fd : gPipe)
        close(fd.exchange(-1));
}

} // namespace vcl::detail
