// Times start-up as the user sees it: from launching a program to its first top-level window being
// mapped on the X server. The MapNotify event is taken from the root window's substructure events,
// so nothing is polled; the window must carry the launched process's _NET_WM_PID.
//
//   bench_mapwatch <runs> <folder> <program> [<floor program>]
// With a floor, runs alternate: program, floor, program, floor... Each run prints one line
//   startup.ms <milliseconds>        or        startup.ms.floor <milliseconds>
// A warm-up pair runs first and is not printed (it fills the page cache).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Launches the program and returns the milliseconds until its window is mapped, or -1.
double timeOne(Display* dpy, const char* folder, const char* program)
{
    // Drop events left over from the previous run.
    XSync(dpy, True);
    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (chdir(folder) != 0)
            _exit(126);
        execl(program, program, static_cast<char*>(nullptr));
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
                if (windowPid(dpy, ev.xmap.window) == long(child)) {
                    mapped = t - start;
                    break;
                }
            }
        }
        if (mapped < 0) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 100);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return mapped;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <runs> <folder> <program> [<floor program>]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const char* folder = argv[2];
    const char* program = argv[3];
    const char* floorProgram = argc > 4 ? argv[4] : nullptr;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    timeOne(dpy, folder, program);
    if (floorProgram)
        timeOne(dpy, folder, floorProgram);
    int failed = 0;
    for (int i = 0; i < runs; ++i) {
        const double ms = timeOne(dpy, folder, program);
        if (ms < 0)
            ++failed;
        else
            std::printf("startup.ms %.3f\n", ms);
        if (floorProgram) {
            const double floorMs = timeOne(dpy, folder, floorProgram);
            if (floorMs < 0)
                ++failed;
            else
                std::printf("startup.ms.floor %.3f\n", floorMs);
        }
        std::fflush(stdout);
    }
    XCloseDisplay(dpy);
    return failed ? 1 : 0;
}
