/*
 * Parses the arguments, runs `problem` or `solve`, and hands `check` over to run_check. Text for
 * the two standard streams is collected in `out` and `err`, not printed, and the result is an exit
 * status. parse turns the arguments into an Arguments value or throws UsageError; run then reads
 * the input, imports an SGF file or loads a kadrelo problem, and for `solve` goes on to solve the
 * grid and write the solution. One deadline, set early in run, covers both import and solving. If
 * the import was cut short but still chose a framing, the result is written and the status is
 * EXIT_TIME_LIMIT.
 */
#include "sgf/command.hpp"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "sgf/check.hpp"
#include "sgf/convert.hpp"
#include "sgf/engine_bridge.hpp"
#include "sgf/game_record.hpp"
#include "sgf/import.hpp"
#include "sgf/output_file.hpp"
#include "sgf/solution_writer.hpp"

namespace kadrelo::sgf {
namespace {

#ifndef KADRELO_VERSION
// Stands in when the build defines no version. A definition from the build must be a string
// literal, because VERSION joins it to its neighbours by literal concatenation.
#define KADRELO_VERSION "unknown"
#endif
constexpr const char* VERSION = "kadrelo-sgf " KADRELO_VERSION "\n";

// The default of 30 seconds and the exit statuses are repeated here by hand: they must change
// together with Arguments::time_limit and the EXIT_ constants of command.hpp.
constexpr const char* USAGE =
    "usage: kadrelo-sgf problem IN.sgf [-o FILE] [--threads N] [OPTIONS]\n"
    "       kadrelo-sgf solve PROBLEM [-o FILE] [--svg FILE] [--threads N] [OPTIONS]\n"
    "       kadrelo-sgf check FILE|DIR... [--json FILE] [--html FILE] [...] (check --help)\n"
    "       kadrelo-sgf --help | --version\n"
    "PROBLEM is a kadrelo problem file or an SGF file, imported as by `problem`.\n"
    "OPTIONS (points as SGF letters, cd, or board coordinates, C16):\n"
    "  --game N               the game of a collection (default 1)\n"
    "  --to-play black|white  the side to move\n"
    "  --goal kill|live       the goal of the side to move\n"
    "  --target POINT         the stone to kill or keep alive\n"
    "  --add POINT[,POINT]    more candidate points\n"
    "  --remove POINT[,POINT] fewer candidate points\n"
    "  --framing N            where no goal or target is named: framing N of those\n"
    "                         --explain lists, without solving the others\n"
    "  --time-limit S         seconds for the whole run, every framing included\n"
    "                         (default 30, decimals too; 0: no limit)\n"
    "  --explain              say why each candidate point is in, and which framings\n"
    "                         were tried (standard error)\n"
    "Without a goal or a target from the file or the options, the framings of the\n"
    "position are solved and the one in which the side to move succeeds is kept.\n"
    "Exit status: 0 done, 1 error, 3 the time limit ran out.\n";

// Kept apart from InputError because the two are reported differently: run_sgf_command adds the
// usage text to this one, while run reports an InputError with the file and its place.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Arguments {
    std::string command;
    std::string input;
    std::optional<std::string> output;
    std::optional<std::string> svg;
    int game = 1;
    // 0 means not given; run then keeps the number that kadrelo_settings supplies.
    int threads = 0;
    // Kept as text so that the messages can quote the limit as it was typed; run converts it with
    // seconds_of.
    std::string time_limit = "30";  // seconds, as given; 0: none
    bool explain = false;
    ConvertOptions convert;
};

std::vector<std::string> split_points(const std::string& list) {
    std::vector<std::string> out;
    std::string item;
    // The added comma flushes the last item. Empty items and spaces are dropped, so "C16, ,D4"
    // gives C16 and D4.
    for (char c : list + ",") {
        if (c == ',') {
            if (!item.empty()) out.push_back(item);
            item.clear();
        } else if (c != ' ') {
            item += c;
        }
    }
    return out;
}

int whole_number(const std::string& text, const char* option, int least) {
    int n = 0;
    // Six digits at most keep n within 999999, so the sum below cannot overflow an int. Signs are
    // refused along with other non-digits.
    if (text.empty() || text.size() > 6) throw UsageError(std::string(option) + " needs a number");
    for (char c : text) {
        if (c < '0' || c > '9') throw UsageError(std::string(option) + " needs a number");
        n = n * 10 + (c - '0');
    }
    if (n < least)
        throw UsageError(std::string(option) + " needs a number from " + std::to_string(least));
    return n;
}

// Seconds as a whole or decimal number ("30", "2.5"), at most a year.
double seconds_of(const std::string& text) {
    // `digit` ends up true where at least one digit was seen and nothing else but a single point:
    // "2.5", ".5" and "5." pass, while "", ".", "1.2.3", "-1" and "1e3" are refused before
    // std::stod sees them.
    bool point = false;
    bool digit = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            digit = false;
            break;
        }
    }
    if (!digit || text.size() > 12)
        throw UsageError("--time-limit needs a number of seconds (0: no limit)");
    return std::stod(text);
}

