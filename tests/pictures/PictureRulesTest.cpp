// The picture window's plain rules: the fit into the 4:3 box, the layouts for each density and
// screen shape, the slots Next and Previous reach, and the names pictures are stored under.
#include "pictures/PictureRules.h"

#include <gtest/gtest.h>

#include <set>

using namespace pictures;

namespace {

// A screen of the given pixels at the given twips per pixel.
ScreenInfo screenOf(int w, int h, double tpp) { return {w * tpp, h * tpp, tpp, tpp}; }

} // namespace

struct FitCase {
    const char *what;
    int w, h;
    double factor;
    long width, height;
};

TEST(PictureFitRule, KeepsTheShapeAndFillsTheDesignBoxsHeightOrWidth) {
    const FitCase cases[] = {
        {"4:3 fills the box", 1024, 768, OpeningFactor, 12286, 9216},
        {"4:3 with the commands' factor", 1024, 768, CommandFactor, 12286, 9216},
        {"square: 9214.5 rounds to the even 9214", 1000, 1000, OpeningFactor, 9214, 9216},
        {"square picture", 500, 500, OpeningFactor, 9214, 9216},
        {"2:1 gets the full width and two thirds of the height", 2000, 1000, OpeningFactor, 12286, 6144},
        {"tall 3:4 keeps its shape at the full height", 300, 400, OpeningFactor, 6911, 9216},
        {"a small picture is enlarged to the full height", 100, 100, CommandFactor, 9214, 9216},
        {"very wide", 4000, 100, OpeningFactor, 12286, 307},
    };
    for (const auto &c : cases) {
        const FittedSize s = fitRule(c.w, c.h, 12286, 9216, c.factor);
        EXPECT_EQ(s.width, c.width) << c.what;
        EXPECT_EQ(s.height, c.height) << c.what;
    }
}

TEST(PictureFitRule, AnEmptyPictureGetsNoSizeInsteadOfDividingByZero) {
    const FittedSize s = fitRule(0, 0, 12286, 9216, OpeningFactor);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
}

TEST(PictureLayoutRules, DensityScalesTheWindowAndTheBoxOnly) {
    const PictureLayout at15 = layoutFor(screenOf(1920, 1080, 15));
    EXPECT_DOUBLE_EQ(at15.picResized.width, 15357.5);
    EXPECT_DOUBLE_EQ(at15.picResized.height, 11520);
    EXPECT_DOUBLE_EQ(at15.windowWidth, float(14865 * 15.0 / 12.0));
    EXPECT_DOUBLE_EQ(at15.windowHeight, float(9195 * 15.0 / 12.0));
    EXPECT_DOUBLE_EQ(at15.cmdCancel.width, 1548);
    EXPECT_EQ(long(at15.picResized.width / 15 + 0.5), 1024);

    const PictureLayout at12 = layoutFor(screenOf(1920, 1080, 12));
    EXPECT_DOUBLE_EQ(at12.picResized.width, 12286);
    EXPECT_DOUBLE_EQ(at12.windowWidth, 14865);

    const PictureLayout at10 = layoutFor(screenOf(1920, 1080, 10));
    EXPECT_DOUBLE_EQ(at10.picResized.width, float(12286 * 10.0 / 12.0));
    EXPECT_DOUBLE_EQ(at10.picResized.height, 7680);

    const PictureLayout at9 = layoutFor(screenOf(1920, 1080, 9));
    EXPECT_DOUBLE_EQ(at9.picResized.width, 12286);

    // A desktop at 150 % lays out at 15 twips a pixel over screen pixels of 10: the box is
    // 1024 x 768 of the screen's pixels, as at 144 DPI, not half as large again.
    ScreenInfo scaled = screenOf(2560, 1440, 15);
    scaled.pixelRatio = 1.5;
    const PictureLayout at150 = layoutFor(scaled);
    EXPECT_DOUBLE_EQ(at150.picResized.width, at10.picResized.width);
    EXPECT_DOUBLE_EQ(at150.picResized.height, 7680);
    EXPECT_DOUBLE_EQ(at150.windowWidth, at10.windowWidth);
}

