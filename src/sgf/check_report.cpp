/*
 * Presents the records of a run in two forms, a plain text table and an HTML page with a diagram
 * for each figure that can be drawn. Both take their cells from the same small helpers, name_of,
 * points, kadrelo_column and note_of, and their totals from counts and run_line, so the two
 * reports agree. For a diagram, figure_svg reads the problem text stored in the record back into a
 * grid and a placement and maps the figure's moves onto it. Nothing is solved here: what the
 * reports say comes from the records and the RunFacts.
 */
#include "sgf/check_report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "sgf/placement.hpp"
#include "sgf/solution_writer.hpp"

namespace kadrelo::sgf {
namespace {

// Decides which problems get a section and a link in the HTML page. verdict_class sorts the
// verdicts the same way for the colours, so a new verdict has to be placed in both.
bool is_disagreement(Verdict v) {
    return v != Verdict::AGREES && v != Verdict::NOT_CHECKED && v != Verdict::NO_BOOK_ANSWER;
}

// The game number is added only where a file holds several games, as the file alone would not tell
// them apart.
std::string name_of(const CheckRecord& r) {
    return r.games > 1 ? r.file + "#" + std::to_string(r.game) : r.file;
}

std::string points(const std::vector<std::string>& letters, int height) {
    std::string out;
    for (const std::string& p : letters) out += (out.empty() ? "" : ",") + point_words(p, height);
    return out.empty() ? "-" : out;
}

// A dash stands for no value at all; 0 and the values below it are results, and get words because
// there are no answers to list.
std::string kadrelo_column(const CheckRecord& r) {
    if (!r.value) return "-";
    if (*r.value > 0) return points(r.answers, r.height);
    return *r.value == 0 ? "no result" : "fails";
}

// Several findings may be present; the note is the first one that carries the record's own
// verdict.
std::string note_of(const CheckRecord& r) {
    if (r.verdict == Verdict::NOT_CHECKED) return r.reason;
    for (const Finding& f : r.findings)
        if (f.verdict == r.verdict) return f.text;
    return "";
}

std::string duration(double s) {
    char buf[64];
    if (s < 60) {
        std::snprintf(buf, sizeof buf, "%.1f s", s);
    } else {
        // Rounding comes before the split, so the seconds stay below 60: 119.7 becomes 120 and
        // prints as 2 min 0 s.
        const long t = std::lround(s);
        std::snprintf(buf, sizeof buf, "%ld min %ld s", t / 60, t % 60);
    }
    return buf;
}

// Characters, not bytes, for the table's columns.
std::size_t width_of(const std::string& text) {
    std::size_t n = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, and those are not
    // counted. An é, C3 A9, adds 1 for C3 and 0 for A9.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string padded(const std::string& text, std::size_t width) {
    const std::size_t w = width_of(text);
    // The test guards an unsigned subtraction: with text wider than the column, width - w would
    // wrap to a huge count.
    return text + std::string(w < width ? width - w : 0, ' ');
}

// The braces set the counters to 0; each verdict's own enum value is its index.
std::array<std::size_t, VERDICT_COUNT> counts(const std::vector<CheckRecord>& records) {
    std::array<std::size_t, VERDICT_COUNT> n{};
    for (const CheckRecord& r : records) ++n[static_cast<std::size_t>(r.verdict)];
    return n;
}

// Gives the sentence without its full stop, which both callers add. Shard, resumed records and
// interruption are mentioned only when they apply.
std::string run_line(const std::vector<CheckRecord>& records, const RunFacts& f) {
    std::string line =
        std::to_string(records.size()) + " of " + std::to_string(f.problems) + " problems checked";
    if (!f.shard.empty()) line += " (shard " + f.shard + ")";
    if (f.resumed > 0) line += ", " + std::to_string(f.resumed) + " of them from an earlier run";
    line += "; " + std::to_string(f.jobs) + " at a time, " + std::to_string(f.threads) +
            (f.threads == 1 ? " thread" : " threads") + " each, ";
    char limit[64];
    std::snprintf(limit, sizeof limit, "time limit %g s per problem", f.time_limit);
    line += f.time_limit > 0 ? limit : "no time limit";
    line += "; " + duration(f.seconds) + " in all";
    if (f.interrupted) line += "; interrupted";
    return line;
}

// The grid and placement of a problem file's text.
bool read_problem(const std::string& text, Grid& grid, Placement& placement) {
    std::size_t at = 0;
    for (int row = 0; row < KADRELO_SIZE; ++row) {
        const std::size_t end = text.find('\n', at);
        // A row must have exactly two characters per column, so a shorter or longer line, or one
        // with a carriage return, refuses the whole text. An empty problem text fails here at row
        // 0.
        if (end == std::string::npos || end - at != 2 * KADRELO_SIZE) return false;
        for (int column = 0; column < KADRELO_SIZE; ++column) {
            const auto k = static_cast<std::size_t>(row * KADRELO_SIZE + column);
            // The characters alternate: a column's stone first, then its mark. Column 3 is read
            // from offsets 6 and 7 of the row.
            grid.stone[k] = text[at + 2 * static_cast<std::size_t>(column)];
            grid.mark[k] = text[at + 2 * static_cast<std::size_t>(column) + 1];
        }
        at = end + 1;
    }
    // The placement line follows the rows. Its line feed may be missing: find then gives npos, and
    // substr takes everything up to the end.
    const std::optional<Placement> p =
        parse_placement_line(std::string_view(text).substr(at, text.find('\n', at) - at));
    if (!p) return false;
    placement = *p;
    return true;
}

const char* verdict_class(Verdict v) {
    if (v == Verdict::AGREES) return "agrees";
    if (v == Verdict::NOT_CHECKED || v == Verdict::NO_BOOK_ANSWER) return "unchecked";
    return "disagrees";
}

}  // namespace

// An empty result means the figure cannot be drawn, because the record holds no readable problem
// or a move lies off kadrelo's board. html_report then shows the caption alone.
std::string figure_svg(const CheckRecord& r, const Figure& figure) {
    Grid grid;
    Placement placement;
    if (!read_problem(r.problem, grid, placement)) return {};
    std::vector<DiagramMove> moves;
    for (const RecordMove& m : figure.moves) {
        DiagramMove d;
        d.black = m.black;
        // A pass keeps the column and row a fresh DiagramMove starts with, and still takes its
        // place in the list, so later moves keep their numbers.
        if (!m.point.empty()) {
            auto value = [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' : c - 'A' + 26; };
            if (!placement.to_kadrelo({value(m.point[0]), value(m.point[1])}, d.column, d.row))
                return {};
        }
        moves.push_back(d);
    }
    return diagram_svg(grid, placement, moves,
                       {r.mover + " to play and " + r.goal + " (target marked).", figure.caption});
}

std::string summary_table(const std::vector<CheckRecord>& records, const RunFacts& facts) {
    const std::vector<std::string> head = {"problem", "verdict", "book", "kadrelo", "note"};
    std::vector<std::array<std::string, 5>> rows;
    rows.reserve(records.size());
    for (const CheckRecord& r : records)
        rows.push_back({name_of(r), verdict_words(r.verdict), points(r.book_correct, r.height),
                        kadrelo_column(r), note_of(r)});
    // Four widths for five columns: the note comes last and needs no padding. Each width is the
    // widest cell, heading included, so the rows must be complete before the first line is
    // written.
    std::array<std::size_t, 4> w{};
    for (std::size_t c = 0; c < 4; ++c) {
        w[c] = width_of(head[c]);
        for (const auto& row : rows) w[c] = std::max(w[c], width_of(row[c]));
    }
    std::string out;
    auto line = [&](const std::array<std::string, 5>& cells) {
        std::string text;
        for (std::size_t c = 0; c < 4; ++c) text += padded(cells[c], w[c]) + "  ";
        // With an empty note the padding would leave blanks at the end of the line; they are cut
        // off below.
        text += cells[4];
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + "\n";
    };
    line({head[0], head[1], head[2], head[3], head[4]});
    for (const auto& row : rows) line(row);
    out += "\n";
    const auto n = counts(records);
    // The enum runs from the gravest verdict to AGREES, so counting down lists the agreements
    // first. Verdicts with a count of 0 are listed too.
    for (int v = VERDICT_COUNT - 1; v >= 0; --v) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%6zu  %s\n", n[static_cast<std::size_t>(v)],
                      verdict_words(static_cast<Verdict>(v)));
        out += buf;
    }
    std::size_t marks = 0, first = 0;
    for (const CheckRecord& r : records) {
        marks += r.claims_from == "marks";
        first += r.claims_from == "first variation";
    }
    // The split is worth a line only if some answers rest on the first variation; records with any
    // other source are in neither count.
    if (first > 0)
        out += "The book's answers: from its marks in " + std::to_string(marks) +
               " problems; from the convention that the first variation is the answer in " +
               std::to_string(first) + ".\n";
    out += run_line(records, facts) + ".\n";
    return out;
}

