#include "sgf/check_engine.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "search/memo.hpp"

namespace kadrelo::sgf {
namespace {

std::size_t physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_bytes = sysconf(_SC_PAGESIZE);
    return pages > 0 && page_bytes > 0 ? static_cast<std::size_t>(pages) * page_bytes
                                       : std::size_t{8} << 30;
}

// A number in a cgroup v2 file, or nothing for "max" or no file.
std::size_t cgroup_value(const char* path) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word == "max") return static_cast<std::size_t>(-1);
    try {
        return static_cast<std::size_t>(std::stoull(word));
    } catch (const std::exception&) {
        return static_cast<std::size_t>(-1);
    }
}

}  // namespace

std::size_t memory_available() {
    std::size_t available = physical_memory();
    std::ifstream meminfo("/proc/meminfo");
    for (std::string name; meminfo >> name;) {
        std::size_t kib = 0;
        meminfo >> kib;
        if (name == "MemAvailable:") available = kib << 10;
        meminfo.ignore(1 << 10, '\n');
    }
    const std::size_t limit = cgroup_value("/sys/fs/cgroup/memory.max");
    const std::size_t used = cgroup_value("/sys/fs/cgroup/memory.current");
    if (limit != static_cast<std::size_t>(-1) && used != static_cast<std::size_t>(-1))
        available = std::min(available, limit > used ? limit - used : 0);
    return available;
}

std::size_t memo_for_check(const Grid& grid, const CheckLimits& limits) {
    std::size_t memo = limits.memo_bytes;
    if (memo == MEMO_SIZED_TO_PROBLEM) {
        const int candidates =
            static_cast<int>(std::count(grid.mark.begin(), grid.mark.end(), '+'));
        memo = memo_bytes_for(candidates, physical_memory());
    }
    // Never without a memo (KADRELO_MEMO_MB=0): only a search with one can be stopped.
    return std::max(std::min(memo, limits.memo_cap), Memo::START_BYTES);
}

Solution solve_for_check(const Grid& grid, const CheckLimits& limits) {
    SolveControl control;
    control.cancel = limits.stop;
    Solution solution = solve_grid(grid, limits.threads, memo_for_check(grid, limits), control);
    if (!solution.finished) throw SolveStopped();
    return solution;
}

}  // namespace kadrelo::sgf
