#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <map>
#include <memory>

#include <unistd.h>

namespace SingleInstance {

namespace {
// Locks this process holds, by path; they live until the process ends.
std::map<QString, std::unique_ptr<QLockFile>>& HeldLocks() {
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}
}  // namespace

QString DefaultLockPath() {
    const QString fileName = QStringLiteral("velmora-%1.lock").arg(::getuid());
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && QDir(runtime).exists()) return QDir(runtime).filePath(fileName);
    }
    return QDir(QDir::tempPath()).filePath(fileName);
}

bool Acquire(const QString& lockPath) {
    const QString path = QDir::cleanPath(QDir(lockPath).absolutePath());
    auto& held = HeldLocks();
    if (held.count(path)) return true;
    auto lock = std::make_unique<QLockFile>(path);
    // Held for as long as the program runs: never stale by age, only when its process is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    held.emplace(path, std::move(lock));
    return true;
}

}  // namespace SingleInstance
