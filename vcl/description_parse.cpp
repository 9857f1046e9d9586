// The text of a form description: tokens and the tree of objects.
#include "vcl/description.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace vcl {

namespace {

// Turns the text of a form description into a tree of named objects, and prints such a tree back
// as text. TParser pulls tokens from its own TLexer and decides by the one current token what
// comes next, calling itself for nested objects. Class and property names are not looked up here;
// they go into the tree as written, with the line and column where they stood. The first fault
// ends the parse with an EDescriptionError. Printing sees only the tree, so comments, hexadecimal
// notation and the mixing of properties with child objects in the source text do not come back.
enum class TTok : std::uint8_t {
    Identifier,
    Integer,
    String,
    Colon,
    Equals,
    Dot,
    Comma,
    LBrace,
    RBrace,
    LBracket,
    RBracket,
    End,
};

// Line and Column are where the token starts. Text is filled only for identifiers and strings,
// Integer only for numbers. The text is an owned copy, so the parser can move it into the tree.
struct TToken {
    TTok Kind = TTok::End;
    int Line = 1;
    int Column = 1;
    std::string Text; // identifier name or decoded string
    std::int64_t Integer = 0;
};

// Deeper nesting than any form needs; the limit keeps a hostile text from exhausting the stack.
constexpr int MaxDepth = 64;

// ASCII only and independent of the locale: a letter with an accent cannot be part of a name and
// is refused by TLexer::Read unless it stands in a string.
bool IsIdentStart(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}
bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsIdentChar(char C) {
    return IsIdentStart(C) || IsDigit(C);
}
// The value of a hexadecimal digit in either case, or -1 for any other character; the number and
// escape readers use the -1 to find where the digits stop.
int HexValue(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// Encodes one code point in one to four bytes: U+00E9 is below 0x800 and becomes C3 A9. Nothing is
// checked here; ReadString, its caller, has already refused zero and lone surrogates, and a joined
// pair cannot exceed U+10FFFF.
void AppendUtf8(std::string& AOut, std::uint32_t ACode) {
    if (ACode < 0x80) {
        AOut += static_cast<char>(ACode);
    } else if (ACode < 0x800) {
        AOut += static_cast<char>(0xC0 | (ACode >> 6));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    } else if (ACode < 0x10000) {
        AOut += static_cast<char>(0xE0 | (ACode >> 12));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    } else {
        AOut += static_cast<char>(0xF0 | (ACode >> 18));
        AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at S[I] (shortest form, no surrogates, at most
// U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view S, std::size_t I) {
    const auto b0 = static_cast<unsigned char>(S[I]);
    std::size_t len = 0;
    std::uint32_t code = 0;
    if (b0 < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start an overlong form of an ASCII character;
    // likewise F5 and above could only lead past U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        code = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        code = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        code = b0 & 0x07u;
    } else {
        return 0;
    }
    // Checked before the loop, which reads up to S[I + len - 1] without looking at the size again.
    if (I + len > S.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(S[I + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC, and
        // the length returned is 3.
        code = (code << 6) | (b & 0x3Fu);
    }
    // The first byte alone does not rule out every overlong form or excess: E0 80 80 decodes to 0,
    // and F4 90 80 80 to 0x110000. Both are refused here.
    if ((len == 3 && code < 0x800) || (len == 4 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    if (code >= 0xD800 && code <= 0xDFFF)
        return 0;
    return len;
}

// Two hexadecimal digits.
std::string Hex(unsigned AByte) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[(AByte >> 4) & 0xF], digits[AByte & 0xF]};
}

// Cuts the text into tokens, keeping track of line and column on the way. It holds a reference to
// the description and a view of its text, so both must outlive it. No token spans a line end,
// which is why FLine is the right line for any fault found inside one.
class TLexer {
public:
    explicit TLexer(const TDescription& ASource) : FSource(ASource), FText(ASource.Text) {
        // A leading byte order mark is skipped for the column count too; if FColumnPos stayed at
        // 0, the mark would count as a character and the first name would be in column 2.
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPos = FColumnPos = 3;
    }

    TToken Next() {
        TToken t = Read();
        FEndColumn = ColumnAt(FPos);
        return t;
    }

    // Columns start at 1, so an AColumn of 0 is free to mean the current position. Callers pass a
    // column when the fault belongs to the start of a token or an escape that has already been
    // read past.
    [[noreturn]] void Fail(const std::string& AReason, int AColumn = 0) {
        throw EDescriptionError(std::string(FSource.Source), FLine, AReason,
                                AColumn != 0 ? AColumn : ColumnAt(FPos));
    }

private:
    TToken Read() {
        SkipBlanks();
        TToken t;
        // The end of the text is reported on the last line that says something, just after the
        // last token, not on the empty line after the final newline.
        if (FPos >= FText.size()) {
            t.Line = FLastTokenLine;
            t.Column = FEndColumn;
            return t;
        }
        t.Line = FLastTokenLine = FLine;
        t.Column = ColumnAt(FPos);
        const char c = FText[FPos];
        switch (c) {
        case ':':
            Single(t, TTok::Colon);
            return t;
        case '=':
            Single(t, TTok::Equals);
            return t;
        case '.':
            Single(t, TTok::Dot);
            return t;
        case ',':
            Single(t, TTok::Comma);
            return t;
        case '{':
            Single(t, TTok::LBrace);
            return t;
        case '}':
            Single(t, TTok::RBrace);
            return t;
        case '[':
            Single(t, TTok::LBracket);
            return t;
        case ']':
            Single(t, TTok::RBracket);
            return t;
        case '"':
            ReadString(t);
            return t;
        default:
            break;
        }
        if (IsIdentStart(c)) {
            const std::size_t start = FPos;
            // Words with a special meaning are not told apart here: every name becomes an
            // Identifier, and what it stands for is left to whoever uses the tree.
            while (FPos < FText.size() && IsIdentChar(FText[FPos]))
                ++FPos;
            t.Kind = TTok::Identifier;
            t.Text = std::string(FText.substr(start, FPos - start));
            return t;
        }
        // A '-' belongs to a number only when a digit follows directly; "- 5" is a fault, not a
        // negative number.
        if (IsDigit(c) || (c == '-' && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1]))) {
            ReadInteger(t);
            return t;
        }
        if (c == '-')
            Fail("'-' must be followed by a number");
        const auto byte = static_cast<unsigned char>(c);
        // Printable ASCII is shown as itself; anything else, such as a control character or a byte
        // of a UTF-8 sequence, is named by its hexadecimal value so that the message stays
        // readable.
        if (byte >= 0x21 && byte < 0x7F)
            Fail(Format("unexpected character '%s'", std::string(1, c)));
        Fail(Format("unexpected byte 0x%s outside a string", Hex(byte)));
    }

    // The column of APos, on the current line and not before the position last asked for: columns
    // are counted as the text is read, so that a long line costs no more than a short one.
    int ColumnAt(std::size_t APos) {
        APos = std::min(APos, FText.size());
        // Counts characters rather than bytes: a two-byte letter in a string moves the column by
        // one, since its second byte has the form 10xxxxxx and is passed over.
        for (; FColumnPos < APos; ++FColumnPos)
            if ((static_cast<unsigned char>(FText[FColumnPos]) & 0xC0) != 0x80) // not a continuation byte
                ++FColumn;
        return FColumn + 1;
    }

    void Single(TToken& T, TTok AKind) {
        ++FPos;
        T.Kind = AKind;
    }

    // A line ends with LF, CRLF or a lone CR.
    [[nodiscard]] bool AtLineEnd() const { return FText[FPos] == '\n' || FText[FPos] == '\r'; }

    // CRLF is taken as one line end, or each such line would count twice. The column count
    // restarts at the first character of the new line.
    void SkipLineEnd() {
        if (FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n')
            ++FPos;
        ++FPos;
        ++FLine;
        FColumnPos = FPos;
        FColumn = 0;
    }

    void SkipBlanks() {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (AtLineEnd()) {
                SkipLineEnd();
            } else if (c == ' ' || c == '\t') {
                ++FPos;
            } else if (c == '#' || (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/')) {
                // Stops in front of the line end, so that the next turn of the loop passes it
                // through SkipLineEnd and the line is counted.
                while (FPos < FText.size() && !AtLineEnd())
                    ++FPos;
            } else if (c == '/') {
                Fail("a comment starts with '#' or '//'");
            } else {
                return;
            }
        }
    }

    // Reads decimal or 0x notation after an optional '-', so "-0x10" is -16. The value is built as
    // an unsigned magnitude and given its sign only at the end, because the magnitude of the
    // smallest number does not fit in a signed one.
    void ReadInteger(TToken& T) {
        const bool negative = FText[FPos] == '-';
        if (negative)
            ++FPos;
        std::uint64_t value = 0;
        // The magnitude may reach 2^63 for the most negative number.
        const std::uint64_t limit =
            negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
        bool overflow = false;
        const bool hex = FText.substr(FPos, 2) == "0x" || FText.substr(FPos, 2) == "0X";
        if (hex) {
            FPos += 2;
            const std::size_t start = FPos;
            for (; FPos < FText.size() && HexValue(FText[FPos]) >= 0; ++FPos) {
                const auto d = static_cast<std::uint64_t>(HexValue(FText[FPos]));
                // Tests before multiplying, so value never wraps. With the positive limit ending
                // in 807, 922337203685477580 may still take the digit 7 but not 8. After an
                // overflow the remaining digits are still consumed, and the fault is raised once
                // the whole number has been read.
                if (value > (limit - d) / 16)
                    overflow = true;
                else
                    value = value * 16 + d;
            }
            if (FPos == start)
                Fail("a hexadecimal number needs digits after 0x", T.Column);
        } else {
            for (; FPos < FText.size() && IsDigit(FText[FPos]); ++FPos) {
                const auto d = static_cast<std::uint64_t>(FText[FPos] - '0');
                if (value > (limit - d) / 10)
                    overflow = true;
                else
                    value = value * 10 + d;
            }
        }
        // Without this, "12px" would be read as the number 12 followed by the name px, and the
        // parser would complain about something less to the point.
        if (FPos < FText.size() && IsIdentChar(FText[FPos]))
            Fail("a number runs into a name without a space");
        // Only a dot with a digit after it is taken for a fraction; any other dot is left to
        // become a token of its own.
        if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1]))
            Fail("numbers are whole: a fraction cannot be given");
        if (overflow)
            Fail("number out of range", T.Column);
        T.Kind = TTok::Integer;
        // Negates in unsigned arithmetic, where nothing overflows: a magnitude of 2^63 gives the
        // same bit pattern again, which converts to the smallest 64-bit integer.
        T.Integer = negative ? static_cast<std::int64_t>(~value + 1) : static_cast<std::int64_t>(value);
    }

    std::uint32_t ReadHex4(int AEscapeColumn) {
        std::uint32_t code = 0;
        for (int k = 0; k < 4; ++k) {
            const int d = FPos < FText.size() ? HexValue(FText[FPos]) : -1;
            if (d < 0)
                Fail("\\u needs four hexadecimal digits", AEscapeColumn);
            code = code * 16 + static_cast<std::uint32_t>(d);
            ++FPos;
        }
        return code;
    }

    // Decodes the string while reading it, so the token holds the characters meant and not their
    // escapes. Each turn of the loop takes one run of plain characters, one escape, one other
    // character or the closing quote.
    void ReadString(TToken& T) {
        ++FPos; // the opening quote
        std::string out;
        for (;;) {
            // The size is tested first because AtLineEnd reads the character at FPos.
            if (FPos >= FText.size() || AtLineEnd())
                Fail("unterminated string (a string ends on its line)", T.Column);
            // Plain printable ASCII goes over in one piece.
            std::size_t run = FPos;
            // Bytes from 0x80 up end the run whether char is signed or not: they are either
            // negative and fail the first comparison, or too large and fail the second.
            while (run < FText.size() && FText[run] >= 0x20 && FText[run] < 0x7F && FText[run] != '"' &&
                   FText[run] != '\\')
                ++run;
            if (run > FPos) {
                out.append(FText.substr(FPos, run - FPos));
                FPos = run;
                continue;
            }
            const char c = FText[FPos];
            if (c == '"') {
                ++FPos;
                break;
            }
            if (c == '\\') {
                // Taken before FPos moves on, since ColumnAt cannot go back; faults in the escape
                // then point at its backslash.
                const int escape = ColumnAt(FPos);
                ++FPos;
                const char e = FPos < FText.size() ? FText[FPos] : '\0';
                ++FPos;
                switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t code = ReadHex4(escape);
                    // A low surrogate is valid only as the second half of a pair, and that half is
                    // consumed below; one met here has no partner.
                    if (code >= 0xDC00 && code <= 0xDFFF)
                        Fail("\\u: a low surrogate without a high one", escape);
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        // A character beyond U+FFFF is written as a surrogate pair, \uD83D\uDE00.
                        if (FText.substr(FPos, 2) != "\\u")
                            Fail("\\u: a high surrogate must be followed by a low one", escape);
                        FPos += 2;
                        const std::uint32_t low = ReadHex4(escape);
                        if (low < 0xDC00 || low > 0xDFFF)
                            Fail("\\u: a high surrogate must be followed by a low one", escape);
                        // Each half carries ten bits. For D83D and DE00 this is 0x10000 + 0xF400 +
                        // 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    // A zero byte standing in the text itself is refused as a control character
                    // further down, so no decoded string contains one.
                    if (code == 0)
                        Fail("\\u0000 is not allowed in a string", escape);
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    if (e == '\n' || e == '\r' || e == '\0')
                        Fail("unterminated string (a string ends on its line)", T.Column);
                    Fail(Format(R"(unknown escape \%s in a string (known: \" \\ \n \t \uXXXX))",
                                std::string(1, e)),
                         escape);
                }
                continue;
            }
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 && c != '\t')
                Fail("a control character in a string (write \\n or \\t)");
            const std::size_t len = Utf8SequenceLength(FText, FPos);
            if (len == 0)
                Fail("a string that is not valid UTF-8");
            out.append(FText.substr(FPos, len));
            FPos += len;
        }
        T.Kind = TTok::String;
        T.Text = std::move(out);
    }