// Texts taken from the records and the run pass through markup_text before they enter the page;
// the drawing from figure_svg goes in as it is. The sections come first, then a table of all
// records that links into them.
std::string html_report(const std::vector<CheckRecord>& records, const RunFacts& facts) {
    std::string h =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>kadrelo-sgf check</title>\n<style>\n"
        "body{font-family:sans-serif;margin:2em;max-width:80em;color:#222}\n"
        "table{border-collapse:collapse}td,th{padding:.2em .6em;text-align:left;"
        "vertical-align:top;border-bottom:1px solid #ddd}\n"
        ".agrees{color:#262}.disagrees{color:#a22}.unchecked{color:#777}\n"
        "section{margin:2em 0;border-top:2px solid #ccc}\n"
        ".figures{display:flex;flex-wrap:wrap;gap:1.5em}\n"
        "</style>\n</head>\n<body>\n<h1>kadrelo-sgf check</h1>\n";
    h += "<p>" + markup_text(run_line(records, facts)) + ".</p>\n<table>\n";
    const auto n = counts(records);
    for (int v = VERDICT_COUNT - 1; v >= 0; --v)
        h += std::string("<tr><td class=\"") + verdict_class(static_cast<Verdict>(v)) + "\">" +
             markup_text(verdict_words(static_cast<Verdict>(v))) + "</td><td>" +
             std::to_string(n[static_cast<std::size_t>(v)]) + "</td></tr>\n";
    h += "</table>\n<h2>Disagreements</h2>\n";
    std::size_t shown = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CheckRecord& r = records[i];
        if (!is_disagreement(r.verdict)) continue;
        ++shown;
        // The anchor is the record's place in the list: records[4] gets p5. The table below builds
        // its links from the same index and the same is_disagreement test, so each link has its
        // section.
        h += "<section id=\"p" + std::to_string(i + 1) + "\">\n<h3>" + markup_text(name_of(r)) +
             (r.name.empty() ? "" : " (" + markup_text(r.name) + ")") + ": " +
             markup_text(verdict_words(r.verdict)) + "</h3>\n";
        h += "<p>" + markup_text(r.mover + " to play and " + r.goal) +
             ". The book: " + markup_text(points(r.book_correct, r.height)) + " (read from " +
             markup_text(r.claims_from) + "). kadrelo: " + markup_text(kadrelo_column(r)) +
             ".</p>\n<ul>\n";
        for (const Finding& f : r.findings) h += "<li>" + markup_text(f.text) + "</li>\n";
        // Lines that could not be checked to the end are listed as well as those that go wrong.
        for (const LineResult& l : r.lines)
            if (l.status != "keeps")
                h += "<li>A line of the book: " + markup_text(l.text) + "</li>\n";
        h += "</ul>\n<div class=\"figures\">\n";
        for (const Figure& f : r.figures) {
            const std::string svg = figure_svg(r, f);
            h += svg.empty() ? "<p>" + markup_text(f.caption) + "</p>\n" : svg;
        }
        h += "</div>\n</section>\n";
    }
    if (shown == 0) h += "<p>None.</p>\n";
    h += "<h2>Every problem</h2>\n<table>\n<tr><th>problem</th><th>verdict</th><th>book</th>"
         "<th>kadrelo</th><th>note</th></tr>\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CheckRecord& r = records[i];
        const std::string name = markup_text(name_of(r));
        h += "<tr><td>" +
             (is_disagreement(r.verdict)
                  ? "<a href=\"#p" + std::to_string(i + 1) + "\">" + name + "</a>"
                  : name) +
             "</td><td class=\"" + verdict_class(r.verdict) + "\">" +
             markup_text(verdict_words(r.verdict)) + "</td><td>" +
             markup_text(points(r.book_correct, r.height)) + "</td><td>" +
             markup_text(kadrelo_column(r)) + "</td><td>" + markup_text(note_of(r)) +
             "</td></tr>\n";
    }
    h += "</table>\n</body>\n</html>\n";
    return h;
}

}  // namespace kadrelo::sgf
