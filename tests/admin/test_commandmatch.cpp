// The command finder's matching: initial consonants, the Latin keys of the 2-set layout, the
// syllable being composed, Latin captions, and the order of the matches.
#include "admin/commandmatch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using appshell::HangulFromTwoSetKeys;
using appshell::MatchCaption;
using appshell::TCommandMatcher;
using appshell::TMatchKind;

namespace {

const char* KindName(TMatchKind AKind) {
    switch (AKind) {
    case TMatchKind::Prefix:
        return "Prefix";
    case TMatchKind::WordStart:
        return "WordStart";
    case TMatchKind::Initials:
        return "Initials";
    case TMatchKind::Substring:
        return "Substring";
    default:
        return "None";
    }
}

struct TMatchCase {
    const char* Name;
    const char* Caption;
    const char* Query;
    TMatchKind Kind;
};

void PrintTo(const TMatchCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class MatchCaptionTest : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(MatchCaptionTest, Kind) {
    const TMatchCase& c = GetParam();
    EXPECT_STREQ(KindName(MatchCaption(c.Caption, c.Query)), KindName(c.Kind))
        << "caption \"" << c.Caption << "\", query \"" << c.Query << "\"";
}

constexpr TMatchKind Prefix = TMatchKind::Prefix;
constexpr TMatchKind WordStart = TMatchKind::WordStart;
constexpr TMatchKind Initials = TMatchKind::Initials;
constexpr TMatchKind Substring = TMatchKind::Substring;
constexpr TMatchKind None = TMatchKind::None;

INSTANTIATE_TEST_SUITE_P(
    InitialConsonants, MatchCaptionTest,
    ::testing::Values(TMatchCase{"AllWords", "일반 작업폼", "ㅇㅂㅈㅇ", Initials},
                      TMatchCase{"FirstWord", "일반 작업폼", "ㅇㅂ", Initials},
                      TMatchCase{"LaterWord", "모달 작업폼", "ㅈㅇㅍ", Initials},
                      TMatchCase{"TwoOfTheModalView", "모달 작업폼", "ㅁㄷ", Initials},
                      TMatchCase{"OutOfOrder", "일반 작업폼", "ㅂㅇ", None},
                      TMatchCase{"NotAnInitialOfThatSyllable", "일반 작업폼", "ㅇㄴ", None},
                      // A double consonant is a key of its own: ㄱ is not ㄲ.
                      TMatchCase{"DoubleInitial", "까치 둥지", "ㄲㅊ", Initials},
                      TMatchCase{"PlainForDouble", "까치 둥지", "ㄱㅊ", None},
                      TMatchCase{"InitialThenSyllable", "일반 작업폼", "ㅇ반", Initials},
                      TMatchCase{"ConjoiningJamo", "일반 작업폼", "\u110B\u1107", Initials}),
    [](const auto& row) { return std::string(row.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    TwoSetKeys, MatchCaptionTest,
    ::testing::Values(TMatchCase{"OneWord", "일반 작업폼 1", "dlfqks", Prefix},
                      TMatchCase{"TwoWords", "일반 작업폼 1", "dlfqks wkrdjqvha", Prefix},
                      TMatchCase{"WithoutTheSpace", "일반 작업폼 1", "dlfqkswkrdjq", Prefix},
                      TMatchCase{"SecondWord", "일반 작업폼 1", "wkrdjq", WordStart},
                      TMatchCase{"CapsLock", "일반 작업폼 1", "DLFQKS", Prefix},
                      TMatchCase{"Initials", "일반 작업폼 1", "dqwd", Initials},
                      TMatchCase{"SyllableBeingTyped", "모달 작업폼", "ahek", Prefix},
                      // Shift gives the double consonant: Q is ㅃ, so QKS is 빤, not 반.
                      TMatchCase{"ShiftedKey", "일반 작업폼 1", "dlfQks", None},
                      TMatchCase{"AfterHangul", "일반 작업폼 1", "일qks", Prefix},
                      TMatchCase{"NoKeysForThat", "일반 작업폼 1", "dlfqkz", None}),
    [](const auto& row) { return std::string(row.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Composing, MatchCaptionTest,
    ::testing::Values(TMatchCase{"WholeSyllable", "작업폼", "작", Prefix},
                      TMatchCase{"FinalNotTypedYet", "작업폼", "자", Prefix},
                      TMatchCase{"InitialOnly", "작업폼", "ㅈ", Prefix},
                      TMatchCase{"LastOfTwo", "일반 작업폼", "일바", Prefix},
                      TMatchCase{"SecondVowelToCome", "과일 목록", "고", Prefix},
                      TMatchCase{"SecondFinalToCome", "닭고기", "달", Prefix},
                      // The next vowel would move the final on: 각 is on its way to 가구.
                      TMatchCase{"FinalMovesOn", "가구 목록", "각", Prefix},
                      TMatchCase{"DoubleFinalSplits", "갑시다", "값", Prefix},
                      // Only the syllable still being composed may be short of its caption's.
                      TMatchCase{"FinishedSyllableShort", "작업폼", "자업", None},
                      TMatchCase{"OtherFinal", "작업폼", "잡", None},
                      TMatchCase{"LongerThanTheCaption", "작업", "작업폼", None}),
    [](const auto& row) { return std::string(row.param.Name); });

INSTANTIATE_TEST_SUITE_P(Latin, MatchCaptionTest,
                         ::testing::Values(TMatchCase{"Prefix", "Open File", "open", Prefix},
                                           TMatchCase{"Case", "Open File", "OPEN f", Prefix},
                                           TMatchCase{"Spacing", "Open File", "openfile", Prefix},
                                           TMatchCase{"LaterWord", "Open File", "fi", WordStart},
                                           TMatchCase{"CamelCase", "openFile", "file", WordStart},
                                           TMatchCase{"InsideAWord", "Open File", "pen", Substring},
                                           TMatchCase{"FullWidth", "Open File", "ＯＰＥＮ", Prefix},
                                           TMatchCase{"NotThere", "Open File", "save", None},
                                           TMatchCase{"EmptyQuery", "Open File", "", Prefix},
                                           TMatchCase{"OnlySpaces", "Open File", "  ", Prefix}),
                         [](const auto& row) { return std::string(row.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Mixed, MatchCaptionTest,
    ::testing::Values(TMatchCase{"LatinThenHangul", "SQL 실행", "sql실", Prefix},
                      TMatchCase{"HangulAfterLatinStartsAWord", "SQL실행", "실행", WordStart},
                      TMatchCase{"LatinThenInitials", "Excel 내보내기", "excel ㄴㅂ", Initials},
                      TMatchCase{"PathSeparator", "메모 › 목록 지우기", "메모목록", Prefix},
                      TMatchCase{"InsidePath", "메모 › 목록 지우기", "지우", WordStart},
                      TMatchCase{"HangulThenKeys", "메모 › 목록 지우기", "메모ahrfhr", Prefix},
                      TMatchCase{"DigitAfterHangul", "일반 작업폼 1", "폼1", Substring},
                      TMatchCase{"Digit", "일반 작업폼 12", "1", WordStart}),
    [](const auto& row) { return std::string(row.param.Name); });

struct TKeysCase {
    const char* Keys;
    const char* Hangul;
};

void PrintTo(const TKeysCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Keys;
}

class TwoSetComposition : public ::testing::TestWithParam<TKeysCase> {};

TEST_P(TwoSetComposition, AsTheInputMethodComposes) {
    EXPECT_EQ(HangulFromTwoSetKeys(GetParam().Keys), GetParam().Hangul) << GetParam().Keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TwoSetComposition,
    ::testing::Values(TKeysCase{"dlfqks", "일반"}, TKeysCase{"gksrmf", "한글"},
                      // A final consonant moves on when a vowel follows; of a double final, its second.
                      TKeysCase{"dkswk", "안자"}, TKeysCase{"rkqt", "값"}, TKeysCase{"rkqtl", "갑시"},
                      TKeysCase{"ekfr", "닭"}, TKeysCase{"ekfrl", "달기"}, TKeysCase{"ekfrekfr", "닭닭"},
                      // Compound vowels, with and without an initial.
                      TKeysCase{"dhk", "와"}, TKeysCase{"dnjs", "원"}, TKeysCase{"hk", "ㅘ"},
                      TKeysCase{"kk", "ㅏㅏ"},
                      // Consonants without a vowel stay apart; ㄸ ends no syllable.
                      TKeysCase{"dqwd", "ㅇㅂㅈㅇ"}, TKeysCase{"ekE", "다ㄸ"}, TKeysCase{"dkEk", "아따"},
                      // Shifted keys, and Caps Lock.
                      TKeysCase{"Rk", "까"}, TKeysCase{"RK", "가"}, TKeysCase{"TkfkD", "싸랑"},
                      // Other characters end a syllable and stay.
                      TKeysCase{"dlf 1", "일 1"}, TKeysCase{"한qks", "한반"}, TKeysCase{"", ""}),
    // A row is named by its keys: a space as '_', a character typed as it is (not a key) as "Hangul".
    [](const auto& row) {
        std::string name;
        for (const char* p = row.param.Keys; *p != '\0'; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (std::isalnum(c) != 0)
                name += static_cast<char>(c);
            else if (c == ' ')
                name += '_';
            else if ((c & 0xC0U) == 0xC0U) // the first byte of a UTF-8 sequence
                name += "Hangul";
        }
        return name.empty() ? std::string("NoKeys") : name;
    });

// The order of the matches: the kinds best first, and the order of the menu among equals.
struct TFilterCase {
    const char* Name;
    std::vector<const char*> Captions;
    const char* Query;
    std::vector<int> Order;
};

void PrintTo(const TFilterCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class FilterOrder : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(FilterOrder, KindsThenMenuOrder) {
    const TFilterCase& c = GetParam();
    TCommandMatcher matcher;
    for (const char* caption : c.Captions)
        matcher.Add(caption);
    std::vector<int> order{42}; // reused storage: what it held goes
    matcher.Filter(c.Query, order);
    EXPECT_EQ(order, c.Order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterOrder,
    ::testing::Values(
        TFilterCase{"PrefixWordStartSubstring",
                    {"목록 작업", "부작업", "작업 목록", "재고 원장", "작업"},
                    "작업",
                    {2, 4, 0, 1}},
        // The sample views: both 일반 views start with it, in the order they were registered.
        TFilterCase{"TiesInMenuOrder", {"모달 작업폼", "일반 작업폼 1", "일반 작업폼"}, "dlfqks", {1, 2}},
        TFilterCase{"InitialsBeforeSubstrings", {"add quota", "일반"}, "dq", {1, 0}},
        TFilterCase{"EitherReading",
                    {"일반 작업폼 1", "dlf export", "작업 일지", "일반 작업폼"},
                    "dlf",
                    {0, 1, 3, 2}},
        TFilterCase{"Everything", {"b", "a"}, "", {0, 1}}, TFilterCase{"Nothing", {"b", "a"}, "c", {}},
        TFilterCase{"NoCaptions", {}, "a", {}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(CommandMatcher, ClearForgetsTheCaptions) {
    TCommandMatcher matcher;
    matcher.Add("일반");
    matcher.Clear();
    matcher.Add("모달");
    std::vector<int> order;
    matcher.Filter("ㅁ", order);
    EXPECT_EQ(order, std::vector<int>{0});
    EXPECT_EQ(matcher.Count(), 1);
    EXPECT_EQ(matcher.Match(0, "dlf"), TMatchKind::None);
}

TEST(CommandMatcher, BrokenUtf8MatchesNothingElse) {
    // A stray continuation byte and a cut-off sequence are characters of their own.
    EXPECT_EQ(MatchCaption("a\x80"
                           "b",
                           "ab"),
              TMatchKind::None);
    EXPECT_EQ(MatchCaption("a\x80"
                           "b",
                           "b"),
              TMatchKind::WordStart);
    EXPECT_EQ(MatchCaption("일\xEC", "일"), TMatchKind::Prefix);
}

} // namespace