    const TDescription& FSource;
    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 1;
    int FLastTokenLine = 1;
    int FEndColumn = 1;         // just after the last token
    std::size_t FColumnPos = 0; // columns are counted up to here on the current line
    int FColumn = 0;            // characters of the current line before FColumnPos
};

// Names a token for the "found ..." part of a message. The content of a string is left out, and a
// number appears in decimal however it was written.
std::string Describe(const TToken& T) {
    switch (T.Kind) {
    case TTok::Identifier:
        return "the name " + T.Text;
    case TTok::Integer:
        return "the number " + std::to_string(T.Integer);
    case TTok::String:
        return "a string";
    case TTok::Colon:
        return "':'";
    case TTok::Equals:
        return "'='";
    case TTok::Dot:
        return "'.'";
    case TTok::Comma:
        return "','";
    case TTok::LBrace:
        return "'{'";
    case TTok::RBrace:
        return "'}'";
    case TTok::LBracket:
        return "'['";
    case TTok::RBracket:
        return "']'";
    case TTok::End:
        return "the end of the text";
    }
    return "?";
}

// A recursive descent parser. FTok is the token being looked at: a method finds its first token
// there, unless it was handed over as an argument, and leaves behind the first token it did not
// use. The constructor already reads one token, so a bad character at the very start raises before
// ParseRoot is called.
class TParser {
public:
    explicit TParser(const TDescription& ASource) : FSource(ASource), FLexer(ASource) { Advance(); }

