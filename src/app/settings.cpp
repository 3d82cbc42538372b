#include "app/settings.hpp"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace kadrelo {
namespace {

// A whole number written with digits only. A number too large for the type
// counts as a number, and as `huge`.
bool read_whole_number(std::string_view text, long long& value, bool& huge) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    huge = error == std::errc::result_out_of_range;
    return huge || (error == std::errc() && end == text.data() + text.size());
}

// The message for a bad value; built with a stream, which g++ 12 at -O3 does
// not mistake for overlapping copies as it does string concatenation.
std::string bad_value(const char* name, const char* wanted, std::string_view value) {
    std::ostringstream message;
    message << "kadrelo: " << name << " must be " << wanted << ", not \"" << value << "\"\n";
    return message.str();
}

constexpr const char* MEMO_WANTED = "a whole number of MiB from 0 to 65536";
static_assert(MAX_MEMO_MB == 65536, "the message names the largest size");

// Whole processors for a quota of `quota` microseconds per `period`, rounded
// up; 0 for no quota.
int processors_of_quota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    return static_cast<int>(std::min<long long>((quota + period - 1) / period, MAX_THREADS));
}

// The number in the first word of a file (or the first two words), or false.
bool read_words(const std::string& path, std::string& first, std::string& second) {
    std::ifstream file(path);
    return static_cast<bool>(file >> first) && (static_cast<void>(file >> second), true);
}

long long number_or_zero(const std::string& word) {
    long long value = 0;
    bool huge = false;
    return read_whole_number(word, value, huge) && !huge ? value : 0;
}

// The quota that one cgroup folder sets: cpu.max (v2) or cpu.cfs_quota_us
// with cpu.cfs_period_us (v1).
int quota_in(const std::string& folder, bool v2) {
    std::string first;
    std::string second;
    if (v2) {
        if (!read_words(folder + "/cpu.max", first, second) || first == "max") return 0;
        return processors_of_quota(number_or_zero(first), number_or_zero(second));
    }
    std::string unused;
    std::string period;
    if (!read_words(folder + "/cpu.cfs_quota_us", first, unused) ||
        !read_words(folder + "/cpu.cfs_period_us", period, unused))
        return 0;
    return processors_of_quota(number_or_zero(first), number_or_zero(period));
}

bool has_word(const std::string& list, std::string_view word) {
    std::istringstream words(list);
    std::string w;
    while (std::getline(words, w, ','))
        if (w == word) return true;
    return false;
}

// The smallest quota along a cgroup's path, from its folder up to the
// hierarchy's mount point.
int smallest_quota(const std::string& mount_point, std::string path, bool v2) {
    int limit = 0;
    for (;;) {
        const int here = quota_in(mount_point + (path == "/" ? "" : path), v2);
        if (here > 0 && (limit == 0 || here < limit)) limit = here;
        if (path == "/" || path.empty()) break;
        const std::size_t slash = path.rfind('/');
        path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
    return limit;
}

}  // namespace

int cgroup_cpu_limit(const std::string& mountinfo, const std::string& self_cgroup,
                     const std::string& prefix) {
    // Each hierarchy the process belongs to: "0::PATH" for v2, and
    // "N:CONTROLLERS:PATH" for v1, where the cpu controller's counts.
    std::string v2_path;
    std::string v1_path;
    std::istringstream lines(self_cgroup);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (path.empty() || path[0] != '/') continue;
        if (line.compare(0, first, "0") == 0 && controllers.empty()) v2_path = path;
        if (has_word(controllers, "cpu")) v1_path = path;
    }
    // A mount shows the hierarchy from its root folder down: the process's
    // path is read below it. Fields: id parent dev root mount-point options
    // [optional...] - type source super-options.
    int limit = 0;
    std::istringstream mounts(mountinfo);
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, dev, root, mount_point, word;
        if (!(fields >> id >> parent >> dev >> root >> mount_point)) continue;
        while (fields >> word && word != "-") {
        }
        std::string type, source, options;
        if (!(fields >> type >> source >> options)) continue;
        const bool v2 = type == "cgroup2";
        if (!v2 && !(type == "cgroup" && has_word(options, "cpu"))) continue;
        std::string path = v2 ? v2_path : v1_path;
        if (path.empty()) continue;
        if (root != "/") {
            if (path.compare(0, root.size(), root) != 0) continue;
            path = path.size() == root.size() ? "/" : path.substr(root.size());
        }
        const int here = smallest_quota(prefix + mount_point, path, v2);
        if (here > 0 && (limit == 0 || here < limit)) limit = here;
    }
    return limit;
}

namespace {

std::string file_text(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

int available_processors() {
    int count = 1;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) count = std::max(CPU_COUNT(&mask), 1);
    const int quota =
        cgroup_cpu_limit(file_text("/proc/self/mountinfo"), file_text("/proc/self/cgroup"));
    if (quota > 0) count = std::min(count, quota);
    return std::clamp(count, 1, MAX_THREADS);
}

bool read_settings(const char* threads, const char* memo_mb, int default_threads,
                   RunSettings& settings, std::string& error) {
    settings.threads = std::clamp(default_threads, 1, MAX_THREADS);
    // An empty value counts as unset, as the shell's `KADRELO_THREADS= kadrelo` means.
    if (threads != nullptr && *threads != '\0') {
        long long value = 0;
        bool huge = false;
        if (!read_whole_number(threads, value, huge) || (!huge && value == 0)) {
            error = bad_value("KADRELO_THREADS", "a whole number of threads, 1 or more", threads);
            return false;
        }
        // More than the search can use runs as many as it can.
        settings.threads =
            huge ? MAX_THREADS : static_cast<int>(std::min<long long>(value, MAX_THREADS));
    }
    settings.memo_bytes.reset();
    if (memo_mb != nullptr && *memo_mb != '\0') {
        long long value = 0;
        bool huge = false;
        if (!read_whole_number(memo_mb, value, huge) || huge || value > MAX_MEMO_MB) {
            error = bad_value("KADRELO_MEMO_MB", MEMO_WANTED, memo_mb);
            return false;
        }
        settings.memo_bytes = static_cast<std::size_t>(value) << 20;
    }
    return true;
}

}  // namespace kadrelo
