// tests/plots/geometry_test.cpp: where a label may go: the edges of rectangles and segments.
#include <gtest/gtest.h>

#include "plots/plots.h"

namespace {

// Labels placed edge to edge must pass for free, and a point on an edge
// for covered; an empty rectangle covers nothing.
TEST(PlotGeometry, EdgesCountAsTheLayoutNeedsThem) {
    // Left, top, width, height: the box covers x from 10 to 30 and y from 10 to 20.
    const PictureRect box{10, 10, 20, 10};
    struct OverlapCase {
        PictureRect other;
        bool overlaps;
    };
    // The first case starts at x = 30, where the box ends, so no area is shared. A width of -15
    // from x = 40 reaches back to 25, which is inside the box.
    const OverlapCase overlaps[] = {{{30, 10, 5, 5}, false},     {{29.5, 19.5, 5, 5}, true}, {{0, 0, 10, 10}, false},
                                    {{15, 12, 0, 5}, false},     {{12, 12, 2, 2}, true},     {{40, 12, -15, 2}, true},
                                    {{10, 20, 20, 0.01}, false}, {{-100, 0, 500, 500}, true}};
    for (const OverlapCase& c : overlaps) {
        EXPECT_EQ(RectsOverlap(box, c.other), c.overlaps) << c.other.left << " " << c.other.top;
        EXPECT_EQ(RectsOverlap(c.other, box), c.overlaps) << c.other.left << " " << c.other.top;
    }
    // The far corner (30, 20) still counts as held.
    EXPECT_TRUE(RectHolds(box, {30, 20}));
    EXPECT_FALSE(RectHolds(box, {30.001, 20}));
    EXPECT_FALSE(RectHolds(PictureRect{10, 10, 0, 10}, {10, 15}));

    struct SegmentCase {
        PlotPoint from, to;
        bool crosses;
    };
    // Touching is enough: the segment to (10, 10) meets only a corner. The one from (15, 12) to
    // (16, 13) lies wholly inside and meets no edge, yet crosses.
    const SegmentCase segments[] = {{{0, 0}, {40, 30}, true},    {{0, 15}, {50, 15}, true},  {{0, 0}, {10, 10}, true},
                                    {{0, 0}, {9.9, 9.9}, false}, {{0, 25}, {50, 25}, false}, {{15, 12}, {16, 13}, true},
                                    {{31, 0}, {31, 30}, false},  {{30, 0}, {30, 30}, true}};
    for (const SegmentCase& c : segments)
        EXPECT_EQ(SegmentCrossesRect(c.from, c.to, box), c.crosses) << c.from.x << "," << c.from.y;
}

TEST(PlotGeometry, KeepInsideLeavesTwoPixelsAtEachEdge) {
    const PictureRect area{100, 50, 200, 100};
    // The area ends at x = 300, so left becomes 300 - 2 - 30 = 268; top becomes 50 + 2 = 52.
    const PictureRect moved = KeepInside(PictureRect{290, 20, 30, 10}, area);
    EXPECT_DOUBLE_EQ(moved.left, 268);
    EXPECT_DOUBLE_EQ(moved.top, 52);
    const PictureRect kept = KeepInside(PictureRect{150, 80, 30, 10}, area);
    EXPECT_DOUBLE_EQ(kept.left, 150);
    EXPECT_DOUBLE_EQ(kept.top, 80);
}

}  // namespace
