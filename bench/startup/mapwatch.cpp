// Times start-up as the user sees it: from launching a program to its first top-level window being
// mapped on the X server. The MapNotify event is taken from the root window's substructure events,
// so nothing is polled; the window must carry the launched process's _NET_WM_PID. The program is
// stopped as soon as a window is mapped (and let go again if the window is not its own) and
// killed once the window is known to be its own, and its processor time up to then (all its threads, the
// kernel's own count, which wait4 returns) is taken beside the wall-clock time.
//
//   bench_mapwatch [--key NAME] [--args "A B"] [--floor-args "A B"] <runs> <folder> <program>
//                  [<floor program>]
// With a floor, runs alternate: program, floor, program, floor... Each run prints two lines
//   NAME.ms <milliseconds>           or        NAME.ms.floor <milliseconds>
//   NAME.cpu_ms <milliseconds>       or        NAME.cpu_ms.floor <milliseconds>
// NAME is "startup" unless given; --args and --floor-args are the programs' arguments, split at
// spaces. A warm-up pair runs first and is not printed (it fills the page cache).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

long windowPid(Display* dpy, Window w)
{
    static const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

struct Timing {
    double wallMs = -1; // launch to the window mapped
    double cpuMs = -1;  // processor time of the program up to then
};

// A program and its arguments.
struct Launch {
    std::vector<std::string> words;
    const char* program() const { return words.front().c_str(); }
};

Launch launchOf(const char* program, const char* arguments)
{
    Launch l{{program}};
    std::istringstream in(arguments ? arguments : "");
    for (std::string word; in >> word;)
        l.words.push_back(word);
    return l;
}

// Launches the program and times it until its window is mapped.
Timing timeOne(Display* dpy, const char* folder, const Launch& launch)
{
    std::vector<char*> words;
    for (const std::string& w : launch.words)
        words.push_back(const_cast<char*>(w.c_str()));
    words.push_back(nullptr);
    // Drop events left over from the previous run.
    XSync(dpy, True);
    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0) {
        if (chdir(folder) != 0)
            _exit(126);
        execv(launch.program(), words.data());
        _exit(127);
    }
    double mapped = -1;
    const int fd = ConnectionNumber(dpy);
    while (mapped < 0 && nowMs() - start < 30000) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && ev.xmap.event == DefaultRootWindow(dpy)) {
                const double t = nowMs();
                // Held at once, before the round trip that asks whose window it is: what the
                // program does after its window is up is not counted.
                kill(child, SIGSTOP);
                if (windowPid(dpy, ev.xmap.window) == long(child)) {
                    mapped = t - start;
                    break;
                }
                kill(child, SIGCONT);
            }
        }
        if (mapped < 0) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 100);
        }
    }
    // Stopped at once, so that what it does after the window is up is not counted.
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    Timing t;
    if (mapped >= 0) {
        t.wallMs = mapped;
        t.cpuMs = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                  (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
    }
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    const char* key = "startup";
    const char* arguments = nullptr;
    const char* floorArguments = nullptr;
    int first = 1;
    for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (std::strcmp(argv[first], "--key") == 0)
            key = argv[first + 1];
        else if (std::strcmp(argv[first], "--args") == 0)
            arguments = argv[first + 1];
        else if (std::strcmp(argv[first], "--floor-args") == 0)
            floorArguments = argv[first + 1];
        else
            break;
    }
    if (argc - first < 3) {
        std::fprintf(stderr,
                     "usage: %s [--key NAME] [--args \"A B\"] [--floor-args \"A B\"] <runs> <folder> <program> "
                     "[<floor program>]\n",
                     argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[first]);
    const char* folder = argv[first + 1];
    const Launch program = launchOf(argv[first + 2], arguments);
    const bool withFloor = argc - first > 3;
    const Launch floorProgram = withFloor ? launchOf(argv[first + 3], floorArguments) : Launch{};
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    timeOne(dpy, folder, program);
    if (withFloor)
        timeOne(dpy, folder, floorProgram);
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing t = timeOne(dpy, folder, program);
        if (t.wallMs < 0)
            ++failed;
        else
            std::printf("%s.ms %.3f\n%s.cpu_ms %.3f\n", key, t.wallMs, key, t.cpuMs);
        if (withFloor) {
            const Timing f = timeOne(dpy, folder, floorProgram);
            if (f.wallMs < 0)
                ++failed;
            else
                std::printf("%s.ms.floor %.3f\n%s.cpu_ms.floor %.3f\n", key, f.wallMs, key, f.cpuMs);
        }
        std::fflush(stdout);
    }
    XCloseDisplay(dpy);
    return failed ? 1 : 0;
}
