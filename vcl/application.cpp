#include "vcl/composition_p.h"
#include "vcl/controls_p.h"
#include "vcl/dialogs_p.h"
#include "vcl/forms.h"
#include "vcl/forms_p.h"
#include "vcl/hints_p.h"
#include "vcl/keyboard_p.h"
#include "vcl/qtbridge_p.h"
#include "vcl/session_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cerrno> // program_invocation_name
#include <cstdio>
#include <utility>

namespace vcl {

TApplication* Application = nullptr;

VCL_PUBLISH(TApplication) {}

namespace detail {

namespace {
// One of these in Qt's queue per item of our own queue: it runs the oldest item.
const QEvent::Type WakeEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

// The application's Qt side: posted work and quit requests, and focus tracking.
class TAppObject final : public QObject {
public:
    explicit TAppObject(TAppPrivate& APrivate) : FPrivate(APrivate) {}

    bool event(QEvent* AEvent) override {
        if (AEvent->type() == WakeEventType) {
            FPrivate.RunOne();
            return true;
        }
        return QObject::event(AEvent);
    }

    static void FocusChanged(QWidget* AOld, QWidget* ANow) {
        TWinControl* before = Notified(AOld);
        TWinControl* after = Notified(ANow);
        if (before == after)
            return;
        // OnExit may destroy the control getting the focus, or start destroying its form, or send
        // the focus elsewhere (the change to there has then run in between).
        TComponentRef<TWinControl> afterRef(after);
        const QPointer<QWidget> now(ANow);
        if (before != nullptr && !before->Is<TCustomForm>())
            before->OnExit(before);
        after = afterRef.Get();
        if (after == nullptr || after->Is<TCustomForm>() || InDestroyedTree(after))
            return;
        if (now == nullptr || QApplication::focusWidget() != now)
            return;
        // Nothing runs between here and OnEnter that could destroy a form or the control.
        for (TCustomForm* form = GetParentForm(after, false); form != nullptr;
             form = form->Parent() != nullptr ? GetParentForm(form->Parent(), false) : nullptr)
            TFormAccess::NoteActive(form, after);
        after->OnEnter(after);
    }

private:
    // The control or a parent of it is being destroyed. Its handlers stay silent: they are mostly
    // methods of a form that is partly gone, whose children are hidden one by one as they go while
    // Qt hands the focus to the next sibling each time.
    static bool InDestroyedTree(const TControl* AControl) {
        for (const TControl* c = AControl; c != nullptr; c = c->Parent())
            if (c->IsDestroying())
                return true;
        return false;
    }

    // The window control whose events a focus change on AWidget runs, or null.
    static TWinControl* Notified(const QWidget* AWidget) {
        TWinControl* control = AWidget != nullptr ? FindWinControl(AWidget) : nullptr;
        return control != nullptr && !InDestroyedTree(control) ? control : nullptr;
    }

