/*
 * Turns a CheckRecord into one line of JSON and back. record_json builds the line with Writer,
 * using a fresh Writer for each inner object; record_of_json parses it with Reader into a tree of
 * Json nodes, from which helpers such as text_of and moves_of pick members by name. The two
 * directions share the member names and the verdict codes, so a change on one side needs the same
 * change on the other. Reading fills in defaults for absent or mistyped members, but insists on a
 * file, a game number and a known verdict.
 */
#include "sgf/check_record.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "sgf/setup.hpp"
#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {
namespace {

// Indexed by the value of Verdict, so the order must follow the enum. These words are stored in
// records: after a change to one, record_of_json refuses the older lines that carry it as their
// verdict.
constexpr const char* CODES[VERDICT_COUNT] = {
    "not_checked",         "book_answer_fails", "ko_mismatch",    "wrong_move_succeeds",
    "misses_correct_move", "line_goes_wrong",   "no_book_answer", "agrees",
};
// In the enum's order too, but for people to read; nothing parses these words back.
constexpr const char* WORDS[VERDICT_COUNT] = {
    "not checked",
    "the book's answer fails",
    "ko where the book says otherwise",
    "a move the book calls wrong succeeds",
    "the book misses a correct first move",
    "a line of the book goes wrong",
    "solved; the book gives no answer",
    "agrees",
};

// --- writing ---

void put_string(std::string& out, const std::string& text) {
    out += '"';
    // Text that is not valid UTF-8 is converted first, because the bytes from 0x80 up are copied
    // below as they stand.
    const std::string valid = is_valid_utf8(text) ? text : to_utf8(text, Charset{"UTF-8"});
    for (char c : valid) {
        // char may be signed, and then a byte such as 0xC3 would be negative and pass for a
        // control character in the test against 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // Escaping the line feed is what keeps a record on a single line, even when a name or
            // text holds several.
            out += "\\n";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Collects the members of one JSON object in call order. out_ holds them without the braces, which
// done() adds, and first_ decides whether a comma goes before the next key. Each method returns
// the Writer itself so that calls can be chained.
class Writer {
  public:
    Writer& key(const char* k) {
        out_ += first_ ? "" : ",";
        first_ = false;
        put_string(out_, k);
        out_ += ':';
        return *this;
    }
    Writer& str(const char* k, const std::string& v) {
        key(k);
        put_string(out_, v);
        return *this;
    }
    Writer& num(const char* k, long v) {
        key(k);
        out_ += std::to_string(v);
        return *this;
    }
    // Takes text that is already JSON, such as an array, a number or null, and adds it without
    // quotes or escapes.
    Writer& raw(const char* k, const std::string& v) {
        key(k);
        out_ += v;
        return *this;
    }
    std::string done() { return "{" + out_ + "}"; }

  private:
    std::string out_;
    bool first_ = true;
};

// each must return a std::string: the separator is a plain C string, and two of those cannot be
// joined with +. An empty vector gives [].
template <typename T, typename F>
std::string array(const std::vector<T>& items, F each) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + each(items[i]);
    return out + "]";
}

std::string quoted(const std::string& s) {
    std::string out;
    put_string(out, s);
    return out;
}

// The colour letter comes before the SGF letters: Black at "cd" is "Bcd", and a pass by White is
// just "W". moves_of splits them again.
std::string moves_json(const std::vector<RecordMove>& moves) {
    return array(moves,
                 [](const RecordMove& m) { return quoted((m.black ? "B" : "W") + m.point); });
}

// --- reading ---

struct Json {
    // NUL doubles as the type of a fresh node, so the parser has nothing to set when it reads
    // null.
    enum Type { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } type = NUL;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> items;
    // An object's members as two lists: a pair holding a Json would need
    // the type complete inside its own definition.
    std::vector<std::string> names;
    // values[i] belongs to names[i]; the two lists grow together.
    std::vector<Json> values;

    // Returns the first member of that name, so with duplicates the earlier one counts. On a node
    // that is not an object the lists are empty and the result is nullptr. The pointer points into
    // this node and lasts no longer than its values stay unchanged.
    const Json* get(const char* k) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == k) return &values[i];
        return nullptr;
    }
};

