// Games of kadrelo-gtp against GNU Go on the corpus's problems. kadrelo-gtp
// plays the side that kadrelo says succeeds: the attacker where the
// attacker succeeds, the defender where it fails. GNU Go plays the other
// side: the best of its top_moves inside the region that kadrelo-gtp
// takes, else a pass. Each game runs to where kadrelo's search ends (the
// target captured, two passes and the static judgement, the repetition,
// the depth limit) and is judged there by kadrelo's rules, replayed here.
//
// By default a few quick problems each way. KADRELO_GTP_GAMES=N plays N
// problems each way from the corpus (those kadrelo solves within 3 s with
// a verdict) and prints a table of the games.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

#include "search/node_rules.hpp"
#include "sgf/analysis.hpp"
#include "support/gtp_client.hpp"
#include "support/replay.hpp"

namespace kadrelo::sgf {
namespace {

const std::string CORPUS = std::string(KADRELO_SOURCE_DIR) + "/../shared/corpus/problems/";

std::string vertex(int column, int row) {
    if (column == 0) return "pass";
    return std::string(1, "ABCDEFGHJKLMN"[column - 1]) + std::to_string(14 - row);
}

// Black attacks a White target (or one on an empty point) and defends a Black one.
bool white_target(const Grid& grid) {
    for (std::size_t i = 0; i < grid.mark.size(); ++i)
        if (grid.mark[i] == '*') return grid.stone[i] != 'X';
    return true;
}

// A vertex of kadrelo's 13x13 board as (column, row).
std::pair<int, int> point_of(const std::string& v) {
    const int column = static_cast<int>(std::string("ABCDEFGHJKLMN").find(v[0])) + 1;
    return {column, 14 - std::stoi(v.substr(1))};
}

struct Game {
    std::string problem;
    bool attacker_succeeds = false;  // as kadrelo says
    int said = 0;                    // kadrelo's value
    int end_value = 0;               // at the end, by kadrelo's rules
    std::string end;
    std::string moves;
    std::string failure;  // empty when the game was played through
};

// Plays one game; kadrelo-gtp plays Black where kadrelo's value is a success.
Game play(const std::string& file, const Grid& grid, int value, const std::string& gnugo) {
    Game game;
    game.problem = file;
    game.said = value;
    game.attacker_succeeds = white_target(grid) == (value > 0);
    const bool kadrelo_black = value > 0;
    test::GtpProcess kadrelo({test::gtp_binary()}, {}, {"KADRELO_THREADS=1"});
    test::GtpProcess go({gnugo, "--mode", "gtp"});
    test::GtpProcess::result(kadrelo.ask("loadsgf " + CORPUS + file));
    const auto set_up_gnugo = [&](const Position& s) {
        test::GtpProcess::result(go.ask("boardsize 13"));
        test::GtpProcess::result(go.ask("clear_board"));
        // Every group of a position has a liberty, so placing one colour's
        // stones and then the other's takes none.
        for (Cell colour : {BLACK, WHITE})
            for (int row = 1; row <= BOARD_SIZE; ++row)
                for (int column = 1; column <= BOARD_SIZE; ++column)
                    if (s.board[make_point(row, column)] == colour)
                        test::GtpProcess::result(go.ask(std::string("play ") +
                                                        (colour == BLACK ? "b " : "w ") +
                                                        vertex(column, row)));
    };
    auto s = test::position_of(grid);
    set_up_gnugo(*s);
    std::vector<std::pair<int, int>> moves;
    test::Node node;
    for (int ply = 0; ply < 100; ++ply) {
        if (node_end(*s, node.params()) != NodeEnd::NONE) break;
        const char* colour = node.black ? "b" : "w";
        std::pair<int, int> move{0, 0};
        if (node.black == kadrelo_black) {
            const std::string answer =
                test::GtpProcess::result(kadrelo.ask(std::string("genmove ") + colour));
            if (answer != "pass") move = point_of(answer);
        } else {
            std::stringstream tops(test::GtpProcess::result(
                go.ask(std::string("top_moves_") + (node.black ? "black" : "white"))));
            for (std::string v, score; tops >> v >> score;) {
                const auto [column, row] = point_of(v);
                if (grid.at_mark(column, row) != '+') continue;
                if (kadrelo.ask(std::string("play ") + colour + " " + v)[0] != '=') continue;
                move = {column, row};
                break;
            }
            if (move.first == 0)
                test::GtpProcess::result(kadrelo.ask(std::string("play ") + colour + " pass"));
        }
        if (!test::replay_move(*s, node, move.first, move.second)) {
            game.failure = "kadrelo's rules refuse " + vertex(move.first, move.second);
            return game;
        }
        moves.push_back(move);
        game.moves += std::string(game.moves.empty() ? "" : " ") + colour + " " +
                      vertex(move.first, move.second);
        // GNU Go refuses a retake at once (kadrelo lets Black make one): it
        // is given the position instead, its ko forgotten.
        if (go.ask(std::string("play ") + colour + " " + vertex(move.first, move.second))[0] != '=')
            set_up_gnugo(*s);
    }
    switch (node_end(*s, node.params())) {
        case NodeEnd::NONE:
            game.failure = "the game did not end";
            return game;
        case NodeEnd::DEPTH_LIMIT:
            game.end = "depth limit";
            break;
        case NodeEnd::TWO_PASSES:
            game.end = "two passes";
            break;
        case NodeEnd::TARGET_CAPTURED:
            game.end = "captured";
            break;
        case NodeEnd::REPETITION:
            game.end = "repetition";
            break;
    }
    test::Node end;
    game.end_value = test::search_afresh(grid, moves, end, false).value_or(-100);
    const std::string shown = test::GtpProcess::result(kadrelo.ask("kadrelo-problem_show"));
    if (shown.find("\nended: ") == std::string::npos)
        game.failure = "kadrelo-gtp does not see the end: " + shown;
    return game;
}

struct Candidate {
    std::string file;
    Grid grid;
    int value;
};

// kadrelo's verdict on a problem, where it finds one within the time.
std::optional<int> verdict(const Grid& grid, double seconds) {
    AnalysisLimits limits;
    limits.threads = 2;
    limits.best_only = true;
    limits.deadline = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(seconds));
    const Analysis a = analyse(grid, {}, limits);
    if (!a.finished || a.value == 0) return std::nullopt;
    return a.value;
}

TEST(GtpGnuGo, GamesEndAsKadreloSays) {
    const std::string gnugo = test::find_gnugo();
    if (gnugo.empty()) {
        if (test::gnugo_required()) FAIL() << "GNU Go is required here but not installed";
        GTEST_SKIP() << "GNU Go is not installed (apt-get install gnugo)";
    }
    const char* wanted = std::getenv("KADRELO_GTP_GAMES");
    const int each_way = wanted != nullptr ? std::atoi(wanted) : 0;
    std::vector<std::string> files;
    if (each_way > 0) {
        for (const auto& entry : std::filesystem::directory_iterator(CORPUS))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
    } else {
        // Quick ones: two kills that succeed, a kill and a life that fail.
        files = {"cho1-0002.txt", "cho1-0005.txt", "cho1-0008.txt", "cho1-0010.txt"};
    }
    std::vector<Candidate> chosen;
    int succeeding = 0;
    int failing = 0;
    for (const std::string& file : files) {
        std::string why;
        const std::optional<Grid> grid = load_kadrelo_problem(CORPUS + file, why);
        ASSERT_TRUE(grid) << file << ": " << why;
        const std::optional<int> value = verdict(*grid, 3);
        if (!value) continue;
        int& count = white_target(*grid) == (*value > 0) ? succeeding : failing;
        if (each_way > 0 && count >= each_way) continue;
        ++count;
        chosen.push_back({file, *grid, *value});
    }
    std::vector<Game> games(chosen.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> players;
    for (int t = 0; t < (each_way > 0 ? 8 : 2); ++t)
        players.emplace_back([&] {
            for (std::size_t i; (i = next.fetch_add(1)) < chosen.size();) {
                try {
                    games[i] = play(chosen[i].file, chosen[i].grid, chosen[i].value, gnugo);
                } catch (const std::exception& e) {
                    games[i].problem = chosen[i].file;
                    games[i].failure = e.what();
                }
            }
        });
    for (std::thread& t : players) t.join();
    int agree[2] = {0, 0};
    int played[2] = {0, 0};
    for (const Game& g : games) {
        EXPECT_TRUE(g.failure.empty()) << g.problem << ": " << g.failure << " after " << g.moves;
        const bool ok = g.failure.empty() && (g.end_value > 0) == (g.said > 0);
        EXPECT_TRUE(ok) << g.problem << " ends at " << g.end_value << " (" << g.end
                        << "), kadrelo says " << g.said << ": " << g.moves;
        ++played[g.attacker_succeeds];
        agree[g.attacker_succeeds] += ok;
        if (each_way > 0)
            std::printf("%s\t%s\tkadrelo %d\tend %d (%s)\t%s\n", g.problem.c_str(),
                        g.attacker_succeeds ? "attacker succeeds" : "attacker fails", g.said,
                        g.end_value, g.end.c_str(), g.moves.c_str());
    }
    if (each_way > 0)
        std::printf("attacker succeeds: %d of %d games as kadrelo says; attacker fails: %d of %d\n",
                    agree[1], played[1], agree[0], played[0]);
    EXPECT_GT(played[0], 0);
    EXPECT_GT(played[1], 0);
}

}  // namespace
}  // namespace kadrelo::sgf
