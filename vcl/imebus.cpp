// Switching ibus's Hangul engine and fcitx5 between Hangul and Latin (see imebus_p.h).
#include "vcl/imebus_p.h"
#include "vcl/qtbridge_p.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace vcl::detail {

namespace {

// The names Qt's input-context plugins give their connections.
const QString IBusConnectionName = QStringLiteral("QIBusProxy");
const QString FcitxConnectionName = QStringLiteral("fcitx");

const QString IBusService = QStringLiteral("org.freedesktop.IBus");
const QString IBusPath = QStringLiteral("/org/freedesktop/IBus");
const QString IBusContextInterface = QStringLiteral("org.freedesktop.IBus.InputContext");
const QString HangulEngine = QStringLiteral("hangul");
const QString InputModeProperty = QStringLiteral("InputMode");

// The capabilities Qt's ibus plugin gives its input context (preedit, focus, surrounding text),
// and the one that makes ibus send the engine's properties to the program.
constexpr uint QtCapabilities = 1U | 8U | 32U;
// Added to the three above for the length of one probe: 1 + 8 + 32 = 41 becomes 57, and 41 is sent
// again afterwards.
constexpr uint PropertyCapability = 16U;
constexpr uint CheckedState = 1U; // an engine's toggle property that is on: Hangul

const QString FcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString FcitxControllerPath = QStringLiteral("/controller");
const QString FcitxControllerInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");
const QString FcitxContextInterface = QStringLiteral("org.fcitx.Fcitx.InputContext1");
// A unique name with this prefix counts as Latin; every other name counts as Hangul being on.
const QString FcitxKeyboardPrefix = QStringLiteral("keyboard-");

// How long a call or a report may take before the switch gives up. The input methods run on this
// machine and answer within milliseconds.
constexpr int CallTimeoutMs = 500;
constexpr int FcitxNudgeMs = 250;
// Counted from the request, not from the last call to the controller, so repeated attempts do not
// lengthen it.
constexpr int FcitxDeadlineMs = 2000;
constexpr int FcitxAttempts = 3;

// The structure inside a variant argument (ibus's serialised objects), or an empty one.
QDBusArgument StructureOf(const QVariant& AValue) {
    // A value of another type yields a default object at each step, so the callers test
    // currentType() for a structure before they read.
    return AValue.value<QDBusVariant>().variant().value<QDBusArgument>();
}

// Chooses the input method anew at each switch, so nothing depends on whether a connection existed
// when the backend was made.
class TBusImeBackend final : public TImeBackend {
public:
    void Switch(TImeTarget ATarget) override {
        // The constructor only looks up a connection already registered under the name; it opens
        // none. Without one, isConnected() is false and fcitx gets its turn.
        const QDBusConnection ibus(IBusConnectionName);
        if (ibus.isConnected()) {
            FIBus.Switch(ibus, ATarget);
            return;
        }
        const QDBusConnection fcitx(FcitxConnectionName);
        if (fcitx.isConnected())
            FFcitx.Switch(fcitx, ATarget);
    }

private:
    TIBusSwitch FIBus;
    TFcitxSwitch FFcitx;
};

} // namespace

std::unique_ptr<TImeBackend> MakeBusImeBackend() {
    return std::make_unique<TBusImeBackend>();
}

// --- ibus ------------------------------------------------------------------------------------------

TIBusSwitch::TIBusSwitch() {
    FTimeout.setSingleShot(true);
    FTimeout.callOnTimeout(this, [this] { Guarded([&] { TimedOut(); }); });
}

// One switch runs at a time. Requests made meanwhile overwrite each other in FNext: with Hangul
// under way, Latin and then Hangul leaves just Hangul to follow.
void TIBusSwitch::Switch(const QDBusConnection& AConnection, TImeTarget ATarget) {
    FConnectionName = AConnection.name();
    if (FBusy) {
        FNext = ATarget;
        return;
    }
    FTarget = ATarget;
    Start();
}

QDBusConnection TIBusSwitch::Connection() const {
    return QDBusConnection(FConnectionName);
}

// Begins a chain of asynchronous steps: ContextFound, EngineFound, then PropertyUpdated or
// TimedOut. Each way out must call Finish, or FBusy stays set and later requests only wait in
// FNext.
void TIBusSwitch::Start() {
    FBusy = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(IBusService, IBusPath, IBusService,
                                                             QStringLiteral("CurrentInputContext"));
    // The watcher is a child of this object, so it cannot outlive it and call back into freed
    // memory. An error or a timeout also arrives through finished.
    auto* watcher = new QDBusPendingCallWatcher(Connection().asyncCall(call, CallTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* AWatcher) {
                         Guarded([&] { ContextFound(AWatcher); });
                         AWatcher->deleteLater();
                     });
}