// A recursive descent parser over one string. The methods share the cursor at_, and each leaves it
// just after what it read; after a failure its place means nothing, and the whole parse is given
// up. The text is held by reference and must outlive the Reader.
class Reader {
  public:
    explicit Reader(const std::string& text) : in_(text) {}
    bool parse(Json& out) {
        if (!value(out, 0)) return false;
        space();
        // Anything but white space after the value fails the parse, so a line with two objects is
        // refused.
        return at_ == in_.size();
    }

  private:
    void space() {
        while (at_ < in_.size() &&
               (in_[at_] == ' ' || in_[at_] == '\t' || in_[at_] == '\r' || in_[at_] == '\n'))
            ++at_;
    }
    // Moves the cursor only on a match. Near the end of the text compare sees fewer characters
    // than the word has, and so reports a difference.
    bool literal(const char* word) {
        const std::string_view w = word;
        if (in_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }
    bool value(Json& out, int depth) {
        // Limits the recursion: the outermost value has depth 0, and a value at depth 65 is
        // refused rather than using up the stack.
        if (depth > 64) return false;
        space();
        if (at_ >= in_.size()) return false;
        const char c = in_[at_];
        if (c == '{') {
            out.type = Json::OBJECT;
            ++at_;
            space();
            if (at_ < in_.size() && in_[at_] == '}') return ++at_, true;
            for (;;) {
                // After a comma the loop must find another name, so a trailing comma before the
                // closing brace fails in string().
                space();
                std::string name;
                if (!string(name)) return false;
                space();
                if (at_ >= in_.size() || in_[at_++] != ':') return false;
                Json member;
                if (!value(member, depth + 1)) return false;
                out.names.push_back(std::move(name));
                out.values.push_back(std::move(member));
                space();
                if (at_ >= in_.size()) return false;
                if (in_[at_] == '}') return ++at_, true;
                if (in_[at_++] != ',') return false;
            }
        }
        if (c == '[') {
            out.type = Json::ARRAY;
            ++at_;
            space();
            if (at_ < in_.size() && in_[at_] == ']') return ++at_, true;
            for (;;) {
                Json item;
                // A closing bracket right after a comma is no value, so [1,] fails here.
                if (!value(item, depth + 1)) return false;
                out.items.push_back(std::move(item));
                space();
                if (at_ >= in_.size()) return false;
                if (in_[at_] == ']') return ++at_, true;
                if (in_[at_++] != ',') return false;
            }
        }
        // The comma operator sets the type first and then returns what string() says about the
        // text.
        if (c == '"') return out.type = Json::STRING, string(out.string);
        if (literal("true")) return out.type = Json::BOOL, out.boolean = true, true;
        // boolean is already false in a fresh node.
        if (literal("false")) return out.type = Json::BOOL, true;
        if (literal("null")) return true;
        // What is left is taken as a number. The terminating zero of c_str() stops strtod at the
        // end of the text, and if it used no character there was no value here at all.
        const char* start = in_.c_str() + at_;
        char* end = nullptr;
        out.number = std::strtod(start, &end);
        if (end == start) return false;
        at_ += static_cast<std::size_t>(end - start);
        out.type = Json::NUMBER;
        return true;
    }
    // Reads exactly four hex digits, shifting in four bits for each: "0041" gives 0x41, or 65.
    bool hex4(unsigned& v) {
        if (at_ + 4 > in_.size()) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = in_[at_++];
            v <<= 4;
            if (h >= '0' && h <= '9')
                v |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                v |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                v |= static_cast<unsigned>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    bool string(std::string& out) {
        if (at_ >= in_.size() || in_[at_] != '"') return false;
        ++at_;
        while (at_ < in_.size()) {
            const char c = in_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= in_.size()) return false;
            const char e = in_[at_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    unsigned v = 0;
                    if (!hex4(v)) return false;
                    if (v >= 0xD800 && v < 0xDC00) {
                        unsigned low = 0;
                        if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return false;
                        v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                    }
                    // Encodes the code point as UTF-8 in one to four bytes, six bits in each byte
                    // after the first. 0xE9 takes two: 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
                    if (v < 0x80) {
                        out += static_cast<char>(v);
                    } else if (v < 0x800) {
                        out += static_cast<char>(0xC0 | (v >> 6));
                        out += static_cast<char>(0x80 | (v & 0x3F));
                    } else if (v < 0x10000) {
                        out += static_cast<char>(0xE0 | (v >> 12));
                        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (v & 0x3F));
                    } else {
                        out += static_cast<char>(0xF0 | (v >> 18));
                        out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
                        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (v & 0x3F));
                    }
                    break;
                }
                default:
                    out += e;  // \" \\ \/
            }
        }
        // The text ended before the closing quote, as in a line cut short while it was being
        // written.
        return false;
    }

    const std::string& in_;
    std::size_t at_ = 0;
};

