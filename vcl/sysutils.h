// Exceptions with the platform's messages, and small string helpers.
#pragma once

#include "vcl/system.h"

#include <exception>
#include <string>
#include <string_view>

namespace vcl {

// The platform's exception root. Message is UTF-8.
class Exception : public TObject, public std::exception {
    VCL_CLASS(Exception, TObject)
public:
    explicit Exception(std::string AMessage) : FMessage(std::move(AMessage)) {}
    // Exceptions travel by value (std::exception_ptr, rethrow), unlike other objects.
    Exception(const Exception& Other) : TObject(), std::exception(Other), FMessage(Other.FMessage) {}
    Exception& operator=(const Exception&) = delete;
    ~Exception() override = default;
    [[nodiscard]] const std::string& Message() const { return FMessage; }
    [[nodiscard]] const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// The arguments are class names, which cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VCL_EXCEPTION(Cls, Parent)                                                                           \
    class Cls : public Parent {                                                                              \
        VCL_CLASS(Cls, Parent)                                                                               \
    public:                                                                                                  \
        using Parent::Parent;                                                                                \
    };

// NOLINTEND(bugprone-macro-parentheses)

VCL_EXCEPTION(EListError, Exception)
VCL_EXCEPTION(EFilerError, Exception)
VCL_EXCEPTION(EClassNotFound, EFilerError)
VCL_EXCEPTION(EPropertyError, Exception)
VCL_EXCEPTION(EMenuError, Exception)
VCL_EXCEPTION(EInvalidOperation, Exception)
VCL_EXCEPTION(EComponentError, Exception)
VCL_EXCEPTION(EConvertError, Exception)

// A fault at one line of a text given as a list of lines (Line counts from 0), so that a form
// description can name the line of its own that holds it.
class ETextLineError : public EConvertError {
    VCL_CLASS(ETextLineError, EConvertError)
public:
    ETextLineError(std::string AMessage, int ALine) : EConvertError(std::move(AMessage)), FLine(ALine) {}
    [[nodiscard]] int Line() const { return FLine; }

private:
    int FLine;
};

// A fault in a form description, with the description's name and the line it was found on, and
// the column where it is known (0 when not). The message names the line: "forms/fmMain.form(12): ...".
class EDescriptionError : public EFilerError {
    VCL_CLASS(EDescriptionError, EFilerError)
public:
    EDescriptionError(std::string ASource, int ALine, const std::string& AReason, int AColumn = 0);
    [[nodiscard]] const std::string& Source() const { return FSource; }
    [[nodiscard]] int Line() const { return FLine; }
    [[nodiscard]] int Column() const { return FColumn; }
    [[nodiscard]] const std::string& Reason() const { return FReason; }

private:
    std::string FSource;
    int FLine;
    int FColumn;
    std::string FReason;
};

// The platform's messages, in one place.
namespace msg {
inline constexpr const char* ListIndexError = "List index out of bounds (%d)";
inline constexpr const char* ClassNotFound = "Class %s not found";
inline constexpr const char* DuplicateClass = "A class named %s already exists";
inline constexpr const char* UnknownProperty = "Property %s does not exist";
inline constexpr const char* MenuIndexError = "Menu index out of range";
inline constexpr const char* DuplicateName = "A component named %s already exists";
} // namespace msg

// printf-style formatting of %s (std::string, string_view or const char*), %d (integers) and %%.
namespace detail {
std::string FormatImpl(std::string_view Fmt, const std::string* Args, std::size_t Count);
template <class T>
std::string ToFormatArg(const T& Value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(Value));
    else
        return std::to_string(Value);
}
} // namespace detail

template <class... A>
std::string Format(std::string_view Fmt, const A&... Args) {
    const std::string strings[] = {detail::ToFormatArg(Args)..., std::string()};
    return detail::FormatImpl(Fmt, strings, sizeof...(A));
}

// ASCII-only case folding: the platform's names compare without regard to the case of ASCII
// letters, and only of those.
std::string LowerCaseAscii(std::string_view S);
bool SameText(std::string_view A, std::string_view B);

// --- Dates and times -----------------------------------------------------------------------------

// A moment as the platform counts it: whole days since 30 December 1899 and the time of day as
// the fraction of a day (0.5 is noon). The date part of a moment before that day is negative, its
// time part still counts forward from midnight.
using TDateTime = double;

// EConvertError "Invalid argument to date encode" for a day that does not exist (years 1 to
// 9999, the Gregorian calendar throughout).
TDateTime EncodeDate(int AYear, int AMonth, int ADay);
// EConvertError "Invalid argument to time encode" outside 0:00:00.000 to 23:59:59.999.
TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec);
void DecodeDate(TDateTime ADateTime, int& AYear, int& AMonth, int& ADay);
void DecodeTime(TDateTime ADateTime, int& AHour, int& AMin, int& ASec, int& AMSec);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime ADateTime);
// The date part (whole days) and the time part (the fraction) of a moment.
TDateTime DateOf(TDateTime ADateTime);
TDateTime TimeOf(TDateTime ADateTime);
// Today at midnight, the time of day now, and the moment now, in local time.
TDateTime Date();
TDateTime Time();
TDateTime Now();

// The system's forms, Korean: "2027-01-02", "오후 3:04:05", "2027-01-02 오후 3:04:05".
std::string DateToStr(TDateTime ADateTime);
std::string TimeToStr(TDateTime ADateTime);
std::string DateTimeToStr(TDateTime ADateTime);
// Year, month and day in that order, separated by '-', '/' or '.' ("2027-1-2" too); EConvertError
// "'%s' is not a valid date".
TDateTime StrToDate(std::string_view AText);
// Hours and minutes, optionally seconds, 24-hour or after "오전"/"오후" ("13:45", "오후 1:45:30");
// EConvertError "'%s' is not a valid time".
TDateTime StrToTime(std::string_view AText);

} // namespace vcl
