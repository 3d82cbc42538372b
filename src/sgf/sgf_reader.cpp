/*
 * Parses the bytes of an SGF file into game trees and settles which character set its text is in.
 * The parser is a recursive descent over a single cursor: a collection reads trees, a tree reads
 * nodes and nested trees, a node reads properties and a property its values. Values stay raw, with
 * their escapes; unescape resolves these on the source bytes, and to_utf8 converts afterwards. The
 * charset is chosen from the undivided file, because parsing and unescaping both need its byte
 * mode to tell a real bracket or backslash from half a character.
 */
#include "sgf/sgf_reader.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace kadrelo::sgf {
namespace {

// Plain comparisons are defined for negative chars, as bytes from 0x80 up may be, and do not
// depend on the locale, unlike std::isspace.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
// The first byte of a two-byte character. Its second byte may be 0x5C or 0x5D, the codes of '\'
// and ']', so callers must take the pair together. Bytes 0xA0 to 0xDF are left out, as they do not
// start a pair.
bool is_sjis_lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Printable ASCII is quoted, the rest is given in hexadecimal: '(' stays readable, while a space
// becomes "byte 0x20".
std::string describe_byte(char c) {
    const auto u = static_cast<unsigned char>(c);
    char text[32];
    if (u >= 0x21 && u < 0x7F)
        std::snprintf(text, sizeof text, "'%c'", c);
    else
        std::snprintf(text, sizeof text, "byte 0x%02X", u);
    return text;
}

// Each reading method expects the cursor on its opening character and leaves it just past what it
// read. Errors are thrown as InputError with a place, so there is no partial result.
class Parser {
  public:
    Parser(std::string_view bytes, Bytes mode) : in_(bytes), mode_(mode) {}

    std::vector<GameTree> collection() {
        std::vector<GameTree> games;
        // Mail headers and the like before the first tree are skipped.
        while (pos_ < in_.size() && in_[pos_] != '(') advance();
        if (pos_ == in_.size())
            throw InputError("no game tree: an SGF file starts with \"(;\"", {1, 1});
        while (pos_ < in_.size() && in_[pos_] == '(') {
            games.push_back(tree(1));
            skip_space();
        }
        // Whatever follows the last tree (an end-of-file byte, a signature) is ignored.
        return games;
    }

  private:
    Place here() const { return {line_, column_}; }

