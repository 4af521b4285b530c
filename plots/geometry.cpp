// plots/geometry.cpp: what a label's place is tested against: rectangles, points and segments.
//
// Edges count as Qt's QRectF and QLineF count them, which the pictures were
// first laid out with: a rectangle holds the points of its edges, two
// rectangles that only touch do not overlap, and an empty one overlaps nothing.
#include <algorithm>
#include <cmath>

#include "plots/plots.h"

namespace {

// The segment from `a` to `b` meets the one from `c` to `d` (ends included);
// parallel ones never do.
bool SegmentsMeet(PlotPoint a, PlotPoint b, PlotPoint c, PlotPoint d) {
    const PlotPoint ab{b.x - a.x, b.y - a.y}, dc{c.x - d.x, c.y - d.y}, ca{a.x - c.x, a.y - c.y};
    const double denominator = ab.y * dc.x - ab.x * dc.y;
    if (denominator == 0 || !std::isfinite(denominator)) return false;
    const double reciprocal = 1 / denominator;
    const double along = (dc.y * ca.x - dc.x * ca.y) * reciprocal;
    if (along < 0 || along > 1) return false;
    const double across = (ab.x * ca.y - ab.y * ca.x) * reciprocal;
    return !(across < 0 || across > 1);
}

// A rectangle's edges along one axis, lower first.
void Span(double at, double size, double* low, double* high) {
    *low = *high = at;
    if (size < 0)
        *low += size;
    else
        *high += size;
}

}  // namespace

bool RectsOverlap(const PictureRect& a, const PictureRect& b) {
    double l1, r1, l2, r2, t1, b1, t2, b2;
    Span(a.left, a.width, &l1, &r1);
    Span(b.left, b.width, &l2, &r2);
    if (l1 == r1 || l2 == r2 || l1 >= r2 || l2 >= r1) return false;
    Span(a.top, a.height, &t1, &b1);
    Span(b.top, b.height, &t2, &b2);
    return !(t1 == b1 || t2 == b2 || t1 >= b2 || t2 >= b1);
}

bool RectHolds(const PictureRect& rect, PlotPoint point) {
    double l, r, t, b;
    Span(rect.left, rect.width, &l, &r);
    if (l == r || point.x < l || point.x > r) return false;
    Span(rect.top, rect.height, &t, &b);
    return !(t == b || point.y < t || point.y > b);
}

bool SegmentCrossesRect(PlotPoint from, PlotPoint to, const PictureRect& box) {
    if (RectHolds(box, from) || RectHolds(box, to)) return true;
    const double right = box.left + box.width, bottom = box.top + box.height;
    const PlotPoint corners[5] = {
        {box.left, box.top}, {right, box.top}, {right, bottom}, {box.left, bottom}, {box.left, box.top}};
    for (int k = 0; k < 4; k++)
        if (SegmentsMeet(from, to, corners[k], corners[k + 1])) return true;
    return false;
}

PictureRect KeepInside(PictureRect box, const PictureRect& area) {
    box.left = std::clamp(box.left, area.left + 2, area.left + area.width - 2 - box.width);
    box.top = std::clamp(box.top, area.top + 2, area.top + area.height - 2 - box.height);
    return box;
}
