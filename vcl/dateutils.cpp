// The date and time part of sysutils: the platform's day count, its conversions and the system's
// Korean forms.
#include "vcl/sysutils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

namespace vcl {

namespace {

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar, and back (the civil-date
// algorithms of Howard Hinnant).
long long DaysFromCivil(long long Y, unsigned M, unsigned D) {
    // January and February are counted as the last months of the year before, so the leap day
    // falls at the end of the shifted year and moves no month's offset.
    Y -= M <= 2 ? 1 : 0;
    // Division truncates towards zero, so 399 is taken off first to round a negative year down: -1
    // gives era -1, and yoe stays within 0 to 399.
    const long long era = (Y >= 0 ? Y : Y - 399) / 400;
    const auto yoe = static_cast<unsigned>(Y - era * 400);
    // Days since 1 March. The expression yields the month starts 0, 31, 61, 92 and so on for
    // March, April, May, June.
    const unsigned doy = (153 * (M > 2 ? M - 3 : M + 9) + 2) / 5 + D - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil, through the same 400-year eras and March-based years.
void CivilFromDays(long long Z, int& Y, int& M, int& D) {
    Z += 719468;
    const long long era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(Z - era * 146097);
    // The leap days are taken out before dividing by 365. Day 1460, the leap day closing the first
    // four years, gives 1459 / 365 = 3, where a plain division would already say year 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year that DaysFromCivil took them from.
    Y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
    M = static_cast<int>(m);
    D = static_cast<int>(d);
}

// 1899-12-30, day 0 of the platform's count, from 1970-01-01.
constexpr long long EpochShift = -25569;
constexpr double MSecsPerDay = 86400000.0;

bool IsLeap(int AYear) {
    return (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
}

// AMonth indexes the table unchecked and must be 1 to 12; EncodeDate tests the month before it
// calls this.
int DaysInMonth(int AYear, int AMonth) {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return AMonth == 2 && IsLeap(AYear) ? 29 : Days[AMonth - 1];
}

// The day and the milliseconds of the day of a moment, the milliseconds rounded.
void Split(TDateTime ADateTime, long long& ADay, long long& AMSecs) {
    // The whole part is the day and the size of the fraction is the time, also below zero: -1.25
    // is day -1 at 06:00, or 21600000 ms.
    const double day = std::trunc(ADateTime);
    ADay = static_cast<long long>(day);
    AMSecs = std::llround(std::abs(ADateTime - day) * MSecsPerDay);
    // Rounding can fill the day: 1.9999999999 gives 86400000 ms, which becomes day 2 with 0 ms.
    // Callers rely on AMSecs staying below a full day.
    if (AMSecs >= static_cast<long long>(MSecsPerDay)) {
        AMSecs -= static_cast<long long>(MSecsPerDay);
        ADay += ADateTime < 0 ? -1 : 1;
    }
}

// One reading of the clock supplies both the fields and the milliseconds, so they belong to the
// same moment.
std::tm LocalNow(long long& AMSecs) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    AMSecs = now.tv_nsec / 1000000;
    return local;
}

std::string Two(int AValue) {
    return AValue < 10 ? "0" + std::to_string(AValue) : std::to_string(AValue);
}

// The numbers of AText separated by any of ASeparators; false when anything else is in it.
bool Numbers(std::string_view AText, std::string_view ASeparators, std::vector<int>& AOut) {
    AOut.clear();
    std::size_t i = 0;
    while (i < AText.size()) {
        int value = 0;
        // from_chars skips no blanks and reports a number too large for int as an error, so both
        // make the text invalid.
        const auto [end, error] = std::from_chars(AText.data() + i, AText.data() + AText.size(), value);
        if (error != std::errc() || end == AText.data() + i)
            return false;
        AOut.push_back(value);
        i = static_cast<std::size_t>(end - AText.data());
        if (i == AText.size())
            break;
        // Steps over the separator and insists that something follows it: "12:" fails. On failure
        // AOut may hold the numbers read so far.
        if (ASeparators.find(AText[i]) == std::string_view::npos || ++i == AText.size())
            return false;
    }
    return !AOut.empty();
}

std::string_view Trimmed(std::string_view AText) {
    while (!AText.empty() && AText.front() == ' ')
        AText.remove_prefix(1);
    while (!AText.empty() && AText.back() == ' ')
        AText.remove_suffix(1);
    return AText;
}

// TimeToStr writes these words and StrToTime looks for them, so a change here affects both
// directions.
constexpr std::string_view Morning = "오전";
constexpr std::string_view Afternoon = "오후";

} // namespace

TDateTime EncodeDate(int AYear, int AMonth, int ADay) {
    if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
        ADay > DaysInMonth(AYear, AMonth))
        throw EConvertError("Invalid argument to date encode");
    // Subtracting the negative shift adds 25569, so 1970-01-01 encodes as 25569.
    return static_cast<double>(
        DaysFromCivil(AYear, static_cast<unsigned>(AMonth), static_cast<unsigned>(ADay)) - EpochShift);
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec) {
    if (AHour < 0 || AHour > 23 || AMin < 0 || AMin > 59 || ASec < 0 || ASec > 59 || AMSec < 0 || AMSec > 999)
        throw EConvertError("Invalid argument to time encode");
    // A fraction of a day below 1: 18:00 is 64800000 / 86400000 = 0.75.
    return ((AHour * 60.0 + AMin) * 60.0 + ASec + AMSec / 1000.0) * 1000.0 / MSecsPerDay;
}

void DecodeDate(TDateTime ADateTime, int& AYear, int& AMonth, int& ADay) {
    long long day = 0;
    long long msecs = 0;
    Split(ADateTime, day, msecs);
    // The day comes from Split after rounding, so a moment that rounds to midnight shows the new
    // date here and 00:00 in DecodeTime.
    CivilFromDays(day + EpochShift, AYear, AMonth, ADay);
}

void DecodeTime(TDateTime ADateTime, int& AHour, int& AMin, int& ASec, int& AMSec) {
    long long day = 0;
    long long msecs = 0;
    Split(ADateTime, day, msecs);
    AHour = static_cast<int>(msecs / 3600000);
    AMin = static_cast<int>(msecs / 60000 % 60);
    ASec = static_cast<int>(msecs / 1000 % 60);
    AMSec = static_cast<int>(msecs % 1000);
}

// 1 is Sunday and 7 is Saturday. The second modulo keeps days before day 0 in range: day -7 gives
// -1, then 6, and so 7.
int DayOfWeek(TDateTime ADateTime) {
    long long day = 0;
    long long msecs = 0;
    Split(ADateTime, day, msecs);
    // Day 0, 1899-12-30, was a Saturday.
    return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime ADateTime) {
    long long day = 0;
    long long msecs = 0;
    Split(ADateTime, day, msecs);
    return static_cast<double>(day);
}

TDateTime TimeOf(TDateTime ADateTime) {
    long long day = 0;
    long long msecs = 0;
    Split(ADateTime, day, msecs);
    return static_cast<double>(msecs) / MSecsPerDay;
}

TDateTime Date() {
    long long msecs = 0;
    const std::tm now = LocalNow(msecs);
    return EncodeDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

TDateTime Time() {
    long long msecs = 0;
    const std::tm now = LocalNow(msecs);
    // tm_sec can be 60 in a leap second, which EncodeTime would reject with an exception.
    return EncodeTime(now.tm_hour, now.tm_min, std::min(now.tm_sec, 59), static_cast<int>(msecs));
}

// Date and time come from a single reading; adding Date() and Time() could pair the old day with
// the new day's time around midnight.
TDateTime Now() {
    long long msecs = 0;
    const std::tm now = LocalNow(msecs);
    return EncodeDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday) +
           EncodeTime(now.tm_hour, now.tm_min, std::min(now.tm_sec, 59), static_cast<int>(msecs));
}

std::string DateToStr(TDateTime ADateTime) {
    int y = 0;
    int m = 0;
    int d = 0;
    DecodeDate(ADateTime, y, m, d);
    std::string year = std::to_string(y);
    year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
    return year + "-" + Two(m) + "-" + Two(d);
}

std::string TimeToStr(TDateTime ADateTime) {
    int h = 0;
    int m = 0;
    int s = 0;
    int ms = 0;
    DecodeTime(ADateTime, h, m, s, ms);
    // Hours 0 and 12 both show as 12, and 13 as 1; the word in front tells the halves apart.
    // Milliseconds are dropped, not rounded.
    const int twelve = h % 12 == 0 ? 12 : h % 12;
    return std::string(h < 12 ? Morning : Afternoon) + " " + std::to_string(twelve) + ":" + Two(m) + ":" +
           Two(s);
}

std::string DateTimeToStr(TDateTime ADateTime) {
    return DateToStr(ADateTime) + " " + TimeToStr(ADateTime);
}

TDateTime StrToDate(std::string_view AText) {
    // The order is year, month, day, and a short year is taken literally: "24-1-5" is in the year
    // 24.
    std::vector<int> parts;
    if (!Numbers(Trimmed(AText), "-/.", parts) || parts.size() != 3)
        throw EConvertError(Format("'%s' is not a valid date", AText));
    // EncodeDate checks the ranges; its error is replaced by one that quotes the text.
    try {
        return EncodeDate(parts[0], parts[1], parts[2]);
    } catch (const EConvertError&) {
        throw EConvertError(Format("'%s' is not a valid date", AText));
    }
}

TDateTime StrToTime(std::string_view AText) {
    std::string_view text = Trimmed(AText);
    int shift = -1; // no half of the day: a 24-hour time
    for (const auto& [word, hours] : {std::pair{Morning, 0}, std::pair{Afternoon, 12}}) {
        // substr shortens itself to what is there, so a text shorter than the word simply doesn't
        // match.
        if (text.substr(0, word.size()) == word) {
            shift = hours;
            text = Trimmed(text.substr(word.size()));
        }
    }
    std::vector<int> parts;
    // The size tests come before parts[0] is read. After a half-day word the hour must be 1 to 12;
    // without one EncodeTime checks it.
    if (!Numbers(text, ":", parts) || parts.size() < 2 || parts.size() > 3 ||
        (shift >= 0 && (parts[0] < 1 || parts[0] > 12)))
        throw EConvertError(Format("'%s' is not a valid time", AText));
    // The modulo turns 12 into 0 before the shift: 12 in the morning is 0, 12 in the afternoon is
    // 12, and 3 in the afternoon is 15.
    const int hour = shift < 0 ? parts[0] : parts[0] % 12 + shift;
    try {
        return EncodeTime(hour, parts[1], parts.size() == 3 ? parts[2] : 0, 0);
    } catch (const EConvertError&) {
        throw EConvertError(Format("'%s' is not a valid time", AText));
    }
}

} // namespace vcl
