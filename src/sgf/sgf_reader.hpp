// A reader of SGF files (FF[3] and FF[4]): the collection of game trees with
// every node, property and value, each with its place in the file, so that
// every later error can say where it comes from. Values are kept as the raw
// bytes between the brackets; the text helpers below decode them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kadrelo::sgf {

struct Place {
    int line = 0;    // 1-based; 0 when the problem has no place in the file
    int column = 0;  // 1-based, in bytes
};

// An error in the input: the command prints it with the file's name and exits 1.
class InputError : public std::runtime_error {
  public:
    InputError(const std::string& message, Place place = {})
        : std::runtime_error(message), place_(place) {}
    Place place() const { return place_; }

  private:
    Place place_;
};

struct PropValue {
    std::string raw;  // the bytes between '[' and ']', escapes still in
    Place place;      // of the '['
};

struct Property {
    std::string id;  // upper-case letters only (FF[3]'s lower-case letters dropped)
    Place place;
    std::vector<PropValue> values;
};

struct Node {
    Place place;  // of the ';'
    std::vector<Property> properties;

    const Property* find(std::string_view id) const;
};

struct GameTree {
    Place place;  // of the '('
    std::vector<Node> sequence;
    std::vector<GameTree> variations;
};

// How the bytes of values are to be read: in Shift_JIS a backslash or a
// bracket can be the second byte of a character, and is no escape then.
enum class Bytes { SINGLE, SHIFT_JIS };

// Variations nested deeper than this are refused (a reader must not run out of stack).
inline constexpr int MAX_NESTING = 1000;
// Larger files are refused before they are read.
inline constexpr std::size_t MAX_FILE_BYTES = std::size_t{16} << 20;

// The game trees of the file, in order; throws InputError on bad syntax.
std::vector<GameTree> read_collection(std::string_view bytes, Bytes mode = Bytes::SINGLE);

// Text of a value with escapes resolved: a backslash before a line break is a
// soft break and goes, before any other byte it keeps that byte; line breaks
// (LF, CR, CR LF, LF CR) become LF, other white space a space. SimpleText
// (`simple`) turns line breaks into spaces too.
std::string unescape(std::string_view raw, Bytes mode, bool simple);

// The character set named by the file's first CA property, or empty.
std::string declared_charset(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// Decoding of the file's text: the iconv name, and how its bytes are laid out.
struct Charset {
    std::string name;  // as iconv knows it
    Bytes mode = Bytes::SINGLE;
    bool guessed = false;  // no CA: chosen from the bytes
};

// CA when the file has one; otherwise UTF-8 if the bytes are valid UTF-8,
// Shift_JIS if they hold bytes 0x80-0x9F (control characters in Latin-1,
// which no text has, but the lead bytes of kana and kanji) and decode as
// Shift_JIS, else Latin-1. Throws InputError for a CA iconv does not know.
Charset choose_charset(std::string_view bytes);

// Text in the charset as UTF-8; a byte that does not decode becomes U+FFFD.
std::string to_utf8(std::string_view text, const Charset& charset);

}  // namespace kadrelo::sgf