// Walks the arguments once, left to right. A repeated option overwrites the earlier value, except
// --add and --remove, which accumulate; a second input file is an error.
Arguments parse(const std::vector<std::string>& args) {
    Arguments a;
    if (args.empty()) throw UsageError("no command");
    a.command = args[0];
    if (a.command != "problem" && a.command != "solve")
        throw UsageError("unknown command \"" + a.command + "\"");
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inline_value;
        // Splits "--game=3" at the first '=', so a value may itself contain one. Short options
        // such as -o take their value from the next argument.
        if (arg.size() > 2 && arg.substr(0, 2) == "--" && arg.find('=') != std::string::npos) {
            inline_value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
        }
        // Takes the inline value or else steps `i` on to the next argument, so it must be called
        // once per option. The next argument is taken as it stands, even if it starts with '-'.
        auto value = [&]() -> std::string {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "-o" || arg == "--output") {
            a.output = value();
        } else if (arg == "--svg" && a.command == "solve") {
            a.svg = value();
        } else if (arg == "--threads") {
            a.threads = whole_number(value(), "--threads", 1);
        } else if (arg == "--game") {
            a.game = whole_number(value(), "--game", 1);
        } else if (arg == "--framing") {
            a.convert.framing_index = whole_number(value(), "--framing", 1);
        } else if (arg == "--time-limit") {
            a.time_limit = value();
            // Called just for its check. A bad number has to fail here, where UsageError is
            // caught; run calls seconds_of again outside that try.
            seconds_of(a.time_limit);
        } else if (arg == "--to-play") {
            const std::string v = value();
            if (v == "black" || v == "Black" || v == "B" || v == "b")
                a.convert.to_play = Colour::BLACK;
            else if (v == "white" || v == "White" || v == "W" || v == "w")
                a.convert.to_play = Colour::WHITE;
            else
                throw UsageError("--to-play takes black or white");
        } else if (arg == "--goal") {
            const std::string v = value();
            if (v == "kill")
                a.convert.goal = Goal::KILL;
            else if (v == "live")
                a.convert.goal = Goal::LIVE;
            else
                throw UsageError("--goal takes kill or live");
        } else if (arg == "--target") {
            a.convert.target = value();
        } else if (arg == "--add") {
            for (const std::string& p : split_points(value())) a.convert.add.push_back(p);
        } else if (arg == "--remove") {
            for (const std::string& p : split_points(value())) a.convert.remove.push_back(p);
        } else if (arg == "--explain" && !inline_value) {
            a.explain = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else if (a.input.empty()) {
            a.input = arg;
        } else {
            throw UsageError("more than one input file");
        }
    }
    if (a.input.empty()) throw UsageError("no input file");
    return a;
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string located(const std::string& file, const InputError& e) {
    const Place p = e.place();
    if (p.line == 0) return file + ": error: " + e.what() + "\n";
    return file + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
           ": error: " + e.what() + "\n";
}

// The progress line: which framing, which first move, the best so far and
// the time left.
class Progress {
  public:
    Progress(const std::function<void(const std::string&)>& status,
             const std::optional<Clock::time_point>& deadline)
        : status_(status), deadline_(deadline) {}
    // Clears the line if one was shown. run holds its Progress as a local, so the line goes away
    // on each way out of run, early returns included.
    ~Progress() {
        if (status_ && shown_) status_("");
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void show(const std::string& what, const RootProgress& r) {
        if (!status_) return;
        std::string line = what;
        // A count of 0 means there is no first move to report yet, and just the caller's text is
        // shown. r.index counts from 0: index 2 of 7 reads "first move 3 of 7".
        if (r.count > 0) {
            line += (line.empty() ? "" : ": ") + std::string("first move ") +
                    std::to_string(r.index + 1) + " of " + std::to_string(r.count) + " (" +
                    std::to_string(r.column) + "-" + std::to_string(r.row) + ")";
            if (r.index > 0 || r.value)
                line += ", best so far " +
                        std::to_string(r.value && *r.value > r.best ? *r.value : r.best);
        }
        // This is the deadline of the whole run, even while the framings work to an earlier one,
        // so the time shown does not jump when solving starts. It stops at 0 once the deadline has
        // passed.
        if (deadline_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::seconds>(*deadline_ - Clock::now());
            line += ", " + std::to_string(std::max<long long>(0, left.count())) + " s left";
        }
        shown_ = true;
        status_(line);
    }

  private:
    // A reference, so the caller's function must outlive this object.
    const std::function<void(const std::string&)>& status_;
    std::optional<Clock::time_point> deadline_;
    bool shown_ = false;
};

Grid grid_of(const Problem& p) {
    Grid g;
    g.stone = p.stone;
    g.mark = p.mark;
    return g;
}

// Without a path, or with "-", the bytes go to the standard output text. False means the write
// failed and `err` already says why; callers just return EXIT_ERROR.
bool emit(const std::optional<std::string>& path, const std::string& bytes, std::string& out,
          std::string& err) {
    if (!path || *path == "-") {
        out += bytes;
        return true;
    }
    const std::string why = write_file_atomically(*path, bytes);
    if (why.empty()) return true;
    err += "kadrelo-sgf: error: " + why + "\n";
    return false;
}

// Works in stages: read the file, fetch kadrelo's settings, set the deadline, obtain a grid and a
// placement, solve, write. Output comes last, so an error or a time-out in an earlier stage leaves
// no file behind.
int run(const Arguments& a, std::string& out, std::string& err,
        const std::function<void(const std::string&)>& status) {
    std::string bytes;
    try {
        bytes = read_file(a.input);
    } catch (const InputError& e) {
        err += located(a.input, e);
        return EXIT_ERROR;
    }
    int threads = 1;
    std::size_t memo_bytes = 0;
    std::string why;
    if (!kadrelo_settings(threads, memo_bytes, why)) {
        // kadrelo's own message, without its program name.
        if (why.rfind("kadrelo: ", 0) == 0) why.erase(0, 9);
        if (why.empty() || why.back() != '\n') why += '\n';
        err += "kadrelo-sgf: error: " + why;
        return EXIT_ERROR;
    }
    // --threads overrides kadrelo's own setting.
    if (a.threads > 0) threads = a.threads;
    std::optional<Clock::time_point> deadline;
    const double seconds = seconds_of(a.time_limit);
    if (seconds > 0)
        deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
    Progress progress(status, deadline);
    const std::string limit_words = "the time limit (" + a.time_limit + " s)";

    Grid grid;
    Placement placement;
    // Turns false when the import ran out of time but still chose a framing. Work goes on with
    // that framing, and the flag surfaces in the exit status.
    bool finished = true;
    try {
        // `problem` reads its input as SGF without asking; `solve` looks at the bytes to tell the
        // two formats apart.
        if (a.command == "problem" || looks_like_sgf(bytes)) {
            // With 30 s just started, the framings of `solve` get 20 s. Time they leave unused is
            // not lost, because solve_grid below works to the full deadline.
            FramingBudget budget{threads, memo_bytes, deadline, {}};
            // solve keeps a third of the time for the chosen framing's lines.
            if (deadline && a.command == "solve")
                budget.deadline = Clock::now() + (*deadline - Clock::now()) * 2 / 3;
            budget.progress = [&](const FramingProgress& f) {
                progress.show("framing " + std::to_string(f.framing) + " of " +
                                  std::to_string(f.framings) + " (" + f.what + ")",
                              f.root);
            };
            const Imported imported =
                import_problem(bytes, a.game, a.convert, base_name(a.input), budget, a.explain);
            for (const std::string& m : imported.messages) err += a.input + ": " + m + "\n";
            finished = imported.finished;
            if (!imported.problem) {
                err += a.input + ": error: " + limit_words +
                       " ran out before a framing could be chosen; nothing is written\n";
                return EXIT_TIME_LIMIT;
            }
            if (!finished)
                err += a.input + ": warning: " + limit_words +
                       " ran out: the framing was chosen among those finished\n";
            if (a.command == "problem") {
                if (!emit(a.output, problem_text(*imported.problem), out, err)) return EXIT_ERROR;
                return finished ? EXIT_DONE : EXIT_TIME_LIMIT;
            }
            grid = grid_of(*imported.problem);
            placement = imported.problem->placement;
        } else {
            std::string why_not;
            const std::optional<Grid> loaded = load_kadrelo_problem(a.input, why_not);
            if (!loaded) throw InputError("not a kadrelo problem: " + why_not);
            grid = *loaded;
            // A missing placement line is normal and falls back to kadrelo_placement silently; one
            // that is present but does not fit earns a warning first.
            const std::optional<Placement> carried = parse_placement_line(free_line(bytes));
            if (carried && placement_fits(*carried, grid)) {
                placement = *carried;
            } else {
                if (carried)
                    err += a.input +
                           ": warning: the placement line does not fit the grid; the solution is "
                           "written on a 13x13 board\n";
                placement = kadrelo_placement(grid);
            }
        }
    } catch (const InputError& e) {
        err += located(a.input, e);
        return EXIT_ERROR;
    }
    SolveControl control{deadline, {}};
    control.progress = [&](const RootProgress& r) { progress.show("solving", r); };
    const Solution solution = solve_grid(grid, threads, memo_bytes, control);
    if (!solution.finished) {
        err += a.input + ": error: " + limit_words +
               " ran out while solving the problem; nothing is written\n";
        return EXIT_TIME_LIMIT;
    }
    const std::string sgf = solution_sgf(grid, placement, solution);
    // The SVG goes first: if it cannot be written, the SGF is not written either, and if both go
    // to standard output the SVG precedes the SGF.
    if (a.svg && !emit(a.svg, solution_svg(grid, placement, solution), out, err)) return EXIT_ERROR;
    if (!emit(a.output, sgf, out, err)) return EXIT_ERROR;
    return finished ? EXIT_DONE : EXIT_TIME_LIMIT;
}

}  // namespace

int run_sgf_command(const std::vector<std::string>& args, std::string& out, std::string& err,
                    const std::function<void(const std::string&)>& status) {
    // --help and --version count just as the sole argument. "check --help" passes on to run_check,
    // which gets the whole list, "check" included.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out += USAGE;
        return EXIT_DONE;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out += VERSION;
        return EXIT_DONE;
    }
    if (!args.empty() && args[0] == "check") return run_check(args, out, err);
    Arguments a;
    try {
        a = parse(args);
    } catch (const UsageError& e) {
        err += std::string("kadrelo-sgf: error: ") + e.what() + "\n" + USAGE;
        return EXIT_ERROR;
    }
    return run(a, out, err, status);
}

}  // namespace kadrelo::sgf