    TDescObject ParseRoot() {
        if (FTok.Kind == TTok::End)
            Fail(FTok, "the description is empty: expected \"<name>: <class> {\"");
        TToken name = Expect(TTok::Identifier, "the name of the root object", "(\"<name>: <class> {\")");
        TDescObject root = ParseObject(std::move(name), 0);
        // A description has exactly one root, so a second object after its closing brace is a
        // fault instead of being ignored.
        if (FTok.Kind != TTok::End)
            Fail(FTok,
                 Format("expected the end of the text after the root object, found %s", Describe(FTok)));
        return root;
    }

private:
    [[noreturn]] void Fail(const TToken& AAt, const std::string& AReason) const {
        throw EDescriptionError(std::string(FSource.Source), AAt.Line, "syntax error: " + AReason,
                                AAt.Column);
    }

    void Advance() {
        // Faults from the lexer get the same "syntax error: " prefix as those from Fail and keep
        // their source, line and column, so a caller cannot tell which of the two found them.
        try {
            FTok = FLexer.Next();
        } catch (const EDescriptionError& e) {
            throw EDescriptionError(e.Source(), e.Line(), "syntax error: " + e.Reason(), e.Column());
        }
    }

    // AAfter says where the token was expected; a callable is only asked once the token is wrong, so
    // that a well-formed text builds no messages.
    template <class F>
    TToken Expect(TTok AKind, const char* AWhat, const F& AAfter) {
        if (FTok.Kind != AKind) {
            // The choice has to be made at compile time: a string literal cannot be called and a
            // lambda does not convert to a string, so an ordinary if would not compile for either.
            if constexpr (std::is_invocable_v<const F&>)
                Fail(FTok, Format("expected %s %s, found %s", AWhat, AAfter(), Describe(FTok)));
            else
                Fail(FTok, Format("expected %s %s, found %s", AWhat, std::string(AAfter), Describe(FTok)));
        }
        // Moved out before Advance, which overwrites FTok.
        TToken t = std::move(FTok);
        Advance();
        return t;
    }