// An absent member and one of another type both read as empty text, so callers cannot tell them
// from a stored empty string.
std::string text_of(const Json& j, const char* k) {
    const Json* v = j.get(k);
    return v != nullptr && v->type == Json::STRING ? v->string : std::string();
}
// The fraction of a number is dropped; an absent or mistyped member gives the fallback.
int int_of(const Json& j, const char* k, int otherwise = 0) {
    const Json* v = j.get(k);
    return v != nullptr && v->type == Json::NUMBER ? static_cast<int>(v->number) : otherwise;
}
// A member that is not an array has no items and gives an empty list; items that are not strings
// are left out.
std::vector<std::string> texts_of(const Json& j, const char* k) {
    std::vector<std::string> out;
    if (const Json* v = j.get(k))
        for (const Json& item : v->items)
            if (item.type == Json::STRING) out.push_back(item.string);
    return out;
}
// The inverse of moves_json: "Bcd" is Black at "cd", and "B" alone is a pass, since substr(1) is
// then empty. A first letter other than B reads as White.
std::vector<RecordMove> moves_of(const Json& j, const char* k) {
    std::vector<RecordMove> out;
    for (const std::string& m : texts_of(j, k))
        if (!m.empty()) out.push_back({m[0] == 'B', m.substr(1)});
    return out;
}

}  // namespace

const char* verdict_code(Verdict v) {
    return CODES[static_cast<int>(v)];
}

const char* verdict_words(Verdict v) {
    return WORDS[static_cast<int>(v)];
}

std::optional<Verdict> verdict_of_code(const std::string& code) {
    for (int i = 0; i < VERDICT_COUNT; ++i)
        if (code == CODES[i]) return static_cast<Verdict>(i);
    return std::nullopt;
}

// Compares the written form, so a member added to record_json counts here at once, while a field
// it does not write would not. The time is set to 0 in both copies to take it out of the
// comparison.
bool CheckRecord::same_result(const CheckRecord& o) const {
    CheckRecord a = *this, b = o;
    a.seconds = b.seconds = 0;
    return record_json(a) == record_json(b);
}

std::string record_json(const CheckRecord& r) {
    Writer w;
    w.str("file", r.file).num("game", r.game).num("games", r.games);
    if (!r.name.empty()) w.str("name", r.name);
    w.str("verdict", verdict_code(r.verdict));
    if (!r.reason.empty()) w.str("reason", r.reason);
    w.raw("findings", array(r.findings, [](const Finding& f) {
              return Writer().str("verdict", verdict_code(f.verdict)).str("text", f.text).done();
          }));
    w.str("claims_from", r.claims_from);
    w.raw("book_correct", array(r.book_correct, quoted));
    w.raw("book_wrong", array(r.book_wrong, quoted));
    // Three states: null when the book says nothing of ko, otherwise true or false. The reader
    // leaves book_ko unset for null.
    w.raw("book_ko", !r.book_ko ? "null" : *r.book_ko ? "true" : "false");
    // An empty mover means the problem was never framed, so the whole group is left out and the
    // reader falls back to empty texts and a 0 by 0 board.
    if (!r.mover.empty()) {
        w.str("mover", r.mover).str("goal", r.goal).str("target", r.target);
        w.raw("size", "[" + std::to_string(r.width) + "," + std::to_string(r.height) + "]");
        w.str("problem", r.problem);
    }
    w.raw("value", r.value ? std::to_string(*r.value) : "null");
    w.raw("answers", array(r.answers, quoted));
    w.raw("first_moves", array(r.first_moves, [](const FirstMoveValue& m) {
              return Writer().str("point", m.point).num("value", m.value).done();
          }));
    w.raw("lines", array(r.lines, [](const LineResult& l) {
              return Writer()
                  .raw("moves", moves_json(l.moves))
                  .str("status", l.status)
                  .num("at", l.at)
                  .str("text", l.text)
                  .done();
          }));
    w.raw("figures", array(r.figures, [](const Figure& f) {
              return Writer().str("caption", f.caption).raw("moves", moves_json(f.moves)).done();
          }));
    // Writer::num takes whole numbers only, so the seconds are formatted here to the millisecond
    // and added raw.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
    w.raw("seconds", seconds);
    return w.done();
}

