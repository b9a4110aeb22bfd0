#pragma once

#include <QString>

// The previous-instance flag of this platform: a per-user lock file held for the life of the
// process. A lock left by a process that died is taken over.
namespace SingleInstance {

// The per-user lock file: the user's runtime folder when there is one, else the temp folder
// with the user id in the name.
QString DefaultLockPath();

// Takes the lock at lockPath and keeps it until the process ends. False when another running
// process holds it (or it cannot be created). Calling it again in the holding process with the
// same path answers true.
bool Acquire(const QString& lockPath = DefaultLockPath());

}  // namespace SingleInstance
