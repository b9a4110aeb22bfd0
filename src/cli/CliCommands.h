#pragma once

#include "CliArguments.h"

#include <QString>

struct SettingKey;

// Exit statuses of velmora-cli.
namespace CliExit {
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;  // the operation failed (or refused its inputs)
inline constexpr int kUsage = 2;   // bad usage, or a password that could not be had
}  // namespace CliExit

// Runs one command through the operations object and the restore operation, as the screens do:
// the passwords, the screen's checks, the administrator's logon, the operation. Returns the exit
// status (128 + the signal's number when a signal stopped a utility). Never raises.
int RunCommand(const CliOptions& options);

// The tool a command uses when none is named: the settings file's value under key, else the
// program called name beside this program. The settings file is only read.
QString DefaultToolPath(const SettingKey& key, const QString& name);
