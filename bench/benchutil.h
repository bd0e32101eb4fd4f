#pragma once
// Small helpers shared by the benchmark programs. Every program prints its samples as lines of
//   <figure key> <value>
// (a key ending in ".floor" is the floor measured beside it); bench/run_bench.py gathers them.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace kkbench {

inline void put(const char* key, double value)
{
    std::printf("%s %.6f\n", key, value);
    std::fflush(stdout);
}

// Processor time of the whole process (all threads), in seconds.
inline double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double monoMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Memory {
    double rssMiB = -1;
    double pssMiB = -1;
};

// Resident and proportional set size of this process, from /proc/self/smaps_rollup.
inline Memory memory()
{
    Memory m;
    FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
    if (!f)
        return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1)
            m.rssMiB = double(kb) / 1024.0;
        else if (std::sscanf(line, "Pss: %ld kB", &kb) == 1)
            m.pssMiB = double(kb) / 1024.0;
    }
    std::fclose(f);
    return m;
}

} // namespace kkbench