    TAppPrivate& FPrivate;
};

TAppPrivate* TAppPrivate::Current = nullptr;

TAppPrivate::TAppPrivate()
    : Object(std::make_unique<TAppObject>(*this)), Keyboard(std::make_unique<TKeyboard>()),
      Hints(std::make_unique<THintTracker>()), Composition(std::make_unique<TCompositionGuard>()) {
    Current = this;
    if (qApp != nullptr) {
        qApp->installEventFilter(Hints.get());
        qApp->installEventFilter(Keyboard.get());
        qApp->installEventFilter(Composition.get());
        QObject::connect(qApp, &QApplication::focusChanged, Keyboard.get(),
                         [keyboard = Keyboard.get()](QWidget* AOld, QWidget* ANow) {
                             Guarded([&] {
                                 // Qt is inside setFocus or a hide, and uses the widgets once the
                                 // handlers are done.
                                 TQtClickScope scope;
                                 keyboard->FocusMoved(AOld, ANow);
                                 TAppObject::FocusChanged(AOld, ANow);
                             });
                         });
    }
}

TAppPrivate::~TAppPrivate() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(Composition.get());
        qApp->removeEventFilter(Keyboard.get());
        qApp->removeEventFilter(Hints.get());
    }
    if (Current == this)
        Current = nullptr;
}

void TAppPrivate::WakeLoops() {
    if (Current == nullptr || Current->Loops.empty())
        return;
    Current->Rechecking = true;
    for (QEventLoop* loop : Current->Loops)
        loop->exit();
}

// One turn of a loop of ours: handles messages until something asks the loops to look at their
// condition again (a quit request, a modal result).
void TAppPrivate::RunLoopOnce() {
    StartTurn();
    QEventLoop loop;
    Loops.push_back(&loop);
    struct TPop {
        std::vector<QEventLoop*>& Loops;
        ~TPop() { Loops.pop_back(); }
    } pop{Loops};
    loop.exec();
}

void TAppPrivate::PostQuit() {
    ++QuitsQueued;
    Post([this] {
        // Taking the request: every loop of ours ends; a modal one with mrCancel.
        --QuitsQueued;
        Terminated = true;
        WakeLoops();
    });
}

void TAppPrivate::Post(std::function<void()> AWork) {
    Queue.push_back(std::move(AWork));
    PostWake();
}

void TAppPrivate::PostWake() {
    if (qApp == nullptr)
        return;
    ++WakesQueued;
    QCoreApplication::postEvent(Object.get(), new QEvent(WakeEventType));
}

// Qt delivers every posted event of a batch before a loop looks at its condition again. Once the
// loops have been told to look (a quit request taken, a modal result set), the rest of our queue
// waits for the next turn, as the next message would.
void TAppPrivate::RunOne() {
    --WakesQueued;
    if (Rechecking || Queue.empty())
        return;
    std::function<void()> work = std::move(Queue.front());
    Queue.pop_front();
    Guarded([&] { work(); });
}

void TAppPrivate::StartTurn() {
    Rechecking = false;
    while (WakesQueued < static_cast<int>(Queue.size()))
        PostWake();
}

void TAppPrivate::Reset() {
    QCoreApplication::removePostedEvents(Object.get(), WakeEventType);
    Queue.clear();
    WakesQueued = 0;
    Rechecking = false;
    Terminated = false;
    QuitsQueued = 0;
}

bool HasDisplay() {
    if (qApp == nullptr)
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

namespace {
std::string ClassOf(const std::exception& AException) {
    if (const auto* e = dynamic_cast<const Exception*>(&AException))
        return e->ClassName();
    return "Exception";
}

// The name a report goes under: the application's title; without the application object (before the
// platform starts or after it has ended), the same rule applied to the name the program was started
// by.
std::string ProgramTitle() {
    if (Application != nullptr)
        return Application->Title();
    return TitleFromExeName(program_invocation_name);
}

void ReportToStderr(const std::exception& AException) {
    const std::string title = ProgramTitle();
    std::fprintf(stderr, "%s: %s: %s\n", title.c_str(), ClassOf(AException).c_str(), AException.what());
    std::fflush(stderr);
}

// A modal error box that waits for the user; Enter presses its one button.
void ErrorBox(const std::exception& AException) {
    if (!HasDisplay())
        return;
    const QString title = QString::fromStdString(ProgramTitle());
    TMessageBox box(QMessageBox::Critical, title, QString::fromUtf8(AException.what()), InterruptedWindow());
    QPushButton* ok = box.addButton(QStringLiteral("확인"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(static_cast<QAbstractButton*>(ok));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
} // namespace

} // namespace detail

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner), FPrivate(std::make_unique<detail::TAppPrivate>()) {
    // The name the program was started by: a link to the program gives its own name, as the
    // resolved file behind it would not.
    if (qApp != nullptr && !QCoreApplication::arguments().isEmpty())
        FExeName = QCoreApplication::arguments().constFirst().toStdString();
    if (FExeName.empty() && qApp != nullptr)
        FExeName = QCoreApplication::applicationFilePath().toStdString();
    FTitle = TitleFromExeName(FExeName);
}

TApplication::~TApplication() {
    detail::StopWatchingEndOfSession();
    Destroying();
    // The forms go while the Qt side of the application still exists.
    DestroyComponents();
    if (FMainForm != nullptr)
        FMainForm->RemoveFreeNotification(this);
    FMainForm = nullptr;
}

void TApplication::Initialize() {
    // A termination signal or a log-out asks the program's forms first.
    detail::WatchEndOfSession();
}

TCustomForm* TApplication::CreateForm(TClass AFormClass) {
    if (AFormClass == nullptr || !AFormClass->InheritsFrom(classid<TCustomForm>()))
        throw EInvalidOperation(
            Format("%s is not a form class", AFormClass != nullptr ? AFormClass->ClassName() : "nil"));
    auto* form = static_cast<TCustomForm*>(AFormClass->Create(this));
    if (FMainForm == nullptr) {
        FMainForm = form;
        FMainForm->FreeNotification(this);
    }
    return form;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::Run() {
    if (FPrivate->Terminated)
        return;
    // With a quit request waiting (a refused login), the loop ends at it: the main window is not
    // shown for the moment in between, not even mapped.
    if (FMainForm != nullptr && FPrivate->QuitsQueued == 0)
        FMainForm->Show();
    while (!FPrivate->Terminated)
        FPrivate->RunLoopOnce();
}

void TApplication::Terminate() {
    FPrivate->PostQuit();
}

bool TApplication::Terminated() const {
    return FPrivate->Terminated;
}

void TApplication::ProcessMessages() {
    if (qApp == nullptr)
        return;
    FPrivate->StartTurn();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Post(std::function<void()> AWork) {
    FPrivate->Post(std::move(AWork));
}

int TApplication::ModalLevel() const {
    return FPrivate->ModalLevel;
}

void TApplication::HandleException(const std::exception& AException) noexcept {
    try {
        if (OnException.Assigned()) {
            if (const auto* e = dynamic_cast<const Exception*>(&AException))
                OnException(this, *e);
            else
                OnException(this, Exception(AException.what()));
        } else {
            ShowException(AException);
        }
    } catch (const std::exception& second) {
        detail::ReportToStderr(second);
    } catch (...) {
        std::fputs("exception while reporting an exception\n", stderr);
    }
}

void TApplication::HandleException(const std::exception_ptr& AException) noexcept {
    if (!AException)
        return;
    try {
        std::rethrow_exception(AException);
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(Exception("Unknown exception"));
    }
}

void TApplication::ShowException(const std::exception& AException) noexcept {
    detail::ReportToStderr(AException);
    try {
        detail::ErrorBox(AException);
    } catch (...) {
        std::fputs("the error box could not be shown\n", stderr);
    }
}

std::string TitleFromExeName(const std::string& AExeName) {
    QString name = QString::fromStdString(AExeName);
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name.toStdString();
}

void ShowLastChanceException(const std::exception_ptr& AException) noexcept {
    if (!AException)
        return;
    try {
        std::rethrow_exception(AException);
    } catch (const std::exception& e) {
        detail::ReportToStderr(e);
        try {
            detail::ErrorBox(e);
        } catch (...) {
        }
    } catch (...) {
        const Exception unknown("Unknown exception");
        detail::ReportToStderr(unknown);
        try {
            detail::ErrorBox(unknown);
        } catch (...) {
        }
    }
}

} // namespace vcl
