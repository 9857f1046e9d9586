// Private: switching the Korean input methods of Linux between Hangul and Latin over D-Bus, for
// imecontrol.cpp.
//
// Both go through the connection that Qt's input-context plugin of that input method opened in
// this process ("QIBusProxy" to ibus's own bus, "fcitx" to the session bus): ibus answers only the
// connection that made an input context, the input methods send what they tell of an input context
// to that connection alone, and calls on it reach the input method in the order the plugin's own
// calls (focus in, keys) went. Where neither plugin is connected nothing is sent. No call waits for
// its answer.
#pragma once

#include "vcl/imecontrol_p.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <memory>
#include <optional>

class QDBusConnection;
class QDBusPendingCallWatcher;

namespace vcl::detail {

// The backend of the running program: ibus, else fcitx5, else nothing.
std::unique_ptr<TImeBackend> MakeBusImeBackend();

// ibus with its Hangul engine. The engine has one property, "InputMode", that a panel toggles
// (PropertyActivate) and the engine reports (UpdateProperty) to the panel, not to the program,
// which Qt's plugin does not ask for. So a switch asks for the report for a moment: it adds the
// property capability to the input context, toggles, reads the mode the engine reports, gives the
// context Qt's capabilities back, and toggles once more if the mode is not the one wanted, or
// twice if it was, so that the panel, which did not hear the first toggle, shows the mode there
// is. Only the Hangul engine is switched; another engine is left alone.
class TIBusSwitch final : public QObject {
    Q_OBJECT
public:
    TIBusSwitch();
    void Switch(const QDBusConnection& AConnection, TImeTarget ATarget);

private Q_SLOTS:
    void PropertyUpdated(const QDBusMessage& AMessage);

private:
    void Start();
    void ContextFound(QDBusPendingCallWatcher* AWatcher);
    void EngineFound(QDBusPendingCallWatcher* AWatcher);
    void TimedOut();
    void Finish();
    void Send(const char* AMethod, const QVariantList& AArguments) const;
    [[nodiscard]] QDBusConnection Connection() const;

    QString FConnectionName;
    TImeTarget FTarget = TImeTarget::None;
    std::optional<TImeTarget> FNext; // asked for while a switch was under way
    bool FBusy = false;
    bool FAwaiting = false; // the capability is added: the next report is the mode
    QString FContext;       // the input context being switched
    QString FWatched;       // the input context whose reports this object hears
    QTimer FTimeout;
};

// fcitx5. Its controller activates (Hangul) and deactivates (the keyboard layout) the input context
// that had the focus last, and fcitx5 names the input method of an input context whenever that
// context gets the focus (CurrentIM, to the program). A switch waits for that name: then the field's
// context is the one the controller acts on (the plugin makes a window's context only when the
// window first gets the focus), and a context already in the wanted mode is left as it is. Where no
// name comes soon (the mode changed while the field had the focus), the controller is told all the
// same.
class TFcitxSwitch final : public QObject {
    Q_OBJECT
public:
    TFcitxSwitch();
    void Switch(const QDBusConnection& AConnection, TImeTarget ATarget);

private Q_SLOTS:
    void InputMethodNamed(const QString& AName, const QString& AUniqueName, const QString& ALanguage);

private:
    void Tell();
    void Stop();

    QString FConnectionName;
    bool FListening = false;
    TImeTarget FTarget = TImeTarget::None;
    int FAttempts = 0;
    QTimer FNudge;
    QTimer FDeadline;
};

} // namespace vcl::detail