TEST(PictureLayoutRules, ScreensBelow1280By800MakeTheWindowAsLargeAsTheScreen) {
    const double designW = float(14865 * 15.0 / 12.0);
    EXPECT_DOUBLE_EQ(layoutFor(screenOf(1280, 800, 15)).windowWidth, designW);
    EXPECT_DOUBLE_EQ(layoutFor(screenOf(1279, 800, 15)).windowWidth, 1279 * 15);
    EXPECT_DOUBLE_EQ(layoutFor(screenOf(1279, 800, 15)).windowHeight, 800 * 15);
    EXPECT_DOUBLE_EQ(layoutFor(screenOf(1280, 799, 15)).windowWidth, 1280 * 15);
    EXPECT_DOUBLE_EQ(layoutFor(screenOf(1280, 799, 15)).windowHeight, 799 * 15);

    // The screen's own pixels count: 1920 x 1080 at 150 % is 1280 x 720 laid-out pixels, yet
    // no small screen; 1366 x 768 at 150 % is one.
    ScreenInfo scaled = screenOf(1280, 720, 15);
    scaled.pixelRatio = 1.5;
    EXPECT_DOUBLE_EQ(layoutFor(scaled).windowWidth, float(14865 * 10.0 / 12.0));
    scaled = screenOf(911, 512, 15);
    scaled.pixelRatio = 1.5;
    EXPECT_DOUBLE_EQ(layoutFor(scaled).windowWidth, 911 * 15);
    EXPECT_DOUBLE_EQ(layoutFor(scaled).windowHeight, 512 * 15);
}

TEST(PictureLayoutRules, AWideScreenPutsTheButtonsInAColumnRightOfTheBox) {
    const PictureLayout l = layoutFor(screenOf(1920, 1080, 15));
    EXPECT_FALSE(l.turned);
    const double left = (l.windowWidth - l.picResized.width) / 2 + l.picResized.width - 1548 / 2.0;
    for (const TwipsRect &r : {l.cmdCancel, l.cmdClose, l.cmdLoadFile, l.cmdDelete, l.cmdClipboardPaste, l.cmdPrev})
        EXPECT_DOUBLE_EQ(r.left, left);
    EXPECT_DOUBLE_EQ(l.cmdNext.left + l.cmdNext.width, l.cmdCancel.left + l.cmdCancel.width);
    EXPECT_DOUBLE_EQ(l.cmdDelete.top, 5064); // design tops kept
}

