#pragma once

// Arrangement of the chooser's controls as a function of the requested window size. All lengths
// are twips; width and height are the window's outer size (frame and title included), the child
// rectangles are relative to their container (the client area, or fraDir for its own controls).

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipRect&) const = default;
};

struct DialogBoxGeometry {
    int width = 0;       // outer size the window takes
    int height = 0;
    int listHeight = 0;  // height of the folder and file lists and of the new-folder frame
    TwipRect Drive1, Dir1, File1, txtFileName, cmdOK, cmdCancel, fraLink;
    TwipRect fraDir, lblFullPath, Label1, txtDir;  // the last three inside fraDir
};

inline constexpr int kDialogBoxMinWidth = 4440;
inline constexpr int kDialogBoxMinHeight = 2500;
inline constexpr int kDialogBoxRowStep = 1260;   // the lists grow in whole rows of this height
inline constexpr int kDialogBoxOpenWidth = 6000;
inline constexpr int kDialogBoxOpenHeight = 4500;

// The height the window settles on: whole list rows plus the fixed part, never below the minimum.
// Heights that would snap below the minimum (one row) take two rows, so a size once laid out lays
// out to itself again.
int DialogBoxHeight(int requestedHeight);
int DialogBoxWidth(int requestedWidth);

// Share of the width that the drive and folder lists take (rounded half to even).
int DialogBoxListWidth(int width);

// The whole arrangement; folderMode widens the drive and folder lists over the missing file list.
DialogBoxGeometry LayoutDialogBox(int requestedWidth, int requestedHeight, bool folderMode);

// Which controls show in each state of the chooser.
struct DialogBoxVisibility {
    bool Drive1, Dir1, File1, txtFileName, fraLink, fraDir, cmdOK, cmdCancel;
    bool operator==(const DialogBoxVisibility&) const = default;
};
DialogBoxVisibility DialogBoxVisible(bool folderMode, bool newFolderForm);
