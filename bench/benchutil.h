#pragma once
// Small helpers shared by the benchmark programs. Every program prints its samples as lines of
//   <figure key> <value>
// (a key ending in ".floor" is the floor measured beside it); bench/run_bench.py gathers them.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <unistd.h>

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

// What a mapping of /proc/self/smaps holds, by its name. The sound libraries are SDL, SDL_mixer,
// FluidSynth and the libraries they bring; the back buffer of an X window is shared memory (MIT-SHM);
// anonymous memory is what malloc takes outside [heap] (large blocks, other threads' arenas), and
// thread stacks.
inline const char* mappingKind(const std::string& name, const std::string& self)
{
    static const char* const sound[] = {
        "libSDL2",       "libfluidsynth", "libsndfile", "libpulse",    "libasound",        "libinstpatch",
        "libFLAC",       "libvorbis",     "libogg",     "libopus",     "libmpg123",        "libmodplug",
        "libxmp",        "libwavpack",    "libjack",    "libpipewire", "libportaudio",     "libreadline",
        "libsamplerate", "libmp3lame",    "libgomp",    "liblash",     "kaartenklim-audio"};
    if (name.empty())
        return "anonymous";
    if (name == "[heap]")
        return "heap";
    if (name == "[stack]")
        return "stack";
    if (name.find("/SYSV") == 0 || name.find("/memfd:") == 0 || name.find("/dev/shm/") == 0)
        return "shared memory";
    if (name == self)
        return "program";
    if (name.find("/libQt6") != std::string::npos)
        return "Qt libraries";
    for (const char* s : sound) {
        if (name.find(s) != std::string::npos)
            return "sound libraries";
    }
    if (name.find(".so") != std::string::npos)
        return "other libraries";
    if (name.find("/fonts/") != std::string::npos || name.find("fontconfig") != std::string::npos)
        return "fonts";
    return "other files";
}

// Resident memory of this process by kind of mapping, in MiB, from /proc/self/smaps.
inline std::map<std::string, double> residentByKind()
{
    std::map<std::string, double> kib;
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string self = n > 0 ? std::string(exe, size_t(n)) : std::string();
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f)
        return kib;
    char line[4096];
    std::string kind = "anonymous";
    while (std::fgets(line, sizeof line, f)) {
        unsigned long from = 0, to = 0;
        int nameAt = 0;
        // A mapping's first line: "from-to perms offset dev inode   name"
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &from, &to, &nameAt) == 2 && nameAt > 0) {
            std::string name(line + nameAt);
            while (!name.empty() && (name.back() == '\n' || name.back() == ' '))
                name.pop_back();
            const std::size_t deleted = name.find(" (deleted)");
            if (deleted != std::string::npos)
                name.erase(deleted);
            kind = mappingKind(name, self);
            continue;
        }
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1)
            kib[kind] += double(kb);
    }
    std::fclose(f);
    for (auto& [k, v] : kib)
        v /= 1024.0;
    return kib;
}

// Prints the resident memory by kind as "rss.<kind>.<column> <MiB>" (spaces in the kind become '_').
inline void putResidentByKind(const char* column)
{
    for (const auto& [k, v] : residentByKind()) {
        std::string key = "rss." + k + "." + column;
        for (char& c : key) {
            if (c == ' ')
                c = '_';
        }
        put(key.c_str(), v);
    }
}

} // namespace kkbench