// At 150 % on 1366 x 768 the screen is 910 x 512 of the window's pixels, narrower than the box:
// the column moved past the window's edge and no button could be pressed.
TEST(PictureLayoutRules, AScreenNarrowerThanTheBoxKeepsTheButtonsInsideTheWindow) {
    const PictureLayout l = layoutFor(screenOf(910, 512, 15));
    EXPECT_FALSE(l.turned);
    EXPECT_DOUBLE_EQ(l.windowWidth, 910 * 15);
    for (const TwipsRect &r : {l.cmdCancel, l.cmdClose, l.cmdLoadFile, l.cmdDelete, l.cmdClipboardPaste, l.cmdPrev}) {
        EXPECT_DOUBLE_EQ(r.left, l.cmdCancel.left);
        EXPECT_LE(r.left + r.width, l.windowWidth);
    }
    EXPECT_LE(l.cmdNext.left + l.cmdNext.width, l.windowWidth);

    // The window manager's title bar and borders take part of that screen: the window was laid
    // out larger than the room left, the box scrolled and a picture's lower part was cut off.
    // The window keeps to the room; the box is shown whole there, smaller, with its shape,
    // the buttons right of it; what is fitted and stored keeps the box's size.
    struct Case {
        const char *what;
        ScreenInfo screen;
    };
    const auto scaled = [](int w, int h, double ratio, int roomW, int roomH) {
        ScreenInfo s = screenOf(w, h, 15);
        s.pixelRatio = ratio;
        s.roomWidth = roomW * 15;
        s.roomHeight = roomH * 15;
        return s;
    };
    for (const Case &c : {Case{"1366 x 768 at 150 %", scaled(910, 512, 1.5, 908, 494)},
                          Case{"1366 x 768 at 150 %, less a panel", scaled(910, 512, 1.5, 908, 464)},
                          Case{"1280 x 720 at 100 %", scaled(1280, 720, 1, 1278, 695)}}) {
        SCOPED_TRACE(c.what);
        const PictureLayout room = layoutFor(c.screen);
        ScreenInfo whole = c.screen;
        whole.roomWidth = whole.roomHeight = 0;
        const PictureLayout design = layoutFor(whole);
        EXPECT_LE(room.windowWidth, c.screen.roomWidth);
        EXPECT_LE(room.windowHeight, c.screen.roomHeight);
        EXPECT_DOUBLE_EQ(room.picResized.width, design.picResized.width);
        EXPECT_DOUBLE_EQ(room.picResized.height, design.picResized.height);
        EXPECT_LE(room.shownBox.top + room.shownBox.height, room.windowHeight);
        EXPECT_NEAR(room.shownBox.width / room.shownBox.height, room.picResized.width / room.picResized.height, 1e-9);
        EXPECT_GT(room.shownBox.height, room.windowHeight - 15) << "the box is shown as large as the room allows";
        for (const TwipsRect &r :
             {room.cmdCancel, room.cmdClose, room.cmdLoadFile, room.cmdDelete, room.cmdClipboardPaste, room.cmdPrev}) {
            EXPECT_GE(r.left, room.shownBox.left + room.shownBox.width);
            EXPECT_LE(r.left + r.width, room.windowWidth);
            EXPECT_LE(r.top + r.height, room.windowHeight);
        }
    }
    // A screen with room for the whole window shows the box as it is.
    const PictureLayout large = layoutFor(scaled(1920, 1080, 1, 1918, 1055));
    EXPECT_DOUBLE_EQ(large.shownBox.width, large.picResized.width);
    EXPECT_DOUBLE_EQ(large.shownBox.height, large.picResized.height);
    EXPECT_DOUBLE_EQ(large.windowWidth, layoutFor(screenOf(1920, 1080, 15)).windowWidth);
}

TEST(PictureLayoutRules, ASquareOrTallScreenTurnsTheWindowAndLinesTheButtonsUpUnderTheBox) {
    struct Case {
        ScreenInfo screen;
        double width, height; // the turned window
    };
    // 1600 x 1600: the 96 DPI window turned; 1200 x 1920 is a small screen first.
    for (const Case &c : {Case{screenOf(1600, 1600, 15), 11493.75, 18581 - 4000},
                          Case{screenOf(1200, 1920, 15), 1920 * 15, 1200 * 15 - 4000}}) {
        const PictureLayout l = layoutFor(c.screen);
        EXPECT_TRUE(l.turned);
        EXPECT_DOUBLE_EQ(l.windowWidth, c.width);
        EXPECT_DOUBLE_EQ(l.windowHeight, c.height);
        const double row = l.picResized.height + 500;
        EXPECT_DOUBLE_EQ(l.cmdCancel.left, 500);
        const TwipsRect order[] = {l.cmdCancel, l.cmdClose, l.cmdLoadFile, l.cmdDelete, l.cmdClipboardPaste};
        for (int i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(order[i].top, row);
            if (i) {
                EXPECT_DOUBLE_EQ(order[i].left, order[i - 1].left + order[i - 1].width + 300);
            }
        }
        EXPECT_DOUBLE_EQ(l.cmdPrev.top, l.picResized.height + 50);
        EXPECT_DOUBLE_EQ(l.cmdPrev.left, l.windowWidth / 2 - 720);
        EXPECT_DOUBLE_EQ(l.cmdNext.left, l.windowWidth / 2 + 720);
    }
}

