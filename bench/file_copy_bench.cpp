// Copies one file through ShellFileOperation, as the dump management screen does, with its progress
// dialog, and reports the time of the call and the longest gap between two progress updates.
// Usage: file_copy_bench <source> <target>
#include "basApiFileOperation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: file_copy_bench <source> <target>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);

    // Watches the progress dialog from the event loop that the copy runs between its chunks: a
    // change of its value is an update the user sees.
    QElapsedTimer clock;
    qint64 lastUpdate = 0, longestGap = 0;
    int lastValue = -1, updates = 0;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->value() == lastValue) return;
        const qint64 now = clock.elapsed();
        longestGap = qMax(longestGap, now - lastUpdate);
        lastUpdate = now;
        lastValue = dialog->value();
        ++updates;
    });
    watcher.start();

    clock.start();
    const long result = ShellFileOperation(nullptr, source, target, FO_COPY, true, true, true);
    const qint64 elapsed = clock.elapsed();
    longestGap = qMax(longestGap, elapsed - lastUpdate);
    std::printf("ShellFileOperation copy: %.3f s, result %ld, %d progress updates, longest gap %lld ms\n",
                elapsed / 1000.0, result, updates, static_cast<long long>(longestGap));
    return result == kFileOpSuccess ? 0 : 1;
}
