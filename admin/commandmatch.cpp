#include "admin/commandmatch.h"

#include <array>
#include <cstddef>
#include <utility>

namespace appshell {

namespace {

// --- Hangul ------------------------------------------------------------------------------------
// Syllables are composed arithmetically from initial, medial and final (Unicode's Hangul syllable
// block); jamo are written as the compatibility jamo that input methods show while composing.

constexpr char32_t SyllableFirst = 0xAC00;
constexpr char32_t SyllableLast = 0xD7A3;
constexpr std::uint32_t MedialCount = 21;
constexpr std::uint32_t FinalCount = 28;

constexpr char32_t ConsonantFirst = 0x3131; // ㄱ
constexpr char32_t ConsonantLast = 0x314E;  // ㅎ
constexpr char32_t VowelFirst = 0x314F;     // ㅏ, the medials follow in their syllable order
constexpr char32_t VowelLast = 0x3163;      // ㅣ

constexpr std::array<char32_t, 19> Initials{0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                            0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                            0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
// Index 0 is "no final".
constexpr std::array<char32_t, FinalCount> Finals{0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136,
                                                  0x3137, 0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E,
                                                  0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146,
                                                  0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// The jamo that two keys of the 2-set layout make together: double finals and compound vowels.
struct TCompound {
    char32_t Compound;
    char32_t First;
    char32_t Second;
};
constexpr std::array<TCompound, 18> Compounds{{
    {0x3133, 0x3131, 0x3145}, // ㄳ ㄱㅅ
    {0x3135, 0x3134, 0x3148}, // ㄵ ㄴㅈ
    {0x3136, 0x3134, 0x314E}, // ㄶ ㄴㅎ
    {0x313A, 0x3139, 0x3131}, // ㄺ ㄹㄱ
    {0x313B, 0x3139, 0x3141}, // ㄻ ㄹㅁ
    {0x313C, 0x3139, 0x3142}, // ㄼ ㄹㅂ
    {0x313D, 0x3139, 0x3145}, // ㄽ ㄹㅅ
    {0x313E, 0x3139, 0x314C}, // ㄾ ㄹㅌ
    {0x313F, 0x3139, 0x314D}, // ㄿ ㄹㅍ
    {0x3140, 0x3139, 0x314E}, // ㅀ ㄹㅎ
    {0x3144, 0x3142, 0x3145}, // ㅄ ㅂㅅ
    {0x3158, 0x3157, 0x314F}, // ㅘ ㅗㅏ
    {0x3159, 0x3157, 0x3150}, // ㅙ ㅗㅐ
    {0x315A, 0x3157, 0x3163}, // ㅚ ㅗㅣ
    {0x315D, 0x315C, 0x3153}, // ㅝ ㅜㅓ
    {0x315E, 0x315C, 0x3154}, // ㅞ ㅜㅔ
    {0x315F, 0x315C, 0x3163}, // ㅟ ㅜㅣ
    {0x3162, 0x3161, 0x3163}, // ㅢ ㅡㅣ
}};

bool IsSyllable(char32_t C) {
    return C >= SyllableFirst && C <= SyllableLast;
}
bool IsConsonant(char32_t C) {
    return C >= ConsonantFirst && C <= ConsonantLast;
}
bool IsVowel(char32_t C) {
    return C >= VowelFirst && C <= VowelLast;
}

template <std::size_t N>
int IndexIn(const std::array<char32_t, N>& ATable, char32_t C) {
    for (std::size_t i = 0; i < N; ++i)
        if (ATable[i] == C)
            return static_cast<int>(i);
    return -1;
}

// The position of a consonant among the initials, or -1 (ㄳ and the other double finals).
int InitialIndex(char32_t C) {
    return IsConsonant(C) ? IndexIn(Initials, C) : -1;
}
// The position of a consonant among the finals, or -1 (ㄸ, ㅃ and ㅉ end no syllable).
int FinalIndex(char32_t C) {
    const int i = IsConsonant(C) ? IndexIn(Finals, C) : -1;
    return i > 0 ? i : -1;
}

char32_t Combine(char32_t AFirst, char32_t ASecond) {
    for (const TCompound& c : Compounds)
        if (c.First == AFirst && c.Second == ASecond)
            return c.Compound;
    return 0;
}

const TCompound* Split(char32_t C) {
    for (const TCompound& c : Compounds)
        if (c.Compound == C)
            return &c;
    return nullptr;
}

char32_t Compose(char32_t AInitial, char32_t AMedial, char32_t AFinal) {
    const auto l = static_cast<std::uint32_t>(InitialIndex(AInitial));
    const std::uint32_t v = AMedial - VowelFirst;
    const auto t = AFinal == 0 ? 0U : static_cast<std::uint32_t>(FinalIndex(AFinal));
    return SyllableFirst + (l * MedialCount + v) * FinalCount + t;
}

// A jamo as the keys that type it: one, or two for a double final or a compound vowel.
template <class Out>
void AppendKeys(char32_t AJamo, Out& AOut) {
    if (const TCompound* c = Split(AJamo)) {
        AOut.push_back(c->First);
        AOut.push_back(c->Second);
    } else {
        AOut.push_back(AJamo);
    }
}

// A character as the jamo its keys type: a syllable's initial, medial and final, taken apart into
// single keys; any other character as itself.
template <class Out>
void AppendJamo(char32_t C, Out& AOut) {
    if (!IsSyllable(C)) {
        AppendKeys(C, AOut);
        return;
    }
    const std::uint32_t index = C - SyllableFirst;
    AOut.push_back(Initials[index / (MedialCount * FinalCount)]);
    AppendKeys(VowelFirst + index % (MedialCount * FinalCount) / FinalCount, AOut);
    if (const char32_t final = Finals[index % FinalCount]; final != 0)
        AppendKeys(final, AOut);
}

// --- Text --------------------------------------------------------------------------------------

std::u32string Decode(std::string_view AText) {
    std::u32string out;
    out.reserve(AText.size());
    std::size_t i = 0;
    while (i < AText.size()) {
        const auto b = static_cast<unsigned char>(AText[i]);
        std::size_t length = 1;
        char32_t c = b;
        if (b >= 0xF0 && b < 0xF8) {
            length = 4;
            c = b & 0x07U;
        } else if (b >= 0xE0) {
            length = 3;
            c = b & 0x0FU;
        } else if (b >= 0xC0) {
            length = 2;
            c = b & 0x1FU;
        } else if (b >= 0x80) {
            length = 0; // a continuation byte out of place
        }
        bool valid = length > 0 && i + length <= AText.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto cont = static_cast<unsigned char>(AText[i + k]);
            valid = (cont & 0xC0U) == 0x80U;
            c = (c << 6U) | (cont & 0x3FU);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

void Encode(char32_t C, std::string& AOut) {
    if (C < 0x80) {
        AOut.push_back(static_cast<char>(C));
    } else if (C < 0x800) {
        AOut.push_back(static_cast<char>(0xC0U | (C >> 6U)));
        AOut.push_back(static_cast<char>(0x80U | (C & 0x3FU)));
    } else if (C < 0x10000) {
        AOut.push_back(static_cast<char>(0xE0U | (C >> 12U)));
        AOut.push_back(static_cast<char>(0x80U | ((C >> 6U) & 0x3FU)));
        AOut.push_back(static_cast<char>(0x80U | (C & 0x3FU)));
    } else {
        AOut.push_back(static_cast<char>(0xF0U | (C >> 18U)));
        AOut.push_back(static_cast<char>(0x80U | ((C >> 12U) & 0x3FU)));
        AOut.push_back(static_cast<char>(0x80U | ((C >> 6U) & 0x3FU)));
        AOut.push_back(static_cast<char>(0x80U | (C & 0x3FU)));
    }
}

// Left out of both caption and query; the next character starts a word. '›' joins the parts of a
// menu path ("메모 › 지우기").
bool IsSeparator(char32_t C) {
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == 0xA0 || C == 0x3000 || C == 0x203A;
}

// Full-width forms and upper-case letters (ASCII and Latin-1) as their plain lower-case letters;
// the conjoining jamo of decomposed text as the compatibility jamo composing shows.
char32_t Fold(char32_t C) {
    if (C >= 0xFF01 && C <= 0xFF5E)
        C = C - 0xFF01 + 0x21;
    if ((C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7))
        return C + 0x20;
    if (C >= 0x1100 && C < 0x1100 + Initials.size())
        return Initials[C - 0x1100];
    if (C >= 0x1161 && C < 0x1161 + MedialCount)
        return VowelFirst + (C - 0x1161);
    if (C >= 0x11A8 && C < 0x11A8 + FinalCount - 1)
        return Finals[C - 0x11A8 + 1];
    return C;
}

enum class TScript : std::uint8_t { Lower, Upper, Digit, Hangul, Other };

TScript ScriptOf(char32_t C) {
    if ((C >= 'a' && C <= 'z') || (C >= 0xDF && C <= 0xFF && C != 0xF7))
        return TScript::Lower;
    if ((C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7))
        return TScript::Upper;
    if (C >= '0' && C <= '9')
        return TScript::Digit;
    if (IsSyllable(C) || IsConsonant(C) || IsVowel(C) || (C >= 0x1100 && C <= 0x11FF))
        return TScript::Hangul;
    return TScript::Other;
}

// A word starts after a separator or a punctuation mark, where letters meet digits or Hangul meets
// Latin, and at an upper-case letter after a lower-case one ("openFile").
bool StartsWord(TScript APrevious, TScript ACurrent) {
    if (APrevious == TScript::Other)
        return true;
    if (APrevious == TScript::Lower && ACurrent == TScript::Upper)
        return true;
    const auto letters = [](TScript S) { return S == TScript::Lower || S == TScript::Upper; };
    if (letters(APrevious) && letters(ACurrent))
        return false;
    return APrevious != ACurrent;
}

// --- The 2-set layout ----------------------------------------------------------------------------

// The jamo of each key a to z, unshifted; and the seven keys whose shifted jamo differ.
constexpr std::array<char32_t, 26> KeyJamo{
    0x3141, 0x3160, 0x314A, 0x3147, 0x3137, 0x3139, 0x314E, 0x3157, 0x3151, 0x3153, 0x314F, 0x3163, 0x3161,
    0x315C, 0x3150, 0x3154, 0x3142, 0x3131, 0x3134, 0x3145, 0x3155, 0x314D, 0x3148, 0x314C, 0x315B, 0x314B};

char32_t JamoOfKey(char32_t AKey) {
    switch (AKey) {
    case 'Q':
        return 0x3143; // ㅃ
    case 'W':
        return 0x3149; // ㅉ
    case 'E':
        return 0x3138; // ㄸ
    case 'R':
        return 0x3132; // ㄲ
    case 'T':
        return 0x3146; // ㅆ
    case 'O':
        return 0x3152; // ㅒ
    case 'P':
        return 0x3156; // ㅖ
    default:
        break;
    }
    if (AKey >= 'A' && AKey <= 'Z')
        AKey += 0x20;
    return AKey >= 'a' && AKey <= 'z' ? KeyJamo[AKey - 'a'] : 0;
}

bool IsAsciiLetter(char32_t C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// The 2-set automaton: the syllable being composed, and what is finished.
class TTwoSetComposer {
public:
    explicit TTwoSetComposer(std::u32string& AOut) : FOut(AOut) {}

    void Key(char32_t AJamo) {
        if (IsVowel(AJamo))
            Vowel(AJamo);
        else
            Consonant(AJamo);
    }

    // Ends the syllable being composed.
    void Flush() {
        if (FInitial != 0 && FMedial != 0)
            FOut.push_back(Compose(FInitial, FMedial, FFinal));
        else if (FInitial != 0)
            FOut.push_back(FInitial);
        else if (FMedial != 0)
            FOut.push_back(FMedial);
        FInitial = FMedial = FFinal = 0;
    }

private:
    void Consonant(char32_t C) {
        if (FInitial != 0 && FMedial != 0) {
            if (FFinal == 0 && FinalIndex(C) > 0) {
                FFinal = C;
                return;
            }
            // A second final joins the first where the two make a double final (ㄹ ㄱ is ㄺ).
            if (const char32_t both = FFinal != 0 ? Combine(FFinal, C) : 0;
                both != 0 && FinalIndex(both) > 0) {
                FFinal = both;
                return;
            }
        }
        Flush();
        FInitial = C;
    }

    void Vowel(char32_t V) {
        if (FFinal != 0) {
            // The final consonant (the second of a double final) starts the next syllable.
            char32_t moved = FFinal;
            if (const TCompound* c = Split(FFinal)) {
                FFinal = c->First;
                moved = c->Second;
            } else {
                FFinal = 0;
            }
            Flush();
            FInitial = moved;
            FMedial = V;
            return;
        }
        if (FMedial != 0) {
            if (const char32_t both = Combine(FMedial, V); both != 0) {
                FMedial = both;
                return;
            }
            Flush();
        }
        FMedial = V;
    }

    std::u32string& FOut;
    char32_t FInitial = 0;
    char32_t FMedial = 0;
    char32_t FFinal = 0;
};

// AText with its runs of ASCII letters read as 2-set keys.
std::u32string FromTwoSetKeys(const std::u32string& AText) {
    bool lower = false;
    bool letters = false;
    for (const char32_t c : AText) {
        letters = letters || IsAsciiLetter(c);
        lower = lower || (c >= 'a' && c <= 'z');
    }
    const bool capsLock = letters && !lower;
    std::u32string out;
    TTwoSetComposer composer(out);
    for (char32_t c : AText) {
        if (IsAsciiLetter(c)) {
            if (capsLock)
                c += 0x20;
            composer.Key(JamoOfKey(c));
        } else {
            composer.Flush();
            out.push_back(c);
        }
    }
    composer.Flush();
    return out;
}

} // namespace

// --- Queries ---------------------------------------------------------------------------------------

class TCommandMatcher::TQuery {
public:
    struct TUnit {
        char32_t Code = 0;
        bool Initial = false;   // a consonant that may stand for a syllable beginning with it
        std::uint32_t Jamo = 0; // into Jamo
        std::uint32_t JamoCount = 0;
    };

    explicit TQuery(const std::u32string& AText) {
        for (const char32_t raw : AText) {
            if (IsSeparator(raw))
                continue;
            const char32_t c = Fold(raw);
            TUnit unit;
            unit.Code = c;
            unit.Initial = InitialIndex(c) >= 0;
            unit.Jamo = static_cast<std::uint32_t>(Jamo.size());
            AppendJamo(c, Jamo);
            unit.JamoCount = static_cast<std::uint32_t>(Jamo.size()) - unit.Jamo;
            Units.push_back(unit);
        }
    }

    std::vector<TUnit> Units;
    std::vector<char32_t> Jamo;
};

namespace {
// The ways to read a query: as typed, and, when it has Latin letters, as 2-set keys.
std::vector<TCommandMatcher::TQuery> Readings(std::string_view AQuery) {
    std::vector<TCommandMatcher::TQuery> readings;
    const std::u32string typed = Decode(AQuery);
    readings.emplace_back(typed);
    const std::u32string keyed = FromTwoSetKeys(typed);
    if (keyed != typed)
        readings.emplace_back(keyed);
    return readings;
}
} // namespace

// --- The matcher -----------------------------------------------------------------------------------

void TCommandMatcher::Add(std::string_view ACaption) {
    TCaption caption;
    caption.First = static_cast<std::uint32_t>(FChars.size());
    TScript previous = TScript::Other;
    for (const char32_t raw : Decode(ACaption)) {
        if (IsSeparator(raw)) {
            previous = TScript::Other;
            continue;
        }
        const TScript script = ScriptOf(raw);
        TChar c;
        c.Code = Fold(raw);
        c.WordStart = FChars.size() == caption.First || StartsWord(previous, script);
        c.Jamo = static_cast<std::uint32_t>(FJamo.size());
        if (IsSyllable(c.Code))
            c.Initial = Initials[(c.Code - SyllableFirst) / (MedialCount * FinalCount)];
        AppendJamo(c.Code, FJamo);
        FChars.push_back(c);
        previous = script;
    }
    caption.Count = static_cast<std::uint32_t>(FChars.size()) - caption.First;
    caption.JamoEnd = static_cast<std::uint32_t>(FJamo.size());
    FCaptions.push_back(caption);
}

void TCommandMatcher::Clear() {
    FCaptions.clear();
    FChars.clear();
    FJamo.clear();
}

// The query's characters one by one from AStart; the last may be a syllable still being composed,
// which matches wherever its jamo begin the caption's jamo from there on (자 matches 작, and 각
// matches 가구, since the next vowel would move its final on). An initial consonant of the query
// matches a syllable that begins with it.
bool TCommandMatcher::MatchesAt(const TCaption& ACaption, std::uint32_t AStart, const TQuery& AQuery,
                                bool& AByInitials) const {
    const std::size_t count = AQuery.Units.size();
    const TChar* chars = FChars.data() + ACaption.First + AStart;
    for (std::size_t u = 0; u + 1 < count; ++u) {
        const TQuery::TUnit& q = AQuery.Units[u];
        const TChar& c = chars[u];
        if (c.Code == q.Code)
            continue;
        if (q.Initial && c.Initial == q.Code) {
            AByInitials = true;
            continue;
        }
        return false;
    }
    const TQuery::TUnit& last = AQuery.Units[count - 1];
    const std::uint32_t from = chars[count - 1].Jamo;
    if (ACaption.JamoEnd - from < last.JamoCount)
        return false;
    for (std::uint32_t k = 0; k < last.JamoCount; ++k)
        if (FJamo[from + k] != AQuery.Jamo[last.Jamo + k])
            return false;
    return true;
}

TMatchKind TCommandMatcher::MatchPrepared(const TCaption& ACaption, const TQuery& AQuery) const {
    const auto units = static_cast<std::uint32_t>(AQuery.Units.size());
    if (units == 0)
        return TMatchKind::Prefix;
    if (units > ACaption.Count)
        return TMatchKind::None;
    TMatchKind best = TMatchKind::None;
    for (std::uint32_t start = 0; start + units <= ACaption.Count; ++start) {
        bool byInitials = false;
        if (!MatchesAt(ACaption, start, AQuery, byInitials))
            continue;
        TMatchKind kind = TMatchKind::Substring;
        if (byInitials)
            kind = TMatchKind::Initials;
        else if (start == 0)
            kind = TMatchKind::Prefix;
        else if (FChars[ACaption.First + start].WordStart)
            kind = TMatchKind::WordStart;
        if (kind < best)
            best = kind;
        // Past the first character nothing beats the start of a word.
        if (best <= TMatchKind::WordStart)
            break;
    }
    return best;
}

TMatchKind TCommandMatcher::Match(int AIndex, std::string_view AQuery) const {
    TMatchKind best = TMatchKind::None;
    for (const TQuery& reading : Readings(AQuery)) {
        const TMatchKind kind = MatchPrepared(FCaptions.at(static_cast<std::size_t>(AIndex)), reading);
        if (kind < best)
            best = kind;
    }
    return best;
}

void TCommandMatcher::Filter(std::string_view AQuery, std::vector<int>& AResult) const {
    const std::vector<TQuery> readings = Readings(AQuery);
    constexpr auto KindCount = static_cast<std::size_t>(TMatchKind::None);
    std::vector<TMatchKind> kinds(FCaptions.size(), TMatchKind::None);
    std::array<std::size_t, KindCount> next{};
    for (std::size_t i = 0; i < FCaptions.size(); ++i) {
        TMatchKind best = TMatchKind::None;
        for (const TQuery& reading : readings) {
            const TMatchKind kind = MatchPrepared(FCaptions[i], reading);
            if (kind < best)
                best = kind;
        }
        kinds[i] = best;
        if (best != TMatchKind::None)
            ++next[static_cast<std::size_t>(best)];
    }
    // A counting sort by kind keeps the captions' order within each kind.
    std::size_t total = 0;
    for (std::size_t& n : next)
        total += std::exchange(n, total);
    AResult.resize(total);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] != TMatchKind::None)
            AResult[next[static_cast<std::size_t>(kinds[i])]++] = static_cast<int>(i);
}

std::string HangulFromTwoSetKeys(std::string_view AKeys) {
    std::string out;
    for (const char32_t c : FromTwoSetKeys(Decode(AKeys)))
        Encode(c, out);
    return out;
}

TMatchKind MatchCaption(std::string_view ACaption, std::string_view AQuery) {
    TCommandMatcher matcher;
    matcher.Add(ACaption);
    return matcher.Match(0, AQuery);
}

} // namespace appshell