void TIBusSwitch::ContextFound(QDBusPendingCallWatcher* AWatcher) {
    const QDBusPendingReply<QDBusObjectPath> reply = *AWatcher;
    if (reply.isError() || reply.value().path().isEmpty()) {
        Finish();
        return;
    }
    FContext = reply.value().path();
    const QDBusMessage call = QDBusMessage::createMethodCall(IBusService, FContext, IBusContextInterface,
                                                             QStringLiteral("GetEngine"));
    auto* watcher = new QDBusPendingCallWatcher(Connection().asyncCall(call, CallTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* AEngine) {
                         Guarded([&] { EngineFound(AEngine); });
                         AEngine->deleteLater();
                     });
}

// An engine description: (type name, attachments, engine name, ...).
void TIBusSwitch::EngineFound(QDBusPendingCallWatcher* AWatcher) {
    const QDBusMessage reply = AWatcher->reply();
    // Stays empty after an error or a reply of another shape, which then fails the comparison
    // below like any engine that is not the Hangul one.
    QString engine;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QDBusArgument description = StructureOf(reply.arguments().constFirst());
        if (description.currentType() == QDBusArgument::StructureType) {
            QString typeName;
            QVariantMap attachments;
            description.beginStructure();
            description >> typeName >> attachments >> engine;
            description.endStructure(); // frees what reading the structure took
        }
    }
    if (engine != HangulEngine) {
        Finish();
        return;
    }
    // Matched by path alone: naming the service would make QtDBus ask the bus for its owner and wait
    // for the answer, and on ibus's own bus every sender is ibus.
    QDBusConnection connection = Connection();
    // The subscription outlives the switch and is replaced only when the context differs, so a
    // report is not delivered twice. A failed connect leaves FWatched empty, and the next switch
    // tries again.
    if (FWatched != FContext) {
        if (!FWatched.isEmpty())
            connection.disconnect(QString(), FWatched, IBusContextInterface, QStringLiteral("UpdateProperty"),
                                  this, SLOT(PropertyUpdated(QDBusMessage)));
        FWatched =
            connection.connect(QString(), FContext, IBusContextInterface, QStringLiteral("UpdateProperty"),
                               this, SLOT(PropertyUpdated(QDBusMessage)))
                ? FContext
                : QString();
    }
    // Nothing has been toggled yet. Without reports the mode could not be learned, so the switch
    // ends here with the mode untouched.
    if (FWatched.isEmpty()) {
        Finish();
        return;
    }
    FAwaiting = true;
    // The capability has to go out before the toggle, or the report that the toggle causes would
    // not come to this program.
    Send("SetCapabilities", {QVariant::fromValue(QtCapabilities | PropertyCapability)});
    Send("PropertyActivate", {InputModeProperty, QVariant::fromValue(CheckedState)});
    FTimeout.start(CallTimeoutMs);
}

// A property: (type name, attachments, key, type, label, icon, tooltip, sensitive, visible, state,
// sub-properties, symbol).
void TIBusSwitch::PropertyUpdated(const QDBusMessage& AMessage) {
    Guarded([&] {
        // Reports keep arriving on the subscription between switches; those, and any for another
        // context, must not be taken for the answer to the probe.
        if (!FAwaiting || AMessage.path() != FContext || AMessage.arguments().isEmpty())
            return;
        const QDBusArgument property = StructureOf(AMessage.arguments().constFirst());
        if (property.currentType() != QDBusArgument::StructureType)
            return;
        QString typeName;
        QVariantMap attachments;
        QString key;
        uint type = 0;
        QDBusVariant label;
        QString icon;
        QDBusVariant tooltip;
        bool sensitive = false;
        bool visible = false;
        uint state = 0;
        property.beginStructure();
        property >> typeName >> attachments >> key;
        // The key decides whether the remaining fields are read; endStructure is needed in either
        // case.
        if (key == InputModeProperty)
            property >> type >> label >> icon >> tooltip >> sensitive >> visible >> state;
        property.endStructure(); // frees what reading the structure took
        if (key != InputModeProperty)
            return;
        // Cleared before the toggles below, so that a report they cause cannot start another
        // round.
        FAwaiting = false;
        FTimeout.stop();
        Send("SetCapabilities", {QVariant::fromValue(QtCapabilities)});
        const bool hangul = state == CheckedState;
        // The report tells the mode after the probe toggle. Wanting Hangul from Latin, the probe
        // gives Hangul, and two more toggles pass through Latin back to Hangul. Wanting Hangul
        // from Hangul, the probe gives Latin, and one toggle restores it.
        const int toggles = hangul == (FTarget == TImeTarget::Hangul) ? 2 : 1;
        for (int i = 0; i < toggles; ++i)
            Send("PropertyActivate", {InputModeProperty, QVariant::fromValue(CheckedState)});
        Finish();
    });
}

