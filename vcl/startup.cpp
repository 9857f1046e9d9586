#include "vcl/startup_p.h"
#include "vcl/vclinit.h"

#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace vcl {

namespace {
TProgramIdentity& Identity() {
    static TProgramIdentity identity;
    return identity;
}
} // namespace

void SetProgramIdentity(TProgramIdentity AIdentity) {
    Identity() = std::move(AIdentity);
}

namespace detail {

namespace {

bool Set(const char* AValue) {
    return AValue != nullptr && *AValue != '\0';
}

// NOLINTBEGIN(concurrency-mt-unsafe): read before other threads run, or while the program ends
const char* Env(const char* AName) {
    return std::getenv(AName);
}
// NOLINTEND(concurrency-mt-unsafe)

// Where the user named the platform, read before PreferX11 names one: "-platform" on the command
// line (Qt's option, which wins), "QT_QPA_PLATFORM", or none.
const char* gUserPlatform = nullptr;
bool gUserPlatformRead = false;

void ReadUserPlatform(int argc, char** argv) {
    if (gUserPlatformRead)
        return;
    gUserPlatformRead = true;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            gUserPlatform = "-platform";
            return;
        }
    if (Set(Env("QT_QPA_PLATFORM")))
        gUserPlatform = "QT_QPA_PLATFORM";
}

} // namespace

std::string ProgramName(const char* AArgv0) {
    if (!Set(AArgv0))
        return program_invocation_short_name; // the C library's name of the program
    const char* slash = std::strrchr(AArgv0, '/');
    return slash != nullptr ? std::string(slash + 1) : std::string(AArgv0);
}

void PreferX11(int argc, char** argv) {
    ReadUserPlatform(argc, argv);
    if (gUserPlatform != nullptr || !Set(Env("DISPLAY")))
        return;
    const char* session = Env("XDG_SESSION_TYPE");
    const bool wayland =
        Set(Env("WAYLAND_DISPLAY")) || (session != nullptr && std::strcmp(session, "wayland") == 0);
    // Without a Wayland compositor named, Qt starts X11 by itself. Otherwise it would start Wayland
    // first; X11 first, Wayland where no X server answers.
    if (!wayland)
        return;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread runs yet
    setenv("QT_QPA_PLATFORM", "xcb;wayland", 1);
}

// --- A start that fails --------------------------------------------------------------------------

namespace {

struct THeldMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};

std::mutex gHeldLock;
std::vector<THeldMessage> gHeld; // guarded by gHeldLock
QtMessageHandler gPrevious = nullptr;
std::string gProgram;

QString EnvText(const char* AName) {
    return QString::fromLocal8Bit(Env(AName));
}

// Why Qt's platform ANAME did not start, in Korean, with the variable that decides it.
QString Reason(const QString& AName, bool AFound, const QString& AAvailable) {
    const QString chosen = gUserPlatform == nullptr ? QString()
                           : QLatin1String(gUserPlatform) == QLatin1String("-platform")
                               ? QStringLiteral("-platform %1: ").arg(AName)
                               : QStringLiteral("QT_QPA_PLATFORM=%1: ").arg(EnvText("QT_QPA_PLATFORM"));
    if (!AFound) {
        QString text = chosen.isEmpty()
                           ? QStringLiteral("화면 플랫폼 %1이(가) 설치되어 있지 않습니다").arg(AName)
                           : chosen + QStringLiteral("그런 이름의 화면 플랫폼이 없습니다");
        if (!AAvailable.isEmpty())
            text += QStringLiteral(" (쓸 수 있는 값: %1)").arg(AAvailable);
        return text;
    }
    if (AName == QLatin1String("xcb")) {
        if (!Set(Env("DISPLAY")))
            return chosen + QStringLiteral("DISPLAY가 설정되어 있지 않아 X 서버를 찾을 수 없습니다");
        return chosen + QStringLiteral("DISPLAY=%1에서 응답하는 X 서버가 없습니다").arg(EnvText("DISPLAY"));
    }
    if (AName.startsWith(QLatin1String("wayland"))) {
        if (!Set(Env("WAYLAND_DISPLAY")))
            return chosen +
                   QStringLiteral("WAYLAND_DISPLAY가 설정되어 있지 않고, 기본 이름 wayland-0에서 응답하는 "
                                  "Wayland 컴포지터가 없습니다");
        return chosen + QStringLiteral("WAYLAND_DISPLAY=%1에서 응답하는 Wayland 컴포지터가 없습니다")
                            .arg(EnvText("WAYLAND_DISPLAY"));
    }
    return chosen + QStringLiteral("화면 플랫폼 %1을(를) 시작할 수 없습니다").arg(AName);
}

