// Shortcut values and their texts: a key and Shift, Ctrl and Alt packed into a TShortCut, written
// and read as "Ctrl+Shift+F5" (menu items show them; descriptions and actions give them so).
#include "vcl/menus.h"
#include "vcl/sysutils.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vcl {

namespace {

struct TKeyName {
    std::uint16_t Key;
    const char* Name;
};

// The names ShortCutToText writes; TextToShortCut also reads the synonyms further down.
constexpr std::array<TKeyName, 37> KeyNames{{
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Enter"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
    {VK_NUMPAD0, "Num 0"},
    {VK_NUMPAD0 + 1, "Num 1"},
    {VK_NUMPAD0 + 2, "Num 2"},
    {VK_NUMPAD0 + 3, "Num 3"},
    {VK_NUMPAD0 + 4, "Num 4"},
    {VK_NUMPAD0 + 5, "Num 5"},
    {VK_NUMPAD0 + 6, "Num 6"},
    {VK_NUMPAD0 + 7, "Num 7"},
    {VK_NUMPAD0 + 8, "Num 8"},
    {VK_NUMPAD0 + 9, "Num 9"},
    {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"},
    {VK_DECIMAL, "Num Del"},
    {VK_DIVIDE, "Num /"},
    {VK_OEM_1, ";"},
    {VK_OEM_PLUS, "="},
    {VK_OEM_COMMA, ","},
    {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."},
    {VK_OEM_2, "/"},
    {VK_OEM_3, "`"},
}};
constexpr std::array<TKeyName, 4> MoreKeyNames{
    {{VK_OEM_4, "["}, {VK_OEM_5, "\\"}, {VK_OEM_6, "]"}, {VK_OEM_7, "'"}}};
// Only TextToKey looks here, so a synonym that was read comes back in its short form: "PageUp" is
// written as "PgUp". A key may stand here twice, since the search goes by name.
constexpr std::array<TKeyName, 9> KeySynonyms{{
    {VK_BACK, "Backspace"},
    {VK_RETURN, "Return"},
    {VK_ESCAPE, "Escape"},
    {VK_PRIOR, "PageUp"},
    {VK_NEXT, "PageDown"},
    {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"},
    {VK_PRIOR, "Page Up"},
    {VK_NEXT, "Page Down"},
}};

// Gives an empty text for a key without a name; ShortCutToText then drops the modifiers as well.
std::string KeyToText(std::uint16_t AKey) {
    if ((AKey >= 'A' && AKey <= 'Z') || (AKey >= '0' && AKey <= '9'))
        return {static_cast<char>(AKey)};
    // F1 to F24 have consecutive codes, so the number is the distance from VK_F1 plus one: VK_F1 +
    // 4 is "F5".
    if (AKey >= VK_F1 && AKey < VK_F1 + 24)
        return "F" + std::to_string(AKey - VK_F1 + 1);
    for (const auto& k : KeyNames)
        if (k.Key == AKey)
            return k.Name;
    for (const auto& k : MoreKeyNames)
        if (k.Key == AKey)
            return k.Name;
    return {};
}

// The reverse of KeyToText, with the synonyms as well; 0 means that the text names no key.
std::uint16_t TextToKey(std::string_view AText) {
    if (AText.size() == 1) {
        const char c = AText[0];
        // A letter's key code is that of its capital, so "l" and "L" must both give 'L'.
        if (c >= 'a' && c <= 'z')
            return static_cast<std::uint16_t>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return static_cast<std::uint16_t>(c);
    }
    if (AText.size() >= 2 && (AText[0] == 'F' || AText[0] == 'f')) {
        int n = 0;
        bool digits = true;
        for (char c : AText.substr(1)) {
            // Past two digits no key is meant, and a long run of them would overflow n.
            if (c < '0' || c > '9' || n > 99) {
                digits = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        // "F12" gives n = 12 and so VK_F1 + 11. "F0" and "F25" fall through to the tables, which
        // have no such name, and end as 0.
        if (digits && n >= 1 && n <= 24)
            return static_cast<std::uint16_t>(VK_F1 + n - 1);
    }
    for (const auto& k : KeyNames)
        if (SameText(k.Name, AText))
            return k.Key;
    for (const auto& k : MoreKeyNames)
        if (SameText(k.Name, AText))
            return k.Key;
    for (const auto& k : KeySynonyms)
        if (SameText(k.Name, AText))
            return k.Key;
    return 0;
}

} // namespace

// --- Shortcut functions --------------------------------------------------------------------------

TShortCut ShortCut(std::uint16_t AKey, TShiftState AShift) {
    // The key has to fit the low byte, since that is all ShortCutToKey and ShortCutToText read
    // back. A refused key drops the modifiers too.
    if (AKey == 0 || AKey > 0xFF)
        return scNone;
    TShortCut result = AKey;
    if (AShift.Contains(ssShift))
        result |= scShift;
    if (AShift.Contains(ssCtrl))
        result |= scCtrl;
    if (AShift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut AShortCut, std::uint16_t& AKey, TShiftState& AShift) {
    AKey = static_cast<std::uint16_t>(AShortCut & 0xFF);
    // Whatever the caller had in AShift goes first, so that it ends up with just the shortcut's
    // modifiers.
    AShift = {};
    if ((AShortCut & scShift) != 0)
        AShift << ssShift;
    if ((AShortCut & scCtrl) != 0)
        AShift << ssCtrl;
    if ((AShortCut & scAlt) != 0)
        AShift << ssAlt;
}

// The modifiers come out in a fixed order, Shift, Ctrl, Alt, whatever order they were read in:
// "Ctrl+Shift+F5" passed through TextToShortCut is written as "Shift+Ctrl+F5".
std::string ShortCutToText(TShortCut AShortCut) {
    const std::string key = KeyToText(static_cast<std::uint16_t>(AShortCut & 0xFF));
    if (key.empty())
        return {};
    std::string text;
    if ((AShortCut & scShift) != 0)
        text += "Shift+";
    if ((AShortCut & scCtrl) != 0)
        text += "Ctrl+";
    if ((AShortCut & scAlt) != 0)
        text += "Alt+";
    return text + key;
}

const TIntegerTexts& ShortCutTexts() {
    static const TIntegerTexts texts{R"(a key text such as "Ctrl+L")",
                                     [](std::string_view AText) -> std::optional<std::int64_t> {
                                         // TextToShortCut gives scNone both for an empty text and
                                         // for one it cannot read. Testing for empty first lets an
                                         // empty text mean no shortcut, while an unreadable one is
                                         // refused with nullopt.
                                         if (AText.empty())
                                             return scNone;
                                         const TShortCut shortCut = TextToShortCut(AText);
                                         if (shortCut == scNone)
                                             return std::nullopt;
                                         return shortCut;
                                     }};
    return texts;
}

TShortCut TextToShortCut(std::string_view AText) {
    TShortCut mods = 0;
    // Each pass takes one prefix off the front, and the loop ends when none fits. Modifiers may
    // thus come in any order, and a repeated one just sets its bit again. Cutting at prefixes
    // rather than at each "+" keeps "Ctrl+Num +" readable: "Ctrl+" goes and "Num +" is left for
    // TextToKey.
    for (;;) {
        const auto take = [&](std::string_view APrefix, TShortCut ABit) {
            if (AText.size() > APrefix.size() && SameText(AText.substr(0, APrefix.size()), APrefix)) {
                AText.remove_prefix(APrefix.size());
                mods |= ABit;
                return true;
            }
            return false;
        };
        if (!take("Shift+", scShift) && !take("Ctrl+", scCtrl) && !take("Control+", scCtrl) &&
            !take("Alt+", scAlt))
            break;
    }
    const std::uint16_t key = TextToKey(AText);
    // An unknown key makes the whole text scNone, even if modifiers were read.
    return key == 0 ? scNone : static_cast<TShortCut>(key | mods);
}

} // namespace vcl
