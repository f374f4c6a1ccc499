// Start-up time of Tavrel against a bare Qt Widgets window built in the same
// tree (bench_startup_window.cpp): from the fork that starts a program to the
// X server mapping its top-level window, in a private Xvfb without a window
// manager, on a session bus of its own as a desktop session has one (without
// one, Qt starts dbus-launch and waits for it). The two programs start
// alternately, each pair in the other order than the last, and the median of
// the pairs' ratios is printed.
//
//   bench_startup [--pairs N] [TAVREL BARE_WINDOW]

#include "xvfb.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

pid_t xvfbPid = -1;

[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "bench_startup: %s\n", why.c_str());
    if (xvfbPid > 0)
        kill(xvfbPid, SIGTERM);
    std::exit(1);
}

bench::Xvfb startXvfb()
{
    const bench::Xvfb server = bench::startXvfb();
    xvfbPid = server.pid;
    if (server.display.empty())
        die("Xvfb did not start (is the package xvfb installed?)");
    return server;
}

class Watcher {
public:
    explicit Watcher(const std::string &display)
    {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_))
            die("cannot connect to " + display);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            die("no _NET_WM_PID atom");
        pidAtom_ = atom->atom;
        std::free(atom);
        xcb_flush(connection_);
    }
    ~Watcher() { xcb_disconnect(connection_); }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    // Waits until a top-level window of the process `pid` is mapped.
    std::optional<xcb_window_t> waitForMap(pid_t pid, std::chrono::milliseconds timeout)
    {
        const auto end = Clock::now() + timeout;
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                std::free(event);
                if (mapped && windowPid(window) == pid)
                    return window;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || xcb_connection_has_error(connection_))
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left));
        }
    }

    // Waits until the program has drawn into its window: the server shows a
    // fresh window without a background as the black root beneath it, and
    // Qt draws the whole window at once, its background first.
    bool waitForPaint(xcb_window_t window, std::chrono::milliseconds timeout)
    {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            xcb_get_image_reply_t *image = xcb_get_image_reply(
                connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 2, 2, 1, 1, ~0u),
                nullptr);
            if (!image)
                return false; // the window is gone
            const uint8_t *pixel = xcb_get_image_data(image);
            const bool drawn = (pixel[0] | pixel[1] | pixel[2]) != 0;
            std::free(image);
            if (drawn)
                return true;
        }
        return false;
    }

    // A round trip: every event the server sent before it has arrived.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    void drain()
    {
        sync();
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
            std::free(event);
    }

private:
    std::optional<pid_t> windowPid(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::optional<pid_t> pid;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<uint32_t *>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
};

struct Start {
    double mapped;  // ms from the fork to the window mapped
    double painted; // ... to its first picture on the screen
    double cpu;     // ms of processor time all its threads took, those ended too
};

// Starts `program` in `directory` on `display` and times it; the program is
// then killed.
Start timeStart(Watcher &watcher, const std::string &program, const std::string &display,
                const std::string &directory)
{
    watcher.drain();
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        die("fork");
    const auto since = [start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const std::optional<xcb_window_t> window = watcher.waitForMap(pid, std::chrono::seconds(20));
    Start times{since(), 0, 0};
    const bool painted = window && watcher.waitForPaint(*window, std::chrono::seconds(20));
    times.painted = since();
    // Killed at once, the program's processor time is the time it took to
    // get there: an idle event loop costs next to nothing.
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto ms = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    times.cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
    if (!window)
        die(program + " mapped no window within 20 s");
    if (!painted)
        die(program + " drew nothing into its window within 20 s");
    return times;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool variableIsEmpty(const char *name)
{
    const char *value = std::getenv(name);
    return !value || !*value;
}

} // namespace

int main(int argc, char **argv)
{
    if (variableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::vector<char *> command = {const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        command.insert(command.end(), argv, argv + argc);
        command.push_back(nullptr);
        execvp(command[0], command.data());
        die("dbus-run-session did not start (is the package dbus installed?)");
    }
    int pairs = 40;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
        else // absolute, since the programs start in a folder of their own
            programs.push_back(std::filesystem::absolute(argv[i]).string());
    }
    if (programs.empty())
        programs = {TAVREL_PROGRAM, BARE_WINDOW_PROGRAM};
    if (programs.size() != 2)
        die("usage: bench_startup [--pairs N] [TAVREL BARE_WINDOW]");

    char directory[] = "/tmp/tavrel-bench-startup.XXXXXX";
    if (!mkdtemp(directory))
        die("mkdtemp");
    setenv("XDG_RUNTIME_DIR", directory, 1);
    bench::Xvfb server = startXvfb();
    {
        Watcher watcher(server.display);
        // One start of each first, so that both find the libraries, fonts and
        // their caches in memory.
        timeStart(watcher, programs[0], server.display, directory);
        timeStart(watcher, programs[1], server.display, directory);

        std::vector<Start> tavrel, bare;
        for (int i = 0; i < pairs; ++i) {
            if (i % 2 == 0) {
                tavrel.push_back(timeStart(watcher, programs[0], server.display, directory));
                bare.push_back(timeStart(watcher, programs[1], server.display, directory));
            } else {
                bare.push_back(timeStart(watcher, programs[1], server.display, directory));
                tavrel.push_back(timeStart(watcher, programs[0], server.display, directory));
            }
        }
        constexpr double goal = 1.05; // the median ratio to the window drawn
        double drawnRatio = 0;
        std::printf("Start-up of %s against %s,\n%d pairs under Xvfb %s, in ms:\n", programs[0].c_str(),
                    programs[1].c_str(), pairs, server.display.c_str());
        for (auto field : {&Start::mapped, &Start::painted, &Start::cpu}) {
            std::vector<double> t, b, ratios;
            for (int i = 0; i < pairs; ++i) {
                t.push_back(tavrel[i].*field);
                b.push_back(bare[i].*field);
                ratios.push_back(t.back() / b.back());
            }
            std::printf("%s\n", field == &Start::mapped    ? "to the window mapped:"
                                : field == &Start::painted ? "to the window drawn on the screen:"
                                                           : "processor time until drawn:");
            std::printf("  Tavrel          median %6.1f (min %.1f, max %.1f)\n", median(t),
                        *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()));
            std::printf("  bare Qt window  median %6.1f (min %.1f, max %.1f)\n", median(b),
                        *std::min_element(b.begin(), b.end()), *std::max_element(b.begin(), b.end()));
            std::printf("  ratio of the pairs: median %.3f (min %.3f, max %.3f)\n", median(ratios),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()));
            if (field == &Start::painted)
                drawnRatio = median(ratios);
        }
        std::printf("goal: the median ratio to the window drawn <= %.2f (it is %.3f): %s\n", goal, drawnRatio,
                    drawnRatio <= goal ? "holds" : "NOT MET");
        // Other work on the machine stretches both programs' times alike, but
        // not exactly: say how busy it was.
        std::string load;
        std::getline(std::ifstream("/proc/loadavg"), load);
        std::printf("load average while measured: %s\n", load.c_str());
    }
    server.stop();
    // The programs' files (tavrel.ini) and the runtime folder.
    std::filesystem::remove_all(directory);
    return 0;
}