std::optional<CheckRecord> record_of_json(const std::string& line) {
    Json j;
    if (!Reader(line).parse(j) || j.type != Json::OBJECT) return std::nullopt;
    CheckRecord r;
    r.file = text_of(j, "file");
    r.game = int_of(j, "game", 0);
    const std::optional<Verdict> verdict = verdict_of_code(text_of(j, "verdict"));
    // These three identify a record and its result. Without them the line counts as no record,
    // while the other members may be missing and keep defaults, such as 1 for games.
    if (r.file.empty() || r.game < 1 || !verdict) return std::nullopt;
    r.verdict = *verdict;
    r.games = int_of(j, "games", 1);
    r.name = text_of(j, "name");
    r.reason = text_of(j, "reason");
    // A finding whose code is unknown is kept with its text under AGREES instead of costing the
    // whole record.
    if (const Json* f = j.get("findings"))
        for (const Json& item : f->items)
            r.findings.push_back(
                {verdict_of_code(text_of(item, "verdict")).value_or(Verdict::AGREES),
                 text_of(item, "text")});
    r.claims_from = text_of(j, "claims_from");
    r.book_correct = texts_of(j, "book_correct");
    r.book_wrong = texts_of(j, "book_wrong");
    if (const Json* k = j.get("book_ko"); k != nullptr && k->type == Json::BOOL)
        r.book_ko = k->boolean;
    r.mover = text_of(j, "mover");
    r.goal = text_of(j, "goal");
    r.target = text_of(j, "target");
    // Any other number of items leaves width and height at 0.
    if (const Json* s = j.get("size"); s != nullptr && s->items.size() == 2) {
        r.width = static_cast<int>(s->items[0].number);
        r.height = static_cast<int>(s->items[1].number);
    }
    r.problem = text_of(j, "problem");
    // null leaves the value unset, which differs from a stored 0: 0 is a value kadrelo found.
    if (const Json* v = j.get("value"); v != nullptr && v->type == Json::NUMBER)
        r.value = static_cast<int>(v->number);
    r.answers = texts_of(j, "answers");
    if (const Json* f = j.get("first_moves"))
        for (const Json& item : f->items)
            r.first_moves.push_back({text_of(item, "point"), int_of(item, "value")});
    if (const Json* f = j.get("lines"))
        for (const Json& item : f->items)
            r.lines.push_back({moves_of(item, "moves"), text_of(item, "status"), int_of(item, "at"),
                               text_of(item, "text")});
    if (const Json* f = j.get("figures"))
        for (const Json& item : f->items)
            r.figures.push_back({text_of(item, "caption"), moves_of(item, "moves")});
    if (const Json* s = j.get("seconds"); s != nullptr && s->type == Json::NUMBER)
        r.seconds = s->number;
    return r;
}

// The letters must be two when there are any. a to z count 0 to 25 and A to Z 26 to 51, so "cd" is
// column 2, row 3, which on a board of height 19 is C16.
std::string point_words(const std::string& letters, int height) {
    if (letters.empty()) return "pass";
    auto value = [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' : c - 'A' + 26; };
    return point_name(SPoint{value(letters[0]), value(letters[1])}, height);
}

}  // namespace kadrelo::sgf
