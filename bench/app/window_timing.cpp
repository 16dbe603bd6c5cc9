// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program under the X server in DISPLAY and times it as the server
// sees it: from the start to the MapNotify of its first top-level window, its
// peak resident memory at that moment, and, after an idle pause, from the close
// request (WM_DELETE_WINDOW, as a window manager's close box sends it) to the
// end of the process. No polling of the window: the server reports the map.
//
//   window_timing [--idle-ms N] [--timeout-s N] -- program [arguments...]
//
// Prints one line of key=value pairs; outcome=ok, outcome=died (the program
// ended before its window was mapped: a crash or an early exit), outcome=stall
// (no window in time; the program gets SIGABRT so a core dump shows where it
// hung) or outcome=hung-at-exit.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long PeakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// The _NET_WM_PID of a window; Qt sets it on every top-level window.
long WindowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &left, &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}

void SendClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// The next X event, or false when none came within a short slice (the caller
// then looks at the child and the deadline).
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline)
{
    if (XPending(display) == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(std::min<long>(left, 50)));
        if (XPending(display) == 0)
            return false;
    }
    XNextEvent(display, &event);
    return true;
}

std::string Outcome(int status)
{
    if (WIFSIGNALED(status))
        return "signal-" + std::to_string(WTERMSIG(status));
    return "exit-" + std::to_string(WEXITSTATUS(status));
}

} // namespace

int main(int argc, char** argv)
{
    int idleMs = 500;
    int timeoutS = 60;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
        if (std::strcmp(argv[first], "--idle-ms") == 0 && first + 1 < argc)
            idleMs = std::atoi(argv[++first]);
        else if (std::strcmp(argv[first], "--timeout-s") == 0 && first + 1 < argc)
            timeoutS = std::atoi(argv[++first]);
    }
    if (first + 1 >= argc) {
        std::fprintf(stderr, "usage: window_timing [--idle-ms N] [--timeout-s N] -- program [args]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_timing: no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first + 1], argv + first + 1);
        std::perror("exec");
        _exit(127);
    }

    int status = 0;
    Window window = None;
    const Clock::time_point deadline = start + std::chrono::seconds(timeoutS);
    while (window == None) {
        if (waitpid(child, &status, WNOHANG) == child) {
            std::printf("outcome=died status=%s after_ms=%.1f\n", Outcome(status).c_str(),
                        MsSince(start));
            return 1;
        }
        XEvent event{};
        if (!NextEvent(display, event, deadline)) {
            if (Clock::now() < deadline)
                continue;
            kill(child, SIGABRT);
            waitpid(child, &status, 0);
            std::printf("outcome=stall status=%s after_ms=%.1f\n", Outcome(status).c_str(),
                        MsSince(start));
            return 1;
        }
        if (event.type == MapNotify && !event.xmap.override_redirect &&
            WindowPid(display, event.xmap.window) == child)
            window = event.xmap.window;
    }
    const double mappedMs = MsSince(start);
    const long peakKiB = PeakResidentKiB(child);

    usleep(static_cast<useconds_t>(idleMs) * 1000);
    const Clock::time_point closing = Clock::now();
    SendClose(display, window);
    const Clock::time_point exitDeadline = closing + std::chrono::seconds(timeoutS);
    while (waitpid(child, &status, WNOHANG) != child) {
        if (Clock::now() > exitDeadline) {
            kill(child, SIGABRT);
            waitpid(child, &status, 0);
            std::printf("outcome=hung-at-exit mapped_ms=%.1f status=%s\n", mappedMs,
                        Outcome(status).c_str());
            return 1;
        }
        usleep(200);
    }
    const double exitMs = std::chrono::duration<double, std::milli>(Clock::now() - closing).count();
    const bool clean = WIFEXITED(status);
    std::printf("outcome=%s mapped_ms=%.1f peak_rss_kib=%ld exit_ms=%.1f status=%s\n",
                clean ? "ok" : "died", mappedMs, peakKiB, exitMs, Outcome(status).c_str());
    XCloseDisplay(display);
    return clean ? 0 : 1;
}
