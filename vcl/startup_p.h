// Private: what InitPlatform does around the start of Qt's platform: the choice of platform where
// the user made none, a start that fails with a message that says why, the check for a font that
// draws Hangul, and the program's identity on the desktop.
#pragma once

#include <QtGlobal>

#include <string>

namespace vcl::detail {

// With both an X display and a Wayland compositor named and no platform chosen by the user
// (QT_QPA_PLATFORM, -platform), Qt is told to try X11 first and Wayland after it: the layer places
// windows itself (designed bounds, centred dialogs), which a native Wayland client cannot. Sets
// QT_QPA_PLATFORM: call it before any other thread runs.
void PreferX11(int argc, char** argv);

// Lives while the Qt application is made. Qt's messages of the meantime are held, and passed on
// once the platform has started. When the start fails (Qt ends with a fatal message), the program
// prints one line that names the cause and the variable to look at, and ends with exit code 1
// instead of aborting.
class TPlatformStart {
public:
    explicit TPlatformStart(const char* AProgram);
    ~TPlatformStart();
    TPlatformStart(const TPlatformStart&) = delete;
    TPlatformStart& operator=(const TPlatformStart&) = delete;

private:
    static void Handler(QtMsgType AType, const QMessageLogContext& AContext, const QString& AText);
};

// Prints a warning on standard error when no installed font draws the program's Hangul texts.
void WarnWithoutHangulFont(const std::string& AProgram);

// The desktop file name and the window icon of SetProgramIdentity, once the Qt application exists.
void ApplyProgramIdentity();

// The program's name for messages: its file name without the folder.
std::string ProgramName(const char* AArgv0);

} // namespace vcl::detail
