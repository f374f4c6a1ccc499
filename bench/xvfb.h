#pragma once
// A private Xvfb for the benchmarks that put windows on a screen: started on
// a display number of its own choosing (-displayfd), without a window
// manager, and ended by stop().

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace bench {

struct Xvfb {
    pid_t pid = -1;
    std::string display; // ":N"; empty when the server did not start

    void stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
};

inline Xvfb startXvfb()
{
    int fds[2];
    Xvfb server;
    if (pipe(fds) != 0)
        return server;
    server.pid = fork();
    if (server.pid == 0) {
        close(fds[0]);
        // Its complaints about displays taken by other servers are no news.
        if (FILE *null = std::freopen("/dev/null", "w", stderr); !null)
            _exit(126);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-br", "-nolisten",
               "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        server.display = ":" + number;
    return server;
}

} // namespace bench
