// The build-time check of form descriptions, apart from RunProgram so that only the check program
// pulls in the standard streams: its command line, the files it reads and the lines it prints.
#include "admin/formcheck.h"

#include "admin/program.h"
#include "admin/viewcheck.h"
#include "admin/zylAppAdmin.h"
#include "vcl/description.h"
#include "vcl/forms.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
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

int CheckViewRegistrations(const TAppAdmin& AAdmin, std::string_view AMainFormClassName,
                           const std::string& AProgram, std::ostream& AOut) {
    int faults = 0;
    const auto report = [&](const std::string& AMessage) {
        AOut << AProgram << ": error: " << AMessage << '\n';
        ++faults;
    };
    // The main window as start-up makes it, for the places of its menu and image list.
    std::optional<TCommandPlaces> places;
    const vcl::TClass mainClass = AMainFormClassName.empty() ? nullptr : vcl::GetClass(AMainFormClassName);
    if (mainClass != nullptr && mainClass->InheritsFrom(vcl::classid<vcl::TCustomForm>())) {
        try {
            const std::unique_ptr<vcl::TCustomForm> mainForm(
                static_cast<vcl::TCustomForm*>(mainClass->Create(nullptr)));
            places = CommandPlacesOf(*mainForm, FirstToolBarOf(*mainForm));
        } catch (const std::exception& e) {
            report(vcl::Format("주 창 %s을(를) 만들 수 없습니다: %s", mainClass->ClassName(), e.what()));
        }
    }
    for (const TViewInfo* view : AAdmin.ViewInfos()) {
        try {
            CheckViewRegistration(*view, places ? &*places : nullptr);
        } catch (const std::exception& e) {
            report(e.what());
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
const char* CheckMainFormClassName = nullptr;
int CheckResult = 1;
void CheckBody() {
    CheckResult = RunDescriptionCheck(CheckArgc, CheckArgv, std::cerr);
    if (CheckResult == 2 || AppAdmin == nullptr)
        return;
    const std::string program =
        CheckArgc > 0 ? std::filesystem::path(CheckArgv[0]).filename().string() : std::string("check");
    if (CheckViewRegistrations(*AppAdmin, CheckMainFormClassName, program, std::cerr) > 0)
        CheckResult = 1;
}
} // namespace

int RunFormCheck(int& argc, char** argv, std::span<const TModule> AModules, const char* AMainFormClassName) {
    // The check shows nothing: it needs no display, run by the build or by hand (unless told
    // otherwise).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CheckArgc = argc;
    CheckArgv = argv;
    CheckMainFormClassName = AMainFormClassName != nullptr ? AMainFormClassName : "";
    const int rc = RunProgram(argc, argv, AModules, CheckBody);
    return rc != 0 ? rc : CheckResult;
}

} // namespace appshell
