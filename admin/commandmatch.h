// Matching what a user types against command captions the way Korean users type: initial
// consonants stand for whole syllables (ㅇㅂㅈㅇ finds 일반 작업폼), the Latin keys of the 2-set
// layout typed while the input method is off count as the Hangul they would have made (dlfqks
// finds 일반), and the syllable still being composed matches every syllable it can still become
// (자 finds 작, 각 finds 가구). Letter case and spaces do not matter.
//
// Plain C++ over UTF-8: no Qt and no form library, so that it can be tested and measured alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace appshell {

// How a caption matches a query, best first. The query must match a run of the caption's
// characters (spaces left out on both sides):
// - Prefix: from the caption's first character, every character as typed;
// - WordStart: the same from the start of a later word;
// - Initials: anywhere, with at least one initial consonant standing for a syllable;
// - Substring: as typed, from inside a word.
enum class TMatchKind : std::uint8_t { Prefix, WordStart, Initials, Substring, None };

// The captions of a list of commands, prepared once (decomposed into jamo, their initial consonants
// and word starts noted) so that each query is one pass over them.
class TCommandMatcher {
public:
    // Appends a caption; its position is the number of captions added before it.
    void Add(std::string_view ACaption);
    void Clear();
    [[nodiscard]] int Count() const { return static_cast<int>(FCaptions.size()); }

    // The best way the caption at AIndex matches AQuery: as typed, or as keys of the 2-set layout.
    [[nodiscard]] TMatchKind Match(int AIndex, std::string_view AQuery) const;
    // Fills AResult with the positions of the captions that match AQuery: by kind, best first, and
    // among captions of one kind in the order they were added. An empty query matches every
    // caption. AResult's storage is reused.
    void Filter(std::string_view AQuery, std::vector<int>& AResult) const;

    class TQuery; // a query prepared for matching (commandmatch.cpp)

private:
    // One character of a caption, spaces left out.
    struct TChar {
        char32_t Code = 0;      // lower case for Latin letters
        char32_t Initial = 0;   // a syllable's initial consonant (compatibility jamo), else 0
        std::uint32_t Jamo = 0; // where its jamo start in FJamo
        bool WordStart = false;
    };
    struct TCaption {
        std::uint32_t First = 0; // into FChars
        std::uint32_t Count = 0;
        std::uint32_t JamoEnd = 0; // end of the caption's jamo in FJamo
    };

    [[nodiscard]] TMatchKind MatchPrepared(const TCaption& ACaption, const TQuery& AQuery) const;
    [[nodiscard]] bool MatchesAt(const TCaption& ACaption, std::uint32_t AStart, const TQuery& AQuery,
                                 bool& AByInitials) const;

    std::vector<TCaption> FCaptions;
    std::vector<TChar> FChars;
    // Every character's jamo one after another: a syllable as the keys that type it (과 is ㄱ ㅗ ㅏ),
    // any other character as itself.
    std::vector<char32_t> FJamo;
};

// The text that the Latin keys of the 2-set layout type, composed as the input method composes
// it: "dlfqks" gives "일반", "rkqt" gives "값", "dkswk" gives "안자". Upper-case letters are the
// shifted keys (R is ㄲ); a text whose letters are all upper case was typed with Caps Lock and is
// read in lower case. Characters other than ASCII letters stay as they are and end a syllable.
std::string HangulFromTwoSetKeys(std::string_view AKeys);

// How ACaption matches AQuery (one caption, prepared on the spot).
TMatchKind MatchCaption(std::string_view ACaption, std::string_view AQuery);

} // namespace appshell
