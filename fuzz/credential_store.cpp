// The credential store's text, as LoadStore reads it once the file has passed its checks. A bad
// line is named by a line of the text; the entries of a good store, written back one a line,
// read back the same.
#include "auth/credential_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::filesystem::path StorePath = "fuzz/credentials";

[[noreturn]] void Fail(const std::string& AWhat, std::string_view AText) {
    std::fprintf(stderr, "\n*** %s\n*** in a store of %zu bytes:\n%.*s\n*** end of the store\n",
                 AWhat.c_str(), AText.size(), static_cast<int>(AText.size()), AText.data());
    std::abort();
}

bool SameEntries(const std::vector<appshell::auth::TStoreEntry>& A,
                 const std::vector<appshell::auth::TStoreEntry>& B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (A[i].UserId != B[i].UserId || A[i].Hash != B[i].Hash)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    std::string text(ASize, '\0');
    for (std::size_t i = 0; i < ASize; ++i)
        text[i] = static_cast<char>(AData[i]);
    std::vector<appshell::auth::TStoreEntry> entries;
    try {
        entries = appshell::auth::ParseStore(text, StorePath);
    } catch (const appshell::auth::EStoreError& e) {
        // Lines end with LF (or CR LF); 0 names no line.
        int lines = 1;
        for (const char c : text)
            lines += c == '\n' ? 1 : 0;
        if (e.Line() < 0 || e.Line() > lines)
            Fail("a fault names line " + std::to_string(e.Line()) + " of a store of " +
                     std::to_string(lines) + " lines: " + e.what(),
                 text);
        return 0;
    }
    std::string written;
    for (const appshell::auth::TStoreEntry& entry : entries)
        written += entry.UserId + ":" + entry.Hash + "\n";
    try {
        if (!SameEntries(appshell::auth::ParseStore(written, StorePath), entries))
            Fail("the entries written back read back otherwise:\n" + written, text);
    } catch (const appshell::auth::EStoreError& e) {
        Fail(std::string("the entries written back are refused: ") + e.what() + "\n" + written, text);
    }
    return 0;
}
