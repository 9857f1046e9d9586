// The program's frame: modules initialised in a fixed order and finalised in exactly the reverse
// order around the main body, and the process exit code.
#pragma once

#include <span>

namespace appshell {

struct TModule {
    const char* Name;
    void (*Initialize)(); // may be null
    void (*Finalize)();   // may be null
};

// Initialises the platform (call it before the program starts threads of its own: see
// vcl::InitPlatform) and then AModules in order, runs ABody, then ends the program the platform's
// way: the application's components (the main window with all it owns) are destroyed,
// then the modules that were initialised are finalised newest first, the platform last.
// Returns 0 after a normal end and 1 when an exception escaped start-up (reported first by the
// last-chance handler).
int RunProgram(int& argc, char** argv, std::span<const TModule> AModules, void (*ABody)());

// The body of a build-time check of form descriptions: initialises AModules (so that every form
// class is registered) and checks the description files named on the command line,
// "[--root <project root>] <file.form>...", and every view the modules registered, as the view
// commands will: its class and, against a main window of the class AMainFormClassName (made for
// the check when that class is registered; "" for none), its menu index and image index. Returns 0
// when all are sound.
int RunFormCheck(int& argc, char** argv, std::span<const TModule> AModules,
                 const char* AMainFormClassName = "TfrmMain");

} // namespace appshell
