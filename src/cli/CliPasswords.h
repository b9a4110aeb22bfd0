#pragma once

#include <QString>

#include <optional>

// The passwords of a command: never from its options. Each comes from its environment variable or,
// when standard input is a terminal, from a prompt on standard error that does not echo what is typed.
namespace CliPassword {
inline constexpr char kAdministrator[] = "VELMORA_PASSWORD";
inline constexpr char kUser[] = "VELMORA_USER_PASSWORD";
inline constexpr char kNewUser[] = "VELMORA_NEW_PASSWORD";
}  // namespace CliPassword

// The variable's value when it is set and not blank, else the answer to the prompt; trimmed, as the
// screens trim their password fields. Nothing when there is neither (no terminal to ask on, or an
// empty answer).
std::optional<QString> ReadPassword(const char* variable, const QString& prompt);
