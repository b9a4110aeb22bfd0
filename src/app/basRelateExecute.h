#pragma once

#include <QString>

// Hands a file or an address to the desktop's opener (the freedesktop "xdg-open" found on PATH),
// which starts the program the user has chosen for it.

// Opens an existing file with its associated program. Raises RaisedError(kProgramError,
// "RelateExecute") with name + "が見つかりません" when the file is missing, name + "が開けませんでした"
// when no program opens it (name: the path's file name).
void RelateExecute(const QString& path);

// The desktop's default action on any text: a file, a web address, a "mailto:" address. Raises
// RaisedError(kProgramError, "StringExecute") with text + "が実行出来ませんでした" on failure.
void StringExecute(const QString& text);

// How long the opener is given to report a failure. An opener still running after that has handed
// the file to a program that it keeps in the foreground, which counts as success.
inline constexpr int kOpenerVerdictMs = 3000;
