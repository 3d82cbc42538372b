// kadrelo-gtp's command reader and engine on arbitrary input: the bytes
// before the first NUL are a file that every loadsgf reads, whatever path
// it names; the rest are lines of commands. Nothing may crash, and every
// response must keep the protocol's shape: '=' or '?', the id, then lines
// up to one empty line.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "gtp/command_reader.hpp"
#include "gtp/engine.hpp"
#include "input_file.hpp"

using namespace kadrelo;

namespace {

class Captured final : public gtp::Output {
  public:
    void response(std::string_view text) override {
        std::lock_guard lock(mutex_);
        out_ += text;
    }
    void note(std::string_view) override {}
    std::string take() {
        std::lock_guard lock(mutex_);
        std::string text;
        text.swap(out_);
        return text;
    }

  private:
    std::mutex mutex_;
    std::string out_;
};

// Each response of the output begins as one and ends with one empty line.
void check_responses(const std::string& out) {
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find("\n\n", start);
        if (end == std::string::npos) fuzz::fail("a response without its empty line: " + out);
        if (out[start] != '=' && out[start] != '?') fuzz::fail("not a response: " + out);
        start = end + 2;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = bytes.find('\0');
    const std::string_view commands = nul == std::string_view::npos ? bytes : bytes.substr(nul + 1);
    const std::string path = file.hold(data, nul == std::string_view::npos ? 0 : nul);

    gtp::EngineOptions options;
    options.threads = 1;
    options.memo_bytes = std::size_t{8} << 20;
    options.time_limit = 0.01;
    Captured out;
    gtp::Engine engine(options, out);
    std::size_t start = 0;
    while (start <= commands.size()) {
        std::size_t end = commands.find('\n', start);
        if (end == std::string_view::npos) end = commands.size();
        std::string line(commands.substr(start, end - start));
        start = end + 1;
        const std::optional<gtp::Command> command = gtp::read_command(line);
        if (command && command->name == "loadsgf" && !command->args.empty())
            line = command->id + " loadsgf " + path +
                   (command->args.size() > 1 ? " " + command->args[1] : "");
        const bool go_on = engine.handle(line);
        engine.finish();
        check_responses(out.take());
        if (!go_on) break;
    }
    return 0;
}