    // Moves one byte on and keeps the place in step; the caller checks that a byte is left. In CR
    // LF the CR only adds a column and the LF starts the line, so the pair counts once; a lone CR
    // starts a line by itself. Columns count bytes, not characters.
    void advance() {
        const char c = in_[pos_++];
        if (c == '\n' || (c == '\r' && (pos_ == in_.size() || in_[pos_] != '\n'))) {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }

    void skip_space() {
        while (pos_ < in_.size() && is_space(in_[pos_])) advance();
    }

    GameTree tree(int depth) {
        // The recursion uses the call stack, so the depth is bounded before anything is read. The
        // outermost tree has depth 1.
        if (depth > MAX_NESTING)
            throw InputError(
                "variations nested deeper than " + std::to_string(MAX_NESTING) + " levels", here());
        GameTree t;
        t.place = here();
        advance();  // '('
        skip_space();
        // At the end of the file the error points to the '(' left open, otherwise to the byte that
        // is wrong.
        if (pos_ == in_.size() || in_[pos_] != ';')
            throw InputError(
                pos_ == in_.size()
                    ? "unterminated game tree: no ')' before the end of the file"
                    : "a game tree starts with a node ';', not " + describe_byte(in_[pos_]),
                pos_ == in_.size() ? t.place : here());
        while (pos_ < in_.size() && in_[pos_] == ';') {
            t.sequence.push_back(node());
            skip_space();
        }
        for (;;) {
            if (pos_ == in_.size())
                throw InputError("unterminated game tree: no ')' before the end of the file",
                                 t.place);
            const char c = in_[pos_];
            if (c == ')') {
                advance();
                return t;
            }
            if (c == '(') {
                t.variations.push_back(tree(depth + 1));
                skip_space();
                continue;
            }
            // The loop above took every leading node, so a ';' can turn up here only after a
            // variation.
            if (c == ';') throw InputError("a node after the variations of a game tree", here());
            throw InputError("unexpected " + describe_byte(c) + " in a game tree", here());
        }
    }

    Node node() {
        Node n;
        n.place = here();
        advance();  // ';'
        skip_space();
        // A node may have no properties. It ends at the first byte that is not a letter, and tree
        // decides whether that byte is allowed.
        while (pos_ < in_.size() && (is_upper(in_[pos_]) || is_lower(in_[pos_]))) {
            n.properties.push_back(property());
            skip_space();
        }
        return n;
    }

    Property property() {
        Property p;
        p.place = here();
        std::string written;
        while (pos_ < in_.size() && (is_upper(in_[pos_]) || is_lower(in_[pos_]))) {
            written += in_[pos_];
            // Only capitals count towards the name: "AddBlack" becomes "AB". The full spelling is
            // kept for the error message.
            if (is_upper(in_[pos_])) p.id += in_[pos_];
            advance();
        }
        if (p.id.empty())
            throw InputError("property name \"" + written + "\" has no upper-case letter", p.place);
        skip_space();
        // White space may stand before and between values, so "AB [cd] [ef]" gives one property
        // with two values.
        while (pos_ < in_.size() && in_[pos_] == '[') {
            p.values.push_back(value());
            skip_space();
        }
        if (p.values.empty()) throw InputError("property " + p.id + " has no value", p.place);
        return p;
    }

    // Collects the text between the brackets without interpreting it: from [a\]b] the raw value is
    // a\]b, with the backslash still there for unescape.
    PropValue value() {
        PropValue v;
        v.place = here();
        advance();  // '['
        for (;;) {
            if (pos_ == in_.size())
                throw InputError("unterminated value: no ']' before the end of the file", v.place);
            const char c = in_[pos_];
            if (c == ']') {
                advance();
                return v;
            }
            take(v.raw);
            // The second byte of a pair, or the byte after a backslash, is taken without being
            // looked at, so it cannot close the value. In Shift_JIS the bytes 0x83 0x5D are one
            // character, not a letter followed by ']'. If the file ends here, the next turn of the
            // loop reports the unterminated value.
            if (mode_ == Bytes::SHIFT_JIS && is_sjis_lead(static_cast<unsigned char>(c))) {
                if (pos_ < in_.size()) take(v.raw);
            } else if (c == '\\') {
                if (pos_ < in_.size()) take(v.raw);
            }
        }
    }

    void take(std::string& to) {
        to += in_[pos_];
        advance();
    }

    std::string_view in_;
    Bytes mode_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

}  // namespace

// The first property wins where a name occurs twice. The pointer leads into the node's own list
// and is valid only while that list is unchanged.
const Property* Node::find(std::string_view id) const {
    for (const Property& p : properties)
        if (p.id == id) return &p;
    return nullptr;
}

std::vector<GameTree> read_collection(std::string_view bytes, Bytes mode) {
    if (bytes.size() > MAX_FILE_BYTES)
        throw InputError("the file is larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
                         " MiB");
    return Parser(bytes, mode).collection();
}

// Resolves escapes and white space in a raw value; simple turns line breaks into spaces too. The
// mode must be the one the value was parsed with, and the text must not have been converted yet.
std::string unescape(std::string_view raw, Bytes mode, bool simple) {
    std::string out;
    out.reserve(raw.size());
    const char line_break = simple ? ' ' : '\n';
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // The pair is copied whole, so a second byte of 0x5C is not taken for an escape. A lead
        // byte that ends the text has no partner and is copied alone below.
        if (mode == Bytes::SHIFT_JIS && is_sjis_lead(static_cast<unsigned char>(c)) &&
            i + 1 < raw.size()) {
            out += c;
            out += raw[++i];
            continue;
        }
        if (c == '\n' || c == '\r') {
            // CR LF and LF CR are one break.
            if (i + 1 < raw.size() && (raw[i + 1] == '\n' || raw[i + 1] == '\r') && raw[i + 1] != c)
                ++i;
            out += line_break;
            continue;
        }
        // The escaped byte loses its backslash: a\]b gives a]b, and two backslashes give one. A
        // backslash at the very end escapes nothing and is kept.
        if (c == '\\' && i + 1 < raw.size()) {
            const char next = raw[++i];
            if (next == '\n' || next == '\r') {
                // A soft line break: nothing is left of it.
                if (i + 1 < raw.size() && (raw[i + 1] == '\n' || raw[i + 1] == '\r') &&
                    raw[i + 1] != next)
                    ++i;
                continue;
            }
            out += is_space(next) ? ' ' : next;
            continue;
        }
        out += is_space(c) ? ' ' : c;
    }
    return out;
}

// Searches the bytes directly, since the parser cannot run before the byte mode is known. Returns
// an empty string when no CA value is found.
std::string declared_charset(std::string_view bytes) {
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] != 'C' || bytes[i + 1] != 'A') continue;
        // A letter just before means that CA is the tail of a longer name.
        if (i > 0 && (is_upper(bytes[i - 1]) || is_lower(bytes[i - 1]))) continue;
        std::size_t j = i + 2;
        while (j < bytes.size() && is_space(bytes[j])) ++j;
        if (j == bytes.size() || bytes[j] != '[') continue;
        const std::size_t end = bytes.find(']', j);
        if (end == std::string_view::npos) return {};
        std::string name;
        for (std::size_t k = j + 1; k < end; ++k)
            if (!is_space(bytes[k])) name += bytes[k];
        // The first CA value decides, with its white space removed. An empty one reads to
        // choose_charset like no declaration.
        return name;
    }
    return {};
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int more;
        std::uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only start overlong forms, so they are refused here and the check
        // further down need not cover two-byte characters.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The remaining length includes the lead byte, so it must exceed the number of bytes to
        // follow.
        if (bytes.size() - i <= static_cast<std::size_t>(more)) return false;
        for (int k = 1; k <= more; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) return false;
            // Each following byte adds six bits. For 0xE3 0x81 0x82 the code goes from 3 to 3 * 64
            // + 1 = 193, then to 193 * 64 + 2 = 12354, which is U+3042.
            code = (code << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

namespace {

std::string upper_name(std::string_view name) {
    std::string out;
    for (char c : name) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return out;
}

bool is_shift_jis_name(const std::string& upper) {
    return upper == "SHIFT_JIS" || upper == "SHIFT-JIS" || upper == "SJIS" || upper == "SHIFTJIS" ||
           upper == "CP932" || upper == "MS932" || upper == "WINDOWS-31J" || upper == "MS_KANJI";
}

// Converts, or returns false at the first byte that does not decode.
bool convert(std::string_view text, const char* from, std::string& out, bool replace) {
    // With replace set, a bad byte does not end the work: the rest is still converted, and false
    // then means that something was replaced.
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.clear();
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    bool clean = true;
    char buffer[4096];
    while (in_left > 0) {
        char* o = buffer;
        std::size_t o_left = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        // iconv moves the input pointer and the remaining length itself. E2BIG only says that the
        // buffer is full, and the next turn goes on with an empty one; other errors stop at the
        // input that does not decode.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            clean = false;
            if (!replace) break;
            // Puts U+FFFD for the bad byte and steps over that one byte, so the loop always gets
            // nearer its end. The call with null pointers then returns the converter to its
            // initial state.
            out += "\xEF\xBF\xBD";
            ++in;
            --in_left;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return clean;
}

}  // namespace

// A declared charset is taken at its word, without a look at the bytes. Undeclared text is tried
// from the strictest test to the loosest: UTF-8, CP932, ISO-8859-1.
Charset choose_charset(std::string_view bytes) {
    const std::string declared = declared_charset(bytes);
    if (!declared.empty()) {
        const std::string upper = upper_name(declared);
        Charset c;
        if (upper == "UTF-8" || upper == "UTF8") {
            c.name = "UTF-8";
        } else if (is_shift_jis_name(upper)) {
            // Shift_JIS as Windows writes it: 0x5C is a backslash, not a yen sign.
            c.name = "CP932";
            c.mode = Bytes::SHIFT_JIS;
        } else if (upper == "ISO-8859-1" || upper == "LATIN1" || upper == "LATIN-1" ||
                   upper == "ISO8859-1") {
            c.name = "ISO-8859-1";
        } else {
            // Opened only to learn whether iconv knows the name, so that an unknown one is
            // reported here, before any text is converted.
            iconv_t cd = iconv_open("UTF-8", declared.c_str());
            if (cd == reinterpret_cast<iconv_t>(-1))
                throw InputError("unknown character set CA[" + declared + "]");
            iconv_close(cd);
            c.name = declared;
        }
        return c;
    }
    // Plain ASCII ends here too, being valid UTF-8.
    if (is_valid_utf8(bytes)) return {"UTF-8", Bytes::SINGLE, true};
    // Bytes 0x80 to 0x9F are control codes in ISO-8859-1, hardly found in text, but most of them
    // are lead bytes in Shift_JIS. A file whose only high byte is 0xE9 has none and goes to
    // ISO-8859-1 without trying CP932.
    bool c1 = false;
    for (char ch : bytes) {
        const auto u = static_cast<unsigned char>(ch);
        c1 = c1 || (u >= 0x80 && u <= 0x9F);
    }
    std::string ignored;
    if (c1 && convert(bytes, "CP932", ignored, false)) return {"CP932", Bytes::SHIFT_JIS, true};
    // The last resort gives every byte a character, so converting from it meets no bad byte.
    return {"ISO-8859-1", Bytes::SINGLE, true};
}

std::string to_utf8(std::string_view text, const Charset& charset) {
    // Valid UTF-8 is copied as it is. Invalid UTF-8 goes through the converter like the other
    // sets, which puts U+FFFD where it cannot decode.
    if (charset.name == "UTF-8" && is_valid_utf8(text)) return std::string(text);
    std::string out;
    convert(text, charset.name.c_str(), out, true);
    return out;
}

}  // namespace kadrelo::sgf
