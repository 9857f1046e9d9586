// The ibus switch against a stand-in for ibus with its Hangul engine on a private bus: it finds the
// field's input context and engine, leaves the engine in the mode the field asks for, and never
// waits on the bus (where ibus hangs, the program would hang with it).
#include "forms_testing.h"
#include "vcl/imebus_p.h"
#include "vcl/imecontrol_p.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

const QString Service = QStringLiteral("org.freedesktop.IBus");
const QString BusPath = QStringLiteral("/org/freedesktop/IBus");
const QString ContextPath = QStringLiteral("/org/freedesktop/IBus/InputContext_1");
const QString ContextInterface = QStringLiteral("org.freedesktop.IBus.InputContext");
constexpr uint PropertyCapability = 16U;

// A structure of ibus's serialised objects, in the variant ibus sends it in.
template <class F>
QVariant Serialised(F AFields) {
    QDBusArgument structure;
    structure.beginStructure();
    AFields(structure);
    structure.endStructure();
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(structure)));
}

// ibus-daemon as the switch sees it: one input context with the Hangul engine, whose InputMode
// property toggles and is reported to the program while it has the property capability.
class TFakeIBus final : public QDBusVirtualObject {
public:
    bool Hangul = false;
    std::vector<std::string> Calls;

    bool handleMessage(const QDBusMessage& AMessage, const QDBusConnection& AConnection) override {
        const QString member = AMessage.member();
        Calls.push_back(member.toStdString());
        if (member == QLatin1String("CurrentInputContext")) {
            AConnection.send(AMessage.createReply(QVariant::fromValue(QDBusObjectPath(ContextPath))));
        } else if (member == QLatin1String("GetEngine")) {
            AConnection.send(AMessage.createReply(Serialised([](QDBusArgument& A) {
                A << QStringLiteral("IBusEngineDesc") << QVariantMap() << QStringLiteral("hangul");
            })));
        } else if (member == QLatin1String("SetCapabilities")) {
            FCapabilities = AMessage.arguments().value(0).toUInt();
        } else if (member == QLatin1String("PropertyActivate")) {
            Hangul = !Hangul;
            if ((FCapabilities & PropertyCapability) != 0)
                AConnection.send(Report());
        } else {
            return false;
        }
        return true;
    }
    [[nodiscard]] QString introspect(const QString& /*APath*/) const override { return {}; }

private:
    [[nodiscard]] QDBusMessage Report() const {
        QDBusMessage signal =
            QDBusMessage::createSignal(ContextPath, ContextInterface, QStringLiteral("UpdateProperty"));
        signal << Serialised([this](QDBusArgument& A) {
            A << QStringLiteral("IBusProperty") << QVariantMap() << QStringLiteral("InputMode") << 1U
              << QDBusVariant(QStringLiteral("mode")) << QString() << QDBusVariant(QString()) << true << true
              << (Hangul ? 1U : 0U);
        });
        return signal;
    }

    uint FCapabilities = 0;
};

class IBusSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dbus-monitor")).isEmpty())
            GTEST_SKIP() << "dbus-daemon and dbus-monitor are not installed";
        Daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address")});
        ASSERT_TRUE(Daemon.waitForReadyRead(5000));
        Address = QString::fromLocal8Bit(Daemon.readLine()).trimmed();
        QDBusConnection ibus = QDBusConnection::connectToBus(Address, QStringLiteral("vclFakeIBus"));
        ASSERT_TRUE(ibus.isConnected());
        ASSERT_TRUE(ibus.registerService(Service));
        ASSERT_TRUE(ibus.registerVirtualObject(BusPath, &Fake, QDBusConnection::SubPath));
        // The connection that Qt's ibus plugin opens in the program.
        ASSERT_TRUE(QDBusConnection::connectToBus(Address, QStringLiteral("QIBusProxy")).isConnected());
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("QIBusProxy"));
        QDBusConnection::disconnectFromBus(QStringLiteral("vclFakeIBus"));
        for (QProcess* process : {&Monitor, &Daemon}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

    // Lets the bus messages go back and forth until AIsDone, or the deadline.
    static bool RunUntil(const std::function<bool()>& AIsDone) {
        QElapsedTimer timer;
        timer.start();
        while (!AIsDone() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return AIsDone();
    }

    QProcess Daemon;
    QProcess Monitor;
    QString Address;
    TFakeIBus Fake;
};

TEST_F(IBusSwitch, LeavesTheEngineInTheWantedModeWithoutWaitingOnTheBus) {
    // A call that the program waits for: QtDBus asks the bus who owns a service named in a match.
    Monitor.start(
        QStringLiteral("dbus-monitor"),
        {QStringLiteral("--address"), Address, QStringLiteral("type='method_call',member='GetNameOwner'")});
    ASSERT_TRUE(Monitor.waitForReadyRead(5000)); // it has become a monitor

    const std::unique_ptr<detail::TImeBackend> backend = detail::MakeBusImeBackend();
    struct TCase {
        detail::TImeTarget Target;
        bool Hangul;
        int Toggles; // after the one that reads the mode
    };
    // From Latin: the toggle that reads the mode gives Hangul, which is wanted; from Hangul, Latin.
    for (const TCase& c :
         {TCase{detail::TImeTarget::Hangul, true, 2}, TCase{detail::TImeTarget::Hangul, true, 1},
          TCase{detail::TImeTarget::Latin, false, 2}}) {
        Fake.Calls.clear();
        backend->Switch(c.Target);
        // The context and its engine, capabilities for the report, a toggle, Qt's capabilities back,
        // and one toggle more (the mode is not the one wanted) or two (it was, and the panel is to
        // hear of it). The wait is for the last of them: the two toggles are sent together but
        // arrive one by one.
        std::vector<std::string> expected = {"CurrentInputContext", "GetEngine", "SetCapabilities",
                                             "PropertyActivate", "SetCapabilities"};
        expected.insert(expected.end(), static_cast<std::size_t>(c.Toggles), "PropertyActivate");
        EXPECT_TRUE(RunUntil([&] { return Fake.Calls.size() >= expected.size(); }))
            << ::testing::PrintToString(Fake.Calls);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50); // nothing more comes
        EXPECT_EQ(Fake.Calls, expected);
        EXPECT_EQ(Fake.Hangul, c.Hangul);
    }

    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    Monitor.terminate();
    Monitor.waitForFinished(5000);
    const QString seen = QString::fromLocal8Bit(Monitor.readAllStandardOutput());
    EXPECT_FALSE(seen.contains(QLatin1String("member=GetNameOwner"))) << seen.toStdString();
}

} // namespace
