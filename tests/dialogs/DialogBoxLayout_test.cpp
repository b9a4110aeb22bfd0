#include "DialogBoxLayout.h"

#include <gtest/gtest.h>

#include <ostream>

static std::ostream& operator<<(std::ostream& os, const TwipRect& r) {
    return os << "{" << r.left << "," << r.top << "," << r.width << "," << r.height << "}";
}

TEST(DialogBoxLayout, OpeningSizeSnapsToThreeRowsWithTheButtonRowUnderTheLists) {
    const DialogBoxGeometry g = LayoutDialogBox(6000, 4500, false);
    EXPECT_EQ(g.width, 6000);
    EXPECT_EQ(g.height, 4980);
    EXPECT_EQ(g.listHeight, 3780);

    EXPECT_EQ(g.Drive1, (TwipRect{45, 45, 2430, 300}));
    EXPECT_EQ(g.Dir1, (TwipRect{45, 405, 2430, 3780}));
    EXPECT_EQ(g.File1, (TwipRect{2505, 390, 3345, 3780}));  // 2505 to 5850
    EXPECT_EQ(g.fraLink.left, 2535);
    EXPECT_EQ(g.txtFileName, (TwipRect{45, 4185, 4080, 315}));
    EXPECT_EQ(g.cmdOK, (TwipRect{4300, 4185, 750, 315}));
    EXPECT_EQ(g.cmdCancel, (TwipRect{5075, 4185, 750, 315}));
    // The folder list ends exactly where the file-name row begins.
    EXPECT_EQ(g.Dir1.top + g.Dir1.height, g.txtFileName.top);
}

TEST(DialogBoxLayout, FolderModeWidensDriveAndFolderLists) {
    const DialogBoxGeometry g = LayoutDialogBox(6000, 4500, true);
    EXPECT_EQ(g.Drive1.width, 3930);
    EXPECT_EQ(g.fraLink.left, 4035);
    EXPECT_EQ(g.Dir1.width, 5800);
    EXPECT_EQ(g.height, 4980);
}

struct SizeCase {
    int requestedWidth, requestedHeight;
    int width, height, listHeight;
};

TEST(DialogBoxLayout, SizeSnapsToWholeRowsAndMinimums) {
    const SizeCase cases[] = {
        {6000, 6000, 6000, 6240, 5040},  // four rows
        {6000, 4000, 6000, 3720, 2520},  // two rows
        {6000, 4430, 6000, 4980, 3780},  // first height of three rows
        {6000, 4429, 6000, 3720, 2520},
        {4000, 4980, 4440, 4980, 3780},  // narrower than the minimum width
        {4441, 4980, 4441, 4980, 3780},
        // One row would snap to 2460, below the minimum of 2500: two rows instead.
        {6000, 3169, 6000, 3720, 2520},
        {6000, 2500, 6000, 3720, 2520},
        {6000, 100, 6000, 3720, 2520},
        {100, 100, 4440, 3720, 2520},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requestedWidth << " x " << c.requestedHeight);
        const DialogBoxGeometry g = LayoutDialogBox(c.requestedWidth, c.requestedHeight, false);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.listHeight, c.listHeight);
        EXPECT_EQ(g.Dir1.height, c.listHeight);
        EXPECT_EQ(g.File1.height, c.listHeight);
        EXPECT_EQ(g.fraDir.height, c.listHeight);
    }
}

TEST(DialogBoxLayout, EverySizeLaysOutToItselfAgain) {
    // The window re-runs the layout with the size it just took; a size that moved again would make
    // the window jump back and forth.
    for (int h = 0; h <= 12000; h += 7) {
        for (int w : {0, 4439, 4440, 5997, 6000, 6003, 9001}) {
            const DialogBoxGeometry g = LayoutDialogBox(w, h, false);
            const DialogBoxGeometry again = LayoutDialogBox(g.width, g.height, false);
            ASSERT_EQ(again.width, g.width) << w << " x " << h;
            ASSERT_EQ(again.height, g.height) << w << " x " << h;
            ASSERT_GE(g.height, kDialogBoxMinHeight);
            ASSERT_EQ((g.height - 1200) % 1260, 0);
        }
    }
}

TEST(DialogBoxLayout, ListWidthShareRoundsHalvesToEven) {
    const struct { int width, listWidth; } cases[] = {
        {6000, 2430}, {6003, 2430} /* 1000.5 */, {6009, 2432} /* 1001.5 */, {6004, 2431}, {6002, 2430},
        {4440, 2170},
    };
    for (const auto& c : cases) EXPECT_EQ(DialogBoxListWidth(c.width), c.listWidth) << c.width;
}

TEST(DialogBoxLayout, NewFolderFrameSitsAtTheSamePlaceAtEverySize) {
    for (int w : {4440, 6000, 8123}) {
        for (int h : {3720, 4980, 7500}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            const DialogBoxGeometry g = LayoutDialogBox(w, h, false);
            EXPECT_EQ(g.fraDir.left, 85);
            EXPECT_EQ(g.fraDir.top, 100);
            EXPECT_EQ(g.fraDir.width, g.width - 300);
            EXPECT_EQ(g.fraDir.height, g.listHeight);
            EXPECT_EQ(g.fraDir.height - g.txtDir.top, 470);
            EXPECT_EQ(g.txtDir.width, g.fraDir.width - 150);
            EXPECT_EQ(g.lblFullPath.width, g.fraDir.width - 150);
            EXPECT_EQ(g.lblFullPath.height, g.fraDir.height - 850);
            EXPECT_EQ(g.Label1.top, g.txtDir.top - 320);
        }
    }
}

TEST(DialogBoxLayout, VisibleControlsPerState) {
    // Drive1, Dir1, File1, txtFileName, fraLink, fraDir, cmdOK, cmdCancel
    EXPECT_EQ(DialogBoxVisible(false, false), (DialogBoxVisibility{true, true, true, true, true, false, true, true}));
    EXPECT_EQ(DialogBoxVisible(true, false), (DialogBoxVisibility{true, true, false, false, true, false, true, true}));
    EXPECT_EQ(DialogBoxVisible(false, true), (DialogBoxVisibility{false, false, false, false, false, true, true, true}));
    EXPECT_EQ(DialogBoxVisible(true, true), (DialogBoxVisibility{false, false, false, false, false, true, true, true}));
}
