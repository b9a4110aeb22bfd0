#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Ctrl+C (SIGINT) or SIGTERM while a command runs an export or import utility: the utility is
// stopped (SIGTERM to this program's descendants), so the operation fails as after any failed
// utility run, and the database is left as the utility's own guarantees leave it (a dump whole or
// absent, an import in one transaction). The signal does not end this program: the operation
// reports its outcome and the program ends with 128 + the signal's number (130 for Ctrl+C).
//
// Statements between utility runs are not broken off: a signal that arrives there stops the next
// utility as soon as it starts. A restore calls Resume before it puts the user back, so that
// putting back runs; a further Ctrl+C stops that too.
//
// Usage:
//   UtilityInterrupt interrupt;          // while it lives, the signals are caught
//   ... run the operation (utilities run in RunToolAndWait's event loop) ...
//   if (failed && interrupt.Requested()) return interrupt.ExitStatus();
class UtilityInterrupt : public QObject {
    Q_OBJECT
public:
    UtilityInterrupt();
    ~UtilityInterrupt() override;

    bool Requested() const;
    int ExitStatus() const;  // 128 + the signal's number
    // Lets the utilities started from now on run, until the next signal.
    void Resume();

private:
    void OnSignal();
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
    QTimer repeat_;
};

// Sends the signal to every descendant of this process; the number of processes signalled.
int SignalDescendants(int signal);
