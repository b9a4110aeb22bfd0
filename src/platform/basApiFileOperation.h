#pragma once

#include <QString>

class QWidget;

// The desktop shell's file operations: move, copy, rename and delete with the shell's own
// questions, progress display and trash.

// Operation codes (the shell's own values).
inline constexpr int FO_MOVE = 1;
inline constexpr int FO_COPY = 2;
inline constexpr int FO_DELETE = 3;
inline constexpr int FO_RENAME = 4;

// Result codes: 0 on success, otherwise what stopped the operation.
inline constexpr long kFileOpSuccess = 0;
inline constexpr long kFileOpNotFound = 2;       // a source file does not exist
inline constexpr long kFileOpBadRequest = 87;    // unknown operation, empty source or destination
inline constexpr long kFileOpCancelled = 1223;   // the user said no to a question or cancelled
inline constexpr long kFileOpFailed = 0x402;     // the file system refused; the user was told why

// Runs one operation on the files of `source`, a list of paths each ended by a NUL (a single path
// needs no NUL). A destination that is a folder, or any destination of several sources, receives
// the files under their own names; otherwise it is the new path of the one source.
//  allowUndo    delete moves the files to the desktop's trash (freedesktop.org trash)
//  confirm      ask before deleting and before replacing an existing file
//  showProgress a copy of a large file shows a progress dialog with a cancel button
// A copy is written under a temporary name beside its target and renamed at the end, so a failed
// or cancelled copy leaves nothing behind and a replaced file is replaced whole. A move to another
// file system copies and removes the source only once the copy is complete. Every failure is shown
// to the user in a message box naming the file and the reason. Dialogs are modal to hWnd.
long ShellFileOperation(QWidget* hWnd, const QString& source, const QString& destination, int operation,
                        bool allowUndo, bool confirm, bool showProgress);

// True when the file can go to the desktop's trash: a trash folder on its own volume, or the
// user's home trash on the same volume.
bool TrashAvailableFor(const QString& path);
