#include "EndOnSignals.h"

#include <QObject>

// A web page gets no signals: emscripten has no socket pair to carry them.
#if defined(Q_OS_UNIX) && !defined(Q_OS_WASM)
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the socket pair through which a signal reaches the event loop.
int signalSocket = -1;

void onSignal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(signalSocket, &byte, 1);
}

} // namespace

void endOnSignals(QObject *owner, std::function<void()> end)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    signalSocket = ends[1];
    auto *notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [end = std::move(end), read = ends[0]] {
        char byte;
        [[maybe_unused]] const auto got = ::read(read, &byte, 1);
        end();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

#else

void endOnSignals(QObject *, std::function<void()>)
{
}

#endif
