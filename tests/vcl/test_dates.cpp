// Dates and times: the platform's day count and the system's Korean forms.
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace vcl;

namespace {

// Checks calendar arithmetic and text conversion from tables of literals. The first test encodes a
// date, compares the serial and the weekday with the row, and decodes it again, so both directions
// hang on one row. The second formats one moment and parses several spellings back, with
// EncodeDate and EncodeTime as the yardstick.
struct TDayCase {
    int Year;
    int Month;
    int Day;
    double Serial;
    int Weekday; // 1 Sunday .. 7 Saturday
};

TEST(Dates, DaysCountFromTheEndOf1899) {
    const TDayCase cases[] = {
        {1899, 12, 30, 0, 7},    {1900, 1, 1, 2, 2},     {1900, 3, 1, 61, 5}, // 1900 is no leap year
        {2000, 2, 29, 36585, 3}, {2027, 1, 2, 46389, 7}, {1, 1, 1, -693593, 2},
    };
    for (const TDayCase& c : cases) {
        SCOPED_TRACE(Format("%d-%d-%d", c.Year, c.Month, c.Day));
        const TDateTime day = EncodeDate(c.Year, c.Month, c.Day);
        // Whole days are exact in a double, so plain equality will do. From 0 on 1899-12-30,
        // January 1st 1900 is 2, and 31 + 28 days later March 1st is 61; a leap 1900 would give
        // 62.
        EXPECT_EQ(day, c.Serial);
        int y = 0;
        int m = 0;
        int d = 0;
        // Late in the day is still that day (before 1899-12-30 the time counts the other way).
        DecodeDate(day >= 0 ? day + EncodeTime(23, 59, 59, 999) : day, y, m, d);
        // Packs the three parts into one number, 20270102 for 2027-01-02, so one failure shows
        // them together.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.Year * 10000 + c.Month * 100 + c.Day);
        EXPECT_EQ(DayOfWeek(day), c.Weekday);
    }
    for (const auto& [y, m, d] : {std::tuple{2027, 2, 29}, std::tuple{2027, 13, 1}, std::tuple{0, 1, 1}})
        EXPECT_THROW((void)EncodeDate(y, m, d), EConvertError);
    EXPECT_THROW((void)EncodeTime(24, 0, 0, 0), EConvertError);

    int h = 0;
    int n = 0;
    int s = 0;
    int ms = 0;
    DecodeTime(EncodeTime(15, 4, 5, 6), h, n, s, ms);
    EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{15, 4, 5, 6}));
    EXPECT_EQ(DateOf(46389.75), 46389);
    // 0.75 has an exact binary form, so the fraction survives the split without rounding.
    EXPECT_EQ(TimeOf(46389.75), 0.75);
}

TEST(Dates, TextsInTheSystemsKoreanForms) {
    const TDateTime moment = EncodeDate(2027, 1, 2) + EncodeTime(15, 4, 5, 0);
    EXPECT_EQ(DateToStr(moment), "2027-01-02");
    EXPECT_EQ(TimeToStr(moment), "오후 3:04:05");
    EXPECT_EQ(TimeToStr(EncodeTime(0, 30, 0, 0)), "오전 12:30:00");
    EXPECT_EQ(DateTimeToStr(moment), "2027-01-02 오후 3:04:05");

    for (const char* text : {"2027-01-02", "2027-1-2", "2027/01/02", " 2027.1.2 "})
        EXPECT_EQ(StrToDate(text), EncodeDate(2027, 1, 2)) << text;
    for (const char* text : {"15:04", "15:04:00", "오후 3:04", "오후 03:04:00"})
        EXPECT_EQ(StrToTime(text), EncodeTime(15, 4, 0, 0)) << text;
    EXPECT_EQ(StrToTime("오전 12:00"), 0);
    for (const char* text : {"2027-02-30", "2027-01", "어제", "2027-01-02x", ""}) {
        try {
            (void)StrToDate(text);
            ADD_FAILURE() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), Format("'%s' is not a valid date", text));
        }
    }
    // With a half-day word 13 is no hour, and a lone "3" has no minutes.
    for (const char* text : {"25:00", "오후 13:00", "3", "12:60"})
        EXPECT_THROW((void)StrToTime(text), EConvertError) << text;
}

} // namespace