    // "<name>: <class> { <items> }" with the name already read; ':' is the current token.
    TDescObject ParseObject(TToken AName, int ADepth) {
        // The root has depth 0, so 64 levels are accepted and the 65th is refused, before anything
        // of it is parsed. Each level costs one recursive call, and this check is what bounds
        // them.
        if (ADepth >= MaxDepth)
            Fail(AName, Format("objects nested deeper than %d levels", MaxDepth));
        TDescObject obj;
        obj.Line = AName.Line;
        obj.Column = AName.Column;
        obj.Name = std::move(AName.Text);
        Expect(TTok::Colon, "':'", [&] { return "after the object name " + obj.Name; });
        TToken className =
            Expect(TTok::Identifier, "a class name", [&] { return "after \"" + obj.Name + ":\""; });
        obj.ClassName = std::move(className.Text);
        obj.ClassLine = className.Line;
        obj.ClassColumn = className.Column;
        Expect(TTok::LBrace, "'{'", [&] { return "after \"" + obj.Name + ": " + obj.ClassName + "\""; });
        for (;;) {
            if (FTok.Kind == TTok::RBrace) {
                Advance();
                return obj;
            }
            if (FTok.Kind == TTok::End)
                Fail(FTok, Format("expected '}' to close %s (opened on line %d), found the end of the text",
                                  obj.Name, obj.Line));
            if (FTok.Kind != TTok::Identifier)
                Fail(FTok, Format("expected a property, an object or '}' in %s, found %s", obj.Name,
                                  Describe(FTok)));
            // The name alone does not say whether a property or a child object begins; the token
            // after it decides, so the name is set aside and passed on to whichever method reads
            // the rest.
            TToken first = std::move(FTok);
            Advance();
            if (FTok.Kind == TTok::Colon) {
                obj.Children.push_back(ParseObject(std::move(first), ADepth + 1));
            } else if (FTok.Kind == TTok::Equals || FTok.Kind == TTok::Dot) {
                // Properties and children go into separate lists, each in the order of the text. A
                // name given twice is simply kept twice; the parser does not compare names.
                obj.Properties.push_back(ParseAssignment(std::move(first)));
            } else {
                Fail(FTok, Format("expected '=' (a property) or ':' (an object) after %s, found %s",
                                  first.Text, Describe(FTok)));
            }
        }
    }

