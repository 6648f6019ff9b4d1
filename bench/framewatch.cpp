// Starts a program and reports when its top-level window of the given title was mapped, when
// its first complete frame was drawn (the last damage before 400 ms without any), its peak
// resident memory then, and when it was first drawn on at all:
// "<map ms> <frame ms> <peak RSS in KiB> <first drawing ms>", times from the exec.
// Needs a display without a window manager, so that top-level windows are the root's children.
// Usage: framewatch TITLE PROGRAM [ARGUMENT...]
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuiet = std::chrono::milliseconds(400);
constexpr auto kGiveUp = std::chrono::seconds(20);

// Waits up to the deadline for the next event; false when none came.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline) {
    const int fd = ConnectionNumber(display);
    while (XPending(display) == 0) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) {
            return false;
        }
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{static_cast<time_t>(micros / 1000000),
                     static_cast<suseconds_t>(micros % 1000000)};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    XNextEvent(display, &event);
    return true;
}

bool HasTitle(Display* display, Window window, const char* title) {
    char* name = nullptr;
    const bool same =
        XFetchName(display, window, &name) != 0 && name != nullptr && std::strcmp(name, title) == 0;
    if (name != nullptr) {
        XFree(name);
    }
    return same;
}

// The peak resident set so far, from /proc, in KiB.
long PeakRss(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// A new top-level may be input-only, or gone before its damage is asked for; neither matters.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

double Since(Clock::time_point start, Clock::time_point then) {
    return std::chrono::duration<double, std::milli>(then - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const char* title = argv[1];
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "cannot open the display or it has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    const Window root = XDefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    // Damage is watched on every new top-level from its creation, so that no drawing right
    // after the map is missed; only the titled window's damage after its map counts.
    std::optional<Clock::time_point> mapped, firstDamage, lastDamage;
    Window target = None;
    Clock::time_point deadline = start + kGiveUp;
    XEvent event;
    while (NextEvent(display, event, deadline)) {
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (!mapped && event.type == MapNotify && event.xmap.event == root &&
                   !event.xmap.override_redirect && HasTitle(display, event.xmap.window, title)) {
            mapped = Clock::now();
            target = event.xmap.window;
            deadline = *mapped + kQuiet;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto* notify = reinterpret_cast<const XDamageNotifyEvent*>(&event);
            XDamageSubtract(display, notify->damage, None, None);
            if (mapped && notify->drawable == target) {
                lastDamage = Clock::now();
                firstDamage = firstDamage.value_or(*lastDamage);
                deadline = *lastDamage + kQuiet;
            }
        }
    }
    const long peak = PeakRss(child);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (!mapped || !lastDamage) {
        std::fprintf(stderr, "%s %s\n", argv[2], mapped ? "drew nothing" : "mapped no window");
        return 1;
    }
    std::printf("%.2f %.2f %ld %.2f\n", Since(start, *mapped), Since(start, *lastDamage), peak,
                Since(start, *firstDamage));
    return 0;
}
