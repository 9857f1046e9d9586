// The command line of a build-time check of form descriptions (see RunFormCheck in program.h, which
// runs it once the program's modules have registered their classes). Not installed: a check program
// reaches it through RunFormCheck.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace appshell {

class TAppAdmin;

// Tries description files (vcl::TryDescription) against the registered classes and writes one line
// per fault to AOut, "<file>:<line>:<column>: error: <reason>", and a line
// "<file>:<line>:<column>: note: ..." after it where the fault has a note. <file> is the path as
// AFiles gives it, as a compiler prints the paths it was given; ":<column>" is left out where the
// column is not known. The description's own name, which faults of a description read by one of
// its components mention, is its path relative to AProjectRoot, as the program compiles it in.
// Returns the number of faults (an unreadable file counts as one).
int CheckDescriptionFiles(const std::string& AProjectRoot, const std::vector<std::string>& AFiles,
                          std::ostream& AOut);

// Checks every view that AAdmin holds as the view commands will (CheckViewRegistration): its class
// and, when AMainFormClassName names a registered form class, its menu index and image index
// against a main window of that class, made for the check and destroyed again (its constructor
// runs, as at start-up). Writes "<AProgram>: error: <message>" for each view with a mistake, and
// returns their number; a main window that cannot be made counts as one.
int CheckViewRegistrations(const TAppAdmin& AAdmin, std::string_view AMainFormClassName,
                           const std::string& AProgram, std::ostream& AOut);

// "[--root <project root>] <file.form>...": returns 0 when all files are sound, 1 when a fault was
// found, 2 for a wrong command line (with a usage line on AOut).
int RunDescriptionCheck(int argc, const char* const* argv, std::ostream& AOut);

} // namespace appshell
