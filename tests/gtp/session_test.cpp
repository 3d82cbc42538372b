// Sessions of the kind that board programs hold with an engine, replayed:
// what GoGui sends when it attaches an engine and runs its analysis
// commands, and what Sabaki and Lizzie send to sync a position and stream
// an analysis. Each file is a transcript: "> command" and the response
// expected (without its empty line), ">> command" for a command whose
// response streams until the next command; "..." stands for anything.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/gtp_client.hpp"

namespace kadrelo::test {
namespace {

const std::string SESSIONS = std::string(KADRELO_SOURCE_DIR) + "/tests/gtp/sessions/";

struct Exchange {
    std::string command;
    bool streams = false;
    std::string expected;
};

std::vector<Exchange> transcript(const std::string& file) {
    std::ifstream in(SESSIONS + file);
    std::vector<Exchange> list;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(">> ", 0) == 0) {
            list.push_back({line.substr(3), true, {}});
        } else if (line.rfind("> ", 0) == 0) {
            list.push_back({line.substr(2), false, {}});
        } else if (!line.empty() && line[0] != '#' && !list.empty()) {
            std::string& e = list.back().expected;
            e += (e.empty() ? "" : "\n") + line;
        }
    }
    return list;
}

void replay(const std::string& file) {
    const std::vector<Exchange> exchanges = transcript(file);
    ASSERT_FALSE(exchanges.empty()) << file;
    // The session's SGF files are named from the sessions folder.
    GtpProcess engine({gtp_binary()}, {}, {"KADRELO_THREADS=1"});
    bool streaming = false;
    for (const Exchange& x : exchanges) {
        std::string command = x.command;
        const std::size_t at = command.find("SESSIONS/");
        if (at != std::string::npos) command.replace(at, 9, SESSIONS);
        engine.send(command + "\n");
        // A streamed response ends with its empty line once the next command comes.
        if (streaming) {
            EXPECT_EQ(engine.read_line(), "\n") << file << ": before " << command;
        }
        streaming = x.streams;
        std::string got;
        if (x.streams) {
            got = engine.read_line();
            EXPECT_EQ(got, "=\n") << file << ": " << command;
            const std::string info = engine.read_line();
            got += info.substr(0, info.size() - 1);
        } else {
            const std::string response = engine.read_response();
            EXPECT_TRUE(gtp_grammatical(response, ""))
                << file << ": " << command << ": " << response;
            got = response.substr(0, response.size() - 2);
        }
        EXPECT_TRUE(matches(got, x.expected)) << file << ": " << command << "\nexpected:\n"
                                              << x.expected << "\ngot:\n"
                                              << got;
    }
}

TEST(GtpSession, GoGuiAttachesAndAnalyses) {
    replay("gogui.gtp");
}

TEST(GtpSession, SabakiAndLizzieSyncAndStreamTheirAnalysis) {
    replay("sabaki.gtp");
}

}  // namespace
}  // namespace kadrelo::test
