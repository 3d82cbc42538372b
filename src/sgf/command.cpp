#include "sgf/command.hpp"

#include <optional>
#include <stdexcept>

#include "sgf/check.hpp"
#include "sgf/convert.hpp"
#include "sgf/engine_bridge.hpp"
#include "sgf/output_file.hpp"
#include "sgf/solution_writer.hpp"

namespace kadrelo::sgf {
namespace {

constexpr const char* USAGE =
    "usage: kadrelo-sgf problem IN.sgf [-o FILE] [OPTIONS]\n"
    "       kadrelo-sgf solve PROBLEM [-o FILE] [--svg FILE] [--threads N] [OPTIONS]\n"
    "       kadrelo-sgf check FILE|DIR... [--json FILE] [--html FILE] [...] (check --help)\n"
    "PROBLEM is a kadrelo problem file or an SGF file, imported as by `problem`.\n"
    "OPTIONS (points as SGF letters, cd, or board coordinates, C16):\n"
    "  --game N               the game of a collection (default 1)\n"
    "  --to-play black|white  the side to move\n"
    "  --goal kill|live       the goal of the side to move\n"
    "  --target POINT         the stone to kill or keep alive\n"
    "  --add POINT[,POINT]    more candidate points\n"
    "  --remove POINT[,POINT] fewer candidate points\n"
    "  --explain              say why each candidate point is in (standard error)\n";

class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Arguments {
    std::string command;
    std::string input;
    std::optional<std::string> output;
    std::optional<std::string> svg;
    int game = 1;
    int threads = 0;
    bool explain = false;
    ConvertOptions convert;
};

std::vector<std::string> split_points(const std::string& list) {
    std::vector<std::string> out;
    std::string item;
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

int positive_number(const std::string& text, const char* option) {
    int n = 0;
    if (text.empty() || text.size() > 6) throw UsageError(std::string(option) + " needs a number");
    for (char c : text) {
        if (c < '0' || c > '9') throw UsageError(std::string(option) + " needs a number");
        n = n * 10 + (c - '0');
    }
    if (n < 1) throw UsageError(std::string(option) + " needs a number from 1");
    return n;
}

Arguments parse(const std::vector<std::string>& args) {
    Arguments a;
    if (args.empty()) throw UsageError("no command");
    a.command = args[0];
    if (a.command != "problem" && a.command != "solve")
        throw UsageError("unknown command \"" + a.command + "\"");
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inline_value;
        if (arg.size() > 2 && arg.substr(0, 2) == "--" && arg.find('=') != std::string::npos) {
            inline_value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
        }
        auto value = [&]() -> std::string {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "-o" || arg == "--output") {
            a.output = value();
        } else if (arg == "--svg" && a.command == "solve") {
            a.svg = value();
        } else if (arg == "--threads" && a.command == "solve") {
            a.threads = positive_number(value(), "--threads");
        } else if (arg == "--game") {
            a.game = positive_number(value(), "--game");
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

bool looks_like_sgf(const std::string& bytes) {
    for (char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        return c == '(';
    }
    return false;
}

// The SGF file as a kadrelo problem, with the notes and warnings on `err`.
Problem import(const Arguments& a, const std::string& bytes, std::string& err) {
    const Setup setup = read_setup(bytes, a.game);
    if (setup.games > 1)
        err += a.input + ": note: the file holds " + std::to_string(setup.games) +
               " games; this is game " + std::to_string(setup.game) + " (--game N picks another)\n";
    Problem problem = convert(setup, a.convert, base_name(a.input));
    for (const std::string& w : problem.warnings) err += a.input + ": warning: " + w + "\n";
    if (a.explain)
        for (const std::string& line : explain(problem, setup)) err += a.input + ": " + line + "\n";
    return problem;
}

Grid grid_of(const Problem& p) {
    Grid g;
    g.stone = p.stone;
    g.mark = p.mark;
    return g;
}

// The free text line after the 13th line feed, if any.
std::string free_line(const std::string& bytes) {
    std::size_t at = 0;
    for (int feeds = 0; feeds < KADRELO_SIZE; ++feeds) {
        at = bytes.find('\n', at);
        if (at == std::string::npos) return {};
        ++at;
    }
    std::string line = bytes.substr(at, bytes.find('\n', at) - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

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

int run(const Arguments& a, std::string& out, std::string& err) {
    std::string bytes;
    try {
        bytes = read_file(a.input);
    } catch (const InputError& e) {
        err += located(a.input, e);
        return 1;
    }
    Grid grid;
    Placement placement;
    try {
        if (a.command == "problem" || looks_like_sgf(bytes)) {
            const Problem problem = import(a, bytes, err);
            if (a.command == "problem")
                return emit(a.output, problem_text(problem), out, err) ? 0 : 1;
            grid = grid_of(problem);
            placement = problem.placement;
        } else {
            std::string why;
            const std::optional<Grid> loaded = load_kadrelo_problem(a.input, why);
            if (!loaded) throw InputError("not a kadrelo problem: " + why);
            grid = *loaded;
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
        return 1;
    }
    int threads = 1;
    std::size_t memo_bytes = 0;
    std::string why;
    if (!kadrelo_settings(threads, memo_bytes, why)) {
        // kadrelo's own message, without its program name.
        if (why.rfind("kadrelo: ", 0) == 0) why.erase(0, 9);
        if (why.empty() || why.back() != '\n') why += '\n';
        err += "kadrelo-sgf: error: " + why;
        return 1;
    }
    if (a.threads > 0) threads = a.threads;
    const Solution solution = solve_grid(grid, threads, memo_bytes);
    const std::string sgf = solution_sgf(grid, placement, solution);
    if (a.svg && !emit(a.svg, solution_svg(grid, placement, solution), out, err)) return 1;
    return emit(a.output, sgf, out, err) ? 0 : 1;
}

}  // namespace

int run_sgf_command(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out += USAGE;
        return 0;
    }
    if (!args.empty() && args[0] == "check") return run_check(args, out, err);
    Arguments a;
    try {
        a = parse(args);
    } catch (const UsageError& e) {
        err += std::string("kadrelo-sgf: error: ") + e.what() + "\n" + USAGE;
        return 1;
    }
    return run(a, out, err);
}

}  // namespace kadrelo::sgf