    // The first name of the path has been read; '=' or '.' is the current token.
    TDescAssignment ParseAssignment(TToken AFirst) {
        // For "Font.Height = -12" the path becomes Font, Height and the value -12. The assignment
        // has the position of its first name, while the value keeps its own, so a fault in the
        // value can point at the value.
        TDescAssignment a;
        a.Line = AFirst.Line;
        a.Column = AFirst.Column;
        a.Path.push_back(std::move(AFirst.Text));
        while (FTok.Kind == TTok::Dot) {
            Advance();
            a.Path.push_back(Expect(TTok::Identifier, "a property name", "after '.'").Text);
        }
        Expect(TTok::Equals, "'='", [&] { return "after the property " + JoinPath(a.Path); });
        if (FTok.Kind == TTok::LBracket) {
            a.Value = ParseList();
        } else if (IsScalar(FTok.Kind)) {
            a.Value = TakeScalar();
        } else {
            Fail(FTok, Format("expected a value after \"%s =\", found %s", JoinPath(a.Path), Describe(FTok)));
        }
        return a;
    }

    // The kinds that are a complete value in a single token. '[' is not among them, so a list
    // cannot contain another list.
    static bool IsScalar(TTok AKind) {
        return AKind == TTok::Integer || AKind == TTok::String || AKind == TTok::Identifier;
    }

    TDescValue TakeScalar() {
        TDescValue v;
        v.Line = FTok.Line;
        v.Column = FTok.Column;
        // Callers have checked IsScalar first, so the default branch only ever sees an identifier.
        switch (FTok.Kind) {
        case TTok::Integer:
            v.Kind = TDescValueKind::Integer;
            v.Integer = FTok.Integer;
            break;
        case TTok::String:
            v.Kind = TDescValueKind::String;
            v.Text = std::move(FTok.Text);
            break;
        default:
            v.Kind = TDescValueKind::Identifier;
            v.Text = std::move(FTok.Text);
            break;
        }
        Advance();
        return v;
    }