TEST(PictureSlotSteps, NextAndPreviousTryOnlyTheSlotsTheirTableLists) {
    struct Case {
        int from;
        std::set<int> stored;
        int next, previous;
    };
    const Case cases[] = {
        {1, {3}, 3, 0},                                          // Next from 1 skips an empty 2
        {3, {1}, 0, 1},                                          // Previous from 3 skips an empty 2
        {2, {4}, 0, 0},                                          // Next from 2 never goes on to 4
        {5, {3, 6}, 6, 0},                                       // Previous from 5 does not go back past 4
        {8, {1, 7}, 0, 7}, {1, {2, 3}, 2, 0}, {0, {1, 2}, 0, 0}, // no slot
        {9, {8}, 0, 0},
    };
    for (const Case &c : cases) {
        const auto counts = [&](int n) { return c.stored.count(n) > 0; };
        EXPECT_EQ(nextSlot(c.from, counts), c.next) << "from " << c.from;
        EXPECT_EQ(previousSlot(c.from, counts), c.previous) << "from " << c.from;
    }
}

TEST(PictureNames, StoredNamesEndInJpgWithoutEatingTheName) {
    // Laid out by hand: the cases in columns.
    // clang-format off
    const std::pair<const char *, const char *> cases[] = {
        {"Cover.jpg", "Cover.jpg"},   {"Cover.JPG", "Cover.jpg"}, {"Cover.jpeg", "Cover.jpg"},
        {"Cover.gif", "Cover.jpg"},   {"README", "README.jpg"},   {"a.b.png", "a.b.jpg"},
        {"Joe's \"Song\"", "Joe's \"Song\".jpg"}, {"Été.bmp", "Été.jpg"},
    };
    // clang-format on
    for (const auto &[in, out] : cases)
        EXPECT_EQ(storedName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(PictureNames, PastedNamesAreTrimmedCheckedAndGetJpgOnce) {
    EXPECT_EQ(pasteName(QStringLiteral("Cover")), QStringLiteral("Cover.jpg"));
    EXPECT_EQ(pasteName(QStringLiteral("  Cover  ")), QStringLiteral("Cover.jpg"));
    EXPECT_EQ(pasteName(QStringLiteral("Cover.JPG")), QStringLiteral("Cover.JPG"));
    EXPECT_EQ(pasteName(QStringLiteral("Joe's Song")), QStringLiteral("Joe's Song.jpg"));
    EXPECT_EQ(pasteName(QStringLiteral("   ")), QString());
    EXPECT_EQ(pasteName(QStringLiteral("a:b")), QStringLiteral("a:b.jpg")); // legal in a name here
    EXPECT_EQ(pasteName(QStringLiteral("a/b")), QString());
    EXPECT_EQ(pasteName(QStringLiteral("../x")), QString());
    EXPECT_EQ(pasteName(QString(200, QLatin1Char('x'))), QString(200, QLatin1Char('x')) + QStringLiteral(".jpg"));
}

TEST(PictureNames, OnlyBareNamesCanNameAStoredPicture) {
    EXPECT_TRUE(isBareFileName(QStringLiteral("a.jpg")));
    EXPECT_TRUE(isBareFileName(QStringLiteral("Joe's \"x\".jpg")));
    EXPECT_TRUE(isBareFileName(QStringLiteral("c:\\x.jpg"))); // one name in the folder here
    for (const char *bad : {"", "   ", ".", "..", "../x.jpg", "sub/x.jpg", "/etc/passwd"})
        EXPECT_FALSE(isBareFileName(QString::fromLatin1(bad))) << bad;
}

TEST(PictureNames, FreeNamesCountUpPastTheTakenOnes) {
    const std::set<QString> taken{QStringLiteral("Cover (2).jpg"), QStringLiteral("Cover (3).jpg")};
    EXPECT_EQ(freeName(QStringLiteral("Cover.jpg"), [&](const QString &n) { return taken.count(n) > 0; }),
              QStringLiteral("Cover (4).jpg"));
    EXPECT_EQ(freeName(QStringLiteral("x.jpg"), [](const QString &) { return false; }), QStringLiteral("x (2).jpg"));
}