// Reached when no report came in time; the context must not keep the extra capability.
void TIBusSwitch::TimedOut() {
    if (FAwaiting) {
        FAwaiting = false;
        Send("SetCapabilities", {QVariant::fromValue(QtCapabilities)});
    }
    Finish();
}

// Takes FNext out before starting again, and Start looks the context up afresh, since the focus
// may have moved since the last switch.
void TIBusSwitch::Finish() {
    FBusy = false;
    if (FNext) {
        FTarget = *FNext;
        FNext.reset();
        Start();
    }
}

// Sends to FContext, so ContextFound must have run first. It returns without a reply, and failures
// go unnoticed.
void TIBusSwitch::Send(const char* AMethod, const QVariantList& AArguments) const {
    QDBusMessage call = QDBusMessage::createMethodCall(IBusService, FContext, IBusContextInterface,
                                                       QString::fromLatin1(AMethod));
    call.setArguments(AArguments);
    Connection().send(call);
}

// --- fcitx5 ----------------------------------------------------------------------------------------

TFcitxSwitch::TFcitxSwitch() {
    FNudge.setSingleShot(true);
    FNudge.callOnTimeout(this, [this] {
        Guarded([&] {
            // Acts only if no name has led to a call yet; otherwise the names that follow drive
            // the attempts.
            if (FTarget != TImeTarget::None && FAttempts == 0)
                Tell();
        });
    });
    FDeadline.setSingleShot(true);
    // Once the time is up, a later name, such as one from the user's own switching, is no longer
    // answered with a call.
    FDeadline.callOnTimeout(this, [this] { Guarded([&] { Stop(); }); });
}

void TFcitxSwitch::Switch(const QDBusConnection& AConnection, TImeTarget ATarget) {
    if (!FListening || FConnectionName != AConnection.name()) {
        FConnectionName = AConnection.name();
        QDBusConnection connection(FConnectionName);
        // Empty service and path match the signal from every context on the connection. It is
        // connected once per connection name, and again if connecting failed.
        FListening =
            connection.connect(QString(), QString(), FcitxContextInterface, QStringLiteral("CurrentIM"), this,
                               SLOT(InputMethodNamed(QString, QString, QString)));
    }
    // A new request replaces the one under way: the attempts start from zero and start() restarts
    // both timers.
    FTarget = ATarget;
    FAttempts = 0;
    FNudge.start(FcitxNudgeMs);
    FDeadline.start(FcitxDeadlineMs);
}

void TFcitxSwitch::InputMethodNamed(const QString& /*AName*/, const QString& AUniqueName,
                                    const QString& /*ALanguage*/) {
    Guarded([&] {
        if (FTarget == TImeTarget::None)
            return;
        const bool active = !AUniqueName.startsWith(FcitxKeyboardPrefix);
        // Wanting Latin, "keyboard-us" gives active false, which matches, and the switch is over.
        // Wanting Hangul, the same name does not match and the controller is told, at most three
        // times, the nudge included.
        if (active == (FTarget == TImeTarget::Hangul)) {
            Stop();
            return;
        }
        if (FAttempts < FcitxAttempts)
            Tell();
    });
}

// Callers make sure a target is set, because None would be sent as Deactivate. Success is not
// assumed here: only a matching name ends the switch early.
void TFcitxSwitch::Tell() {
    ++FAttempts;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        FcitxService, FcitxControllerPath, FcitxControllerInterface,
        FTarget == TImeTarget::Hangul ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
    QDBusConnection(FConnectionName).send(call);
}

// Clearing the target makes InputMethodNamed ignore further names; the subscription itself stays
// for the next switch.
void TFcitxSwitch::Stop() {
    FTarget = TImeTarget::None;
    FNudge.stop();
    FDeadline.stop();
}

} // namespace vcl::detail
