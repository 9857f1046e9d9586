// The build-time check of form descriptions, apart from RunProgram so that only the check program
// pulls in the standard streams: its command line, the files it reads and the lines it prints.
#include "admin/formcheck.h"

#include "admin/program.h"
#include "vcl/description.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

namespace appshell {

namespace {
// "<file>:<line>:<column>", or without the column where it is not known.
std::string Where(const std::string& AFile, const vcl::TDescriptionFault& AFault) {
    std::string where = AFile + ':' + std::to_string(AFault.Line);
    if (AFault.Column > 0)
        where += ':' + std::to_string(AFault.Column);
    return where;
}
} // namespace

int CheckDescriptionFiles(const std::string& AProjectRoot, const std::vector<std::string>& AFiles,
                          std::ostream& AOut) {
    namespace fs = std::filesystem;
    int faults = 0;
    for (const std::string& file : AFiles) {
        // The description is named in faults as the program names it, from the project root; the
        // lines printed name the file as it was given, as a compiler names its sources, so that an
        // editor run where the build runs opens it.
        const fs::path path = fs::absolute(file);
        std::string source = path.lexically_normal().generic_string();
        if (!AProjectRoot.empty()) {
            const fs::path relative =
                path.lexically_normal().lexically_relative(fs::absolute(AProjectRoot).lexically_normal());
            if (!relative.empty() && *relative.begin() != "..")
                source = relative.generic_string();
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            AOut << file << ": error: cannot read the description\n";
            ++faults;
            continue;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const vcl::TDescriptionFault& f : vcl::TryDescription(vcl::TDescription{source, text})) {
            AOut << Where(file, f) << ": error: " << f.Reason << '\n';
            if (!f.Note.empty())
                AOut << Where(file, f) << ": note: " << f.Note << '\n';
            ++faults;
        }
    }
    return faults;
}

int RunDescriptionCheck(int argc, const char* const* argv, std::ostream& AOut) {
    std::string root;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg.starts_with("-")) {
            AOut << "usage: " << (argc > 0 ? argv[0] : "check")
                 << " [--root <project root>] <file.form>...\n";
            return 2;
        } else {
            files.emplace_back(arg);
        }
    }
    return CheckDescriptionFiles(root, files, AOut) == 0 ? 0 : 1;
}

namespace {
int CheckArgc = 0;
char** CheckArgv = nullptr;
int CheckResult = 1;
void CheckBody() {
    CheckResult = RunDescriptionCheck(CheckArgc, CheckArgv, std::cerr);
}
} // namespace

int RunFormCheck(int& argc, char** argv, std::span<const TModule> AModules) {
    // The check shows nothing: it needs no display, run by the build or by hand (unless told
    // otherwise).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CheckArgc = argc;
    CheckArgv = argv;
    const int rc = RunProgram(argc, argv, AModules, CheckBody);
    return rc != 0 ? rc : CheckResult;
}

} // namespace appshell
