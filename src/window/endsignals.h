#pragma once
// The signals that ask the program to end (SIGTERM, SIGHUP, SIGINT), brought
// into the event loop. The handler only writes the signal's number into a
// socket pair, which is all it may safely do; a socket notifier reads it in
// the event loop, where the program answers the signal as an ordinary event.
// A second signal of a kind already caught ends the program at once, as if
// no handler were there, so that a program whose event loop is stuck still
// ends. A signal that the program was started with ignored stays ignored.

#include <QObject>

class QSocketNotifier;

namespace ui {

class EndSignals : public QObject {
    Q_OBJECT
public:
    // Catches the three signals from now on; one object at a time.
    explicit EndSignals(QObject *parent = nullptr);
    // Gives the signals their default action back.
    ~EndSignals() override;

    // Whether the handlers are in place.
    bool watching() const { return notifier_ != nullptr; }

    // Ends the process by the signal's default action, as if it had never
    // been caught: a parent sees the program ended by that signal.
    [[noreturn]] static void endBy(int signal);

signals:
    void arrived(int signal);

private:
    void readArrived();

    int ends_[2] = {-1, -1}; // [0] read in the event loop, [1] written by the handler
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace ui
