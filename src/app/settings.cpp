#include "app/settings.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "core/position.hpp"
#include "search/memo.hpp"
#include "search/searcher.hpp"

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

// Calls `visit(folder, v2)` for each cgroup folder of the process, from its
// own up to its hierarchy's mount point, in the v2 hierarchy and in the v1
// hierarchy of `controller`. The process's /proc/self/mountinfo and
// /proc/self/cgroup read as given; `prefix` goes before every mount point.
template <class Visit>
void each_cgroup_folder(const std::string& mountinfo, const std::string& self_cgroup,
                        const std::string& prefix, std::string_view controller, Visit visit) {
    // Each hierarchy the process belongs to: "0::PATH" for v2, and
    // "N:CONTROLLERS:PATH" for v1, where the controller's counts.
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
        if (has_word(controllers, controller)) v1_path = path;
    }
    // A mount shows the hierarchy from its root folder down: the process's
    // path is read below it. Fields: id parent dev root mount-point options
    // [optional...] - type source super-options.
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
        if (!v2 && !(type == "cgroup" && has_word(options, controller))) continue;
        std::string path = v2 ? v2_path : v1_path;
        if (path.empty()) continue;
        if (root != "/") {
            if (path.compare(0, root.size(), root) != 0) continue;
            path = path.size() == root.size() ? "/" : path.substr(root.size());
        }
        for (;;) {
            visit(prefix + mount_point + (path == "/" ? "" : path), v2);
            if (path == "/" || path.empty()) break;
            const std::size_t slash = path.rfind('/');
            path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        }
    }
}

// The bytes in the first word of a file; none for "max", a v1 "unlimited"
// (a number near 2^63) or no file.
constexpr std::size_t NO_LIMIT = static_cast<std::size_t>(-1);
std::size_t bytes_in(const std::string& path) {
    std::string first;
    std::string unused;
    if (!read_words(path, first, unused)) return NO_LIMIT;
    long long value = 0;
    bool huge = false;
    if (!read_whole_number(first, value, huge) || huge || value >= (1LL << 60)) return NO_LIMIT;
    return static_cast<std::size_t>(value);
}

}  // namespace

int cgroup_cpu_limit(const std::string& mountinfo, const std::string& self_cgroup,
                     const std::string& prefix) {
    int limit = 0;
    each_cgroup_folder(mountinfo, self_cgroup, prefix, "cpu",
                       [&](const std::string& folder, bool v2) {
                           const int here = quota_in(folder, v2);
                           if (here > 0 && (limit == 0 || here < limit)) limit = here;
                       });
    return limit;
}

std::size_t cgroup_memory_room(const std::string& mountinfo, const std::string& self_cgroup,
                               const std::string& prefix) {
    std::size_t room = NO_LIMIT;
    each_cgroup_folder(
        mountinfo, self_cgroup, prefix, "memory", [&](const std::string& folder, bool v2) {
            const std::size_t limit =
                bytes_in(folder + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
            if (limit == NO_LIMIT) return;
            const std::size_t used =
                bytes_in(folder + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
            const std::size_t here = used == NO_LIMIT ? limit : limit > used ? limit - used : 0;
            room = std::min(room, here);
        });
    return room;
}

namespace {

// A field of /proc/meminfo ("MemAvailable:   22323200 kB") in bytes, or
// NO_LIMIT; allocates nothing.
std::size_t meminfo_bytes(std::string_view text, std::string_view field) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(field) || line.substr(field.size(), 1) != ":") continue;
        line.remove_prefix(field.size() + 1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        std::size_t kib = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kib);
        if (error == std::errc() && rest != line.data()) return kib << 10;
    }
    return NO_LIMIT;
}

}  // namespace

std::size_t mem_available(std::string_view meminfo) {
    return meminfo_bytes(meminfo, "MemAvailable");
}

bool keeps_room(std::string_view meminfo, std::size_t added_bytes) {
    const std::size_t total = meminfo_bytes(meminfo, "MemTotal");
    const std::size_t available = meminfo_bytes(meminfo, "MemAvailable");
    if (total == NO_LIMIT || available == NO_LIMIT) return true;
    return available >= added_bytes && available - added_bytes >= total / 4;
}

bool machine_keeps_room(std::size_t added_bytes) {
    // The fields wanted are the first lines of the file.
    char text[4096];
    const int file = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (file < 0) return true;
    const ssize_t length = read(file, text, sizeof text);
    close(file);
    return length <= 0 || keeps_room({text, static_cast<std::size_t>(length)}, added_bytes);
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

std::size_t memory_available() {
    std::size_t available = mem_available(file_text("/proc/meminfo"));
    if (available == NO_LIMIT) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long page_bytes = sysconf(_SC_PAGESIZE);
        if (pages > 0 && page_bytes > 0) available = static_cast<std::size_t>(pages) * page_bytes;
    }
    return std::min(available, cgroup_memory_room(file_text("/proc/self/mountinfo"),
                                                  file_text("/proc/self/cgroup")));
}

std::size_t memo_budget(const RunSettings& settings, std::size_t need, std::size_t available) {
    if (settings.memo_bytes == std::size_t{0}) return 0;
    // A quarter stays with the program and the machine; each thread's own
    // search (its position and its stores) comes out of the rest.
    const std::size_t threads_bytes =
        static_cast<std::size_t>(settings.threads) * (sizeof(Position) + sizeof(Searcher));
    std::size_t share = available / 4 * 3;
    share = share > threads_bytes ? share - threads_bytes : 0;
    return std::min({need, settings.memo_bytes.value_or(need), std::max(share, Memo::START_BYTES)});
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
