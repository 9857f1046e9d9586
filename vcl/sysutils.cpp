/*
 * Gives the exception classes their class references and holds the formatter and ASCII case
 * helpers. The template Format turns its arguments into strings and passes them to FormatImpl,
 * which EDescriptionError uses in turn to build its message.
 */
#include "vcl/sysutils.h"

#include "vcl/typinfo.h"

namespace vcl {

VCL_PUBLISH(Exception) {}
VCL_PUBLISH(EListError) {}
VCL_PUBLISH(EFilerError) {}
VCL_PUBLISH(EClassNotFound) {}
VCL_PUBLISH(EPropertyError) {}
VCL_PUBLISH(EMenuError) {}
VCL_PUBLISH(EInvalidOperation) {}
VCL_PUBLISH(EComponentError) {}
VCL_PUBLISH(EConvertError) {}
VCL_PUBLISH(ETextLineError) {}
VCL_PUBLISH(EDescriptionError) {}

// The base is initialised first, so the message is built before ASource is moved away. The column
// is kept but not put in the message.
EDescriptionError::EDescriptionError(std::string ASource, int ALine, const std::string& AReason, int AColumn)
    : EFilerError(Format("%s(%d): %s", ASource, ALine, AReason)), FSource(std::move(ASource)), FLine(ALine),
      FColumn(AColumn), FReason(AReason) {}

namespace detail {
// %s and %d both take the next argument, already text: "%s(%d)" with "a" and "7" gives "a(7)". A
// specifier without an argument, an unknown one and a final % are copied as they stand.
std::string FormatImpl(std::string_view Fmt, const std::string* Args, std::size_t Count) {
    std::string out;
    out.reserve(Fmt.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < Fmt.size(); ++i) {
        const char c = Fmt[i];
        if (c != '%' || i + 1 == Fmt.size()) {
            out += c;
            continue;
        }
        const char spec = Fmt[++i];
        if (spec == '%') {
            out += '%';
        } else if ((spec == 's' || spec == 'd') && next < Count) {
            out += Args[next++];
        } else {
            out += '%';
            out += spec;
        }
    }
    return out;
}
} // namespace detail

std::string LowerCaseAscii(std::string_view S) {
    std::string out(S);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Bytes outside A to Z must match exactly, so UTF-8 letters are not folded.
bool SameText(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        char a = A[i];
        char b = B[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace vcl
