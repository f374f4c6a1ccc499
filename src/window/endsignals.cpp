#include "window/endsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace ui {

namespace {

constexpr std::array endSignals{SIGTERM, SIGHUP, SIGINT};

// The end the handler writes to; set before any handler is installed.
volatile sig_atomic_t handlerEnd = -1;

extern "C" void onEndSignal(int signal)
{
    const int savedErrno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // The socket does not block: a byte that finds it full is one of many
    // signals waiting already.
    [[maybe_unused]] const ssize_t written = ::write(handlerEnd, &number, 1);
    errno = savedErrno;
}

void defaultAction(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

} // namespace

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    if (handlerEnd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends_) != 0)
        return;
    handlerEnd = ends_[1];
    notifier_ = new QSocketNotifier(ends_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readArrived);
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the second signal of a kind meets the default action.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : endSignals) {
        // A signal ignored from the start stays ignored, as a shell wants
        // for SIGINT and SIGHUP of a program it started in the background.
        struct sigaction was {};
        if (::sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

EndSignals::~EndSignals()
{
    if (!watching())
        return;
    for (int signal : endSignals) {
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == onEndSignal)
            defaultAction(signal);
    }
    handlerEnd = -1;
    ::close(ends_[0]);
    ::close(ends_[1]);
}

void EndSignals::readArrived()
{
    unsigned char number = 0;
    for (;;) {
        const ssize_t n = ::read(ends_[0], &number, 1);
        if (n == 1)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
    emit arrived(number);
}

void EndSignals::endBy(int signal)
{
    defaultAction(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Not reached unless the signal is ignored by its nature.
    ::_exit(128 + signal);
}

} // namespace ui