// The one line: every platform that Qt tried (as it says while it tries them) with the reason it
// failed. Qt names each attempt in a message of its own, "Could not find the Qt platform plugin"
// (none of that name is installed) or "Could not load ... even though it was found" (it did not
// start); its fatal message, last, lists the platforms installed.
QString FailedStartLine(const std::vector<THeldMessage>& AMessages, const QString& AFatal) {
    static const QRegularExpression attempt(
        QStringLiteral("Could not (find|load) the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression available(
        QStringLiteral("Available platform plugins are: ([^\\n]*?)\\.?\\s*$"));
    const QRegularExpressionMatch list = available.match(AFatal);
    const QString installed = list.hasMatch() ? list.captured(1) : QString();
    QStringList reasons;
    for (const THeldMessage& message : AMessages) {
        const QRegularExpressionMatch m = attempt.match(message.Text);
        if (m.hasMatch())
            reasons << Reason(m.captured(2), m.captured(1) == QLatin1String("load"), installed);
    }
    if (reasons.isEmpty())
        reasons << QStringLiteral("화면 플랫폼을 시작할 수 없습니다 (%1)")
                       .arg(AFatal.section(QLatin1Char('\n'), 0, 0));
    return QStringLiteral("%1: 창을 열 수 없습니다: %2")
        .arg(QString::fromStdString(gProgram), reasons.join(QStringLiteral("; ")));
}

} // namespace

TPlatformStart::TPlatformStart(const char* AProgram) {
    gProgram = ProgramName(AProgram);
    gPrevious = qInstallMessageHandler(&TPlatformStart::Handler);
}

TPlatformStart::~TPlatformStart() {
    qInstallMessageHandler(gPrevious);
    std::vector<THeldMessage> held;
    {
        const std::lock_guard lock(gHeldLock);
        held.swap(gHeld);
    }
    for (const THeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.c_str());
        if (gPrevious != nullptr)
            gPrevious(message.Type, context, message.Text);
        else
            std::fprintf(stderr, "%s\n", message.Text.toLocal8Bit().constData());
    }
}

void TPlatformStart::Handler(QtMsgType AType, const QMessageLogContext& AContext, const QString& AText) {
    if (AType != QtFatalMsg) {
        const std::lock_guard lock(gHeldLock);
        gHeld.push_back({AType, AContext.category != nullptr ? AContext.category : "default", AText});
        return;
    }
    // Qt cannot go on: it would abort (a core dump, exit status 134) after telling the user that
    // reinstalling might help. The program ends here instead, with the reason and exit code 1.
    std::vector<THeldMessage> held;
    {
        const std::lock_guard lock(gHeldLock);
        held = gHeld;
    }
    const QByteArray line = FailedStartLine(held, AText).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

// --- Hangul ------------------------------------------------------------------------------------

void WarnWithoutHangulFont(const std::string& AProgram) {
    // Qt's font database knows the writing systems of every installed face (the languages that
    // fontconfig finds each face to cover), and Qt picks a face for Hangul among those that cover
    // Korean. Qt fills the database before it draws the first text in any case; asking it here only
    // fills it sooner, where a listing of fontconfig's own would match every face once more.
    if (QFontDatabase::writingSystems().contains(QFontDatabase::Korean))
        return;
    // The English line too: where Korean cannot be drawn, it may not be read on a terminal either.
    std::fprintf(stderr,
                 "%s: 경고: 한글을 그릴 글꼴이 없어 한국어 글자가 네모로 보입니다. fonts-nanum 꾸러미를 "
                 "설치하십시오 (예: sudo apt install fonts-nanum).\n"
                 "%s: warning: no installed font covers Hangul, so Korean text shows as boxes; install "
                 "the package fonts-nanum (for example: sudo apt install fonts-nanum).\n",
                 AProgram.c_str(), AProgram.c_str());
    std::fflush(stderr);
}

// --- Identity ------------------------------------------------------------------------------------

void ApplyProgramIdentity() {
    const TProgramIdentity& identity = Identity();
    const QString id = QString::fromStdString(identity.ApplicationId);
    // Task bars and Wayland compositors match windows to the desktop entry by it.
    if (!id.isEmpty())
        QGuiApplication::setDesktopFileName(id);
    QIcon builtIn;
    for (const std::span<const unsigned char> picture : identity.IconPictures) {
        QPixmap pixmap;
        if (pixmap.loadFromData(picture.data(), static_cast<uint>(picture.size()), "PNG"))
            builtIn.addPixmap(pixmap);
    }
    const QIcon icon = id.isEmpty() ? builtIn : QIcon::fromTheme(id, builtIn);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

} // namespace detail
} // namespace vcl
