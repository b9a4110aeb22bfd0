#include "DialogBoxLayout.h"

namespace {
// Design sizes that the layout keeps.
constexpr TwipRect kDrive1{45, 45, 2220, 300};
constexpr TwipRect kDir1{45, 405, 2220, 1140};
constexpr TwipRect kFile1{2295, 390, 2220, 1170};
constexpr TwipRect kTxtFileName{45, 1935, 3720, 315};
constexpr TwipRect kCmdOK{3870, 1575, 750, 315};
constexpr TwipRect kCmdCancel{3045, 1575, 750, 315};
constexpr TwipRect kFraLink{2325, 15, 2070, 360};
constexpr TwipRect kLblFullPath{75, 165, 3825, 405};
constexpr TwipRect kLabel1{120, 675, 900, 180};
constexpr TwipRect kTxtDir{75, 915, 3735, 270};
constexpr int kFixedHeight = 1200;  // everything but the list rows
constexpr int kRowOffset = 650;
constexpr int kButtonRowFromBottom = 675 + 120;
}  // namespace

int DialogBoxHeight(int requestedHeight) {
    const int h = requestedHeight < kDialogBoxMinHeight ? kDialogBoxMinHeight : requestedHeight;
    int rows = (h - kRowOffset) / kDialogBoxRowStep;
    // One row would give 2460, below the minimum, which again gives one row: take the smallest
    // whole-row height that is not below the minimum instead of going back and forth.
    while (rows * kDialogBoxRowStep + kFixedHeight < kDialogBoxMinHeight) ++rows;
    return rows * kDialogBoxRowStep + kFixedHeight;
}

int DialogBoxWidth(int requestedWidth) {
    return requestedWidth < kDialogBoxMinWidth ? kDialogBoxMinWidth : requestedWidth;
}

int DialogBoxListWidth(int width) {
    // width / 6 + 1430 to the nearest integer, halves to the even neighbour (1430 is even, so the
    // parity of the quotient decides).
    const int q = width / 6;
    const int r = width % 6;
    int rounded = q;
    if (r > 3 || (r == 3 && q % 2 != 0)) ++rounded;
    return rounded + 1430;
}

DialogBoxGeometry LayoutDialogBox(int requestedWidth, int requestedHeight, bool folderMode) {
    DialogBoxGeometry g;
    const int W = DialogBoxWidth(requestedWidth);
    const int H = DialogBoxHeight(requestedHeight);
    const int rowsHeight = H - kFixedHeight;
    g.width = W;
    g.height = H;
    g.listHeight = rowsHeight;

    g.Drive1 = kDrive1;
    g.Dir1 = kDir1;
    g.File1 = kFile1;
    g.txtFileName = kTxtFileName;
    g.cmdOK = kCmdOK;
    g.cmdCancel = kCmdCancel;
    g.fraLink = kFraLink;
    g.lblFullPath = kLblFullPath;
    g.Label1 = kLabel1;
    g.txtDir = kTxtDir;

    g.Dir1.height = rowsHeight;
    g.File1.height = rowsHeight;
    g.fraDir.height = rowsHeight;

    const int k = DialogBoxListWidth(W);
    g.Drive1.width = k;
    g.Dir1.width = k;
    g.fraLink.left = k + 105;

    g.File1.left = g.Dir1.left + g.Dir1.width + 30;
    g.File1.width = W - g.File1.left - 150;

    const int rowTop = H - kButtonRowFromBottom;
    g.txtFileName.width = W - g.txtFileName.left - g.cmdOK.width - g.cmdCancel.width - 175 - 200;
    g.txtFileName.top = rowTop;

    g.fraDir.width = W - 300;
    g.txtDir.width = g.fraDir.width - 150;
    g.lblFullPath.width = g.fraDir.width - 150;
    g.lblFullPath.height = g.fraDir.height - 850;

    g.cmdOK.top = rowTop;
    g.cmdOK.left = W - g.cmdCancel.width - g.cmdOK.width - 200;
    g.cmdCancel.top = rowTop;
    g.cmdCancel.left = W - g.cmdCancel.width - 175;

    g.fraDir.left = (W - g.fraDir.width) / 2 - 65;
    g.fraDir.top = (H - g.fraDir.height) / 2 - 500;

    // The folder-name box is placed from the frame's own top and height, as the arrangement has
    // always done; it ends up 470 above the frame's lower edge.
    g.txtDir.top = g.fraDir.top + g.fraDir.height - 450 - 120;
    g.Label1.top = g.txtDir.top - 200 - 120;

    if (folderMode) {
        g.Drive1.width = W - g.fraLink.width;
        g.fraLink.left = g.Drive1.width + 105;
        g.Dir1.width = W - 200;
    }
    return g;
}

DialogBoxVisibility DialogBoxVisible(bool folderMode, bool newFolderForm) {
    DialogBoxVisibility v{};
    v.cmdOK = true;
    v.cmdCancel = true;
    v.fraDir = newFolderForm;
    v.Drive1 = v.Dir1 = v.fraLink = !newFolderForm;
    v.File1 = v.txtFileName = !newFolderForm && !folderMode;
    return v;
}
