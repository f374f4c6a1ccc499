// Where the solution window opens: beside the main window's frame, never
// over it while a side of the screen has room; on a screen too small for
// that, in the corner that hides least of it. Always all of its frame on the
// screen.

#include "explain/placement.h"
#include "support/rows.h"

#include <algorithm>
#include <string>

namespace {

// The frame openbox gives the window: one pixel at the sides, a title bar of
// 20 and a resize handle of 5.
const QMargins openboxFrame(1, 20, 1, 5);
const QSize wanted = QSize(1040, 580).grownBy(openboxFrame);
const QSize smallest = QSize(560, 360).grownBy(openboxFrame);

struct PlaceRow {
    const char *where;
    QRect room;
    QRect expected; // the window's frame
    QRect mainFrame = QRect(198, 111, 414, 389);
};

std::string text(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

std::string rowName(const PlaceRow &r)
{
    return join({std::to_string(r.room.width()) + "x" + std::to_string(r.room.height()), r.where});
}

void PrintTo(const PlaceRow &r, std::ostream *os)
{
    *os << r.where << ": screen " << text(r.room) << ", main window " << text(r.mainFrame);
}

class SolutionWindowPlace : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(SolutionWindowPlace, BesideTheMainWindowAndOnTheScreen)
{
    const PlaceRow &row = GetParam();
    const QRect got = explain::besideWindow(row.mainFrame, wanted, row.room, smallest);
    EXPECT_EQ(text(got), text(row.expected));
    EXPECT_TRUE(row.room.contains(got)) << text(got) << " leaves the screen";
    // Not over the main window wherever a side has room for the smallest.
    const bool room = row.room.right() - row.mainFrame.right() - 8 >= smallest.width()
                      || row.room.bottom() - row.mainFrame.bottom() - 8 >= smallest.height()
                      || row.mainFrame.left() - 8 - row.room.left() >= smallest.width()
                      || row.mainFrame.top() - 8 - row.room.top() >= smallest.height();
    if (room) {
        EXPECT_FALSE(got.intersects(row.mainFrame)) << "over the main window";
    }
    // The smallest size wherever it fits on the screen.
    EXPECT_GE(got.width(), std::min(smallest.width(), row.room.width()));
    EXPECT_GE(got.height(), std::min(smallest.height(), row.room.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SolutionWindowPlace,
    ::testing::Values(PlaceRow{"RightOfIt", QRect(0, 0, 1920, 1080), QRect(619, 111, 1042, 605)},
                      PlaceRow{"BelowIt", QRect(0, 0, 1600, 1200), QRect(198, 507, 1042, 605)},
                      PlaceRow{"RightOfItShrunk", QRect(0, 0, 1366, 768), QRect(619, 111, 747, 605)},
                      // Only the main window's bottom right corner is hidden.
                      PlaceRow{"InTheCornerFarthestFromIt", QRect(0, 0, 1024, 768), QRect(462, 383, 562, 385)},
                      PlaceRow{"LeftOfItShrunk", QRect(0, 0, 1024, 768), QRect(0, 163, 592, 605),
                               QRect(600, 350, 414, 389)},
                      PlaceRow{"RightOfItShrunkAtTheBottom", QRect(0, 0, 1024, 768), QRect(421, 163, 603, 605),
                               QRect(0, 400, 414, 360)},
                      // 2560 × 1600 at QT_SCALE_FACTOR=2, the main window where
                      // it opens there: the right side holds the smallest.
                      PlaceRow{"ScaleTwo_RightOfItShrunk", QRect(0, 0, 1280, 800), QRect(619, 121, 661, 605),
                               QRect(198, 121, 414, 379)},
                      // 1600 × 1200 and 1280 × 1024 at QT_SCALE_FACTOR=2.
                      PlaceRow{"ScaleTwo_AtItsSmallestInACorner", QRect(0, 0, 800, 600), QRect(0, 0, 562, 385),
                               QRect(198, 141, 413, 368)},
                      PlaceRow{"ScaleTwo_NoWiderThanTheScreen", QRect(0, 0, 640, 512), QRect(0, 0, 562, 385),
                               QRect(198, 121, 414, 379)},
                      PlaceRow{"ScaleTwo_BelowAPanel", QRect(0, 30, 800, 570), QRect(238, 30, 562, 385),
                               QRect(0, 300, 413, 290)},
                      PlaceRow{"NoLargerThanTheScreen", QRect(0, 0, 480, 360), QRect(0, 0, 480, 360)}),
    ByContent());

} // namespace