    // "[" [ value { "," value } [","] ] "]", possibly over several lines.
    TDescValue ParseList() {
        TDescValue list;
        list.Kind = TDescValueKind::List;
        list.Line = FTok.Line;
        list.Column = FTok.Column;
        Advance(); // '['
        for (;;) {
            if (FTok.Kind == TTok::RBracket)
                break;
            if (!IsScalar(FTok.Kind)) {
                if (FTok.Kind == TTok::End)
                    Fail(FTok,
                         Format("expected ']' to close the list opened on line %d, found the end of the text",
                                list.Line));
                Fail(FTok, Format("expected a list item or ']', found %s", Describe(FTok)));
            }
            list.Items.push_back(TakeScalar());
            if (FTok.Kind == TTok::Comma) {
                // Back to the top of the loop, where a ']' is accepted as well as an item; this is
                // what permits the trailing comma.
                Advance();
                continue;
            }
            if (FTok.Kind != TTok::RBracket) {
                if (FTok.Kind == TTok::End)
                    Fail(FTok,
                         Format("expected ']' to close the list opened on line %d, found the end of the text",
                                list.Line));
                Fail(FTok, Format("expected ',' or ']' in a list, found %s", Describe(FTok)));
            }
        }
        Advance(); // ']'
        return list;
    }

    static std::string JoinPath(const std::vector<std::string>& APath) {
        std::string s;
        for (const std::string& part : APath) {
            if (!s.empty())
                s += '.';
            s += part;
        }
        return s;
    }

    const TDescription& FSource;
    TLexer FLexer;
    TToken FTok;
};

// Appends the value in the notation the parser reads. Integers come out in decimal, so a value
// written as 0x10 is printed as 16.
void PrintValue(std::string& AOut, const TDescValue& AValue) {
    switch (AValue.Kind) {
    case TDescValueKind::Integer:
        AOut += std::to_string(AValue.Integer);
        return;
    case TDescValueKind::String:
        AOut += DescriptionString(AValue.Text);
        return;
    case TDescValueKind::Identifier:
        AOut += AValue.Text;
        return;
    case TDescValueKind::List:
        AOut += '[';
        for (std::size_t i = 0; i < AValue.Items.size(); ++i) {
            if (i > 0)
                AOut += ", ";
            PrintValue(AOut, AValue.Items[i]);
        }
        AOut += ']';
        return;
    }
}

// Prints an object at four spaces per level: its properties first, one to a line, then its
// children. An object that stood between two properties in the source therefore moves below both.
void PrintObject(std::string& AOut, const TDescObject& AObject, std::size_t ADepth) {
    const std::string indent(4 * ADepth, ' ');
    AOut += indent + AObject.Name + ": " + AObject.ClassName + " {\n";
    for (const TDescAssignment& a : AObject.Properties) {
        AOut += indent + "    ";
        for (std::size_t i = 0; i < a.Path.size(); ++i) {
            if (i > 0)
                AOut += '.';
            AOut += a.Path[i];
        }
        AOut += " = ";
        PrintValue(AOut, a.Value);
        AOut += '\n';
    }
    for (const TDescObject& child : AObject.Children)
        PrintObject(AOut, child, ADepth + 1);
    AOut += indent + "}\n";
}

} // namespace

// The parser lives only for this call. The tree returned owns its strings, so it does not depend
// on the text of ASource afterwards.
TDescObject ParseDescription(const TDescription& ASource) {
    return TParser(ASource).ParseRoot();
}

std::string PrintDescription(const TDescObject& ATree) {
    std::string text;
    PrintObject(text, ATree, 0);
    return text;
}

// Quotes AText so that the lexer decodes it back to the same characters, which holds for any
// string the lexer itself produced. Line ends have to be escaped because a string must end on the
// line it starts on.
std::string DescriptionString(std::string_view AText) {
    std::string quoted = "\"";
    for (const char c : AText) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) // no other control character stands as itself
                quoted += "\\u00" + Hex(static_cast<unsigned char>(c));
            else
                quoted += c;
        }
    }
    return quoted + '"';
}

} // namespace vcl
