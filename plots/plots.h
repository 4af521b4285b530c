// plots/plots.h: pictures beyond the window's graph, what the other folders may use.
//
// Pictures for reading beside the graph, not the graph: antialiased, the
// working set in bytes on a logarithmic axis, drawn on the platform's
// Picture as SVG or PNG. The MFLOPS plot shows one result set against the
// caches; the fleet plot every entry of many machines, a panel per
// precision; the probe plot a capacity probe's latency and the edges
// found in it. They format what their inputs hold and read no process-wide
// record: a front end fills an input from its run or logged entry, and
// writes the picture's bytes where it was asked to.
//
// Contents, by the file that defines them:
//   plot_text.cpp    PlotText, PlotFixed: a log's texts and the numbers as a picture writes them
//   geometry.cpp     PlotPoint, RectsOverlap, RectHolds, SegmentCrossesRect, KeepInside
//   page.cpp         DrawPlotPage, SetPlotFont, DrawPlotText, DrawPlotLabel, DrawKeyFrame, DrawKeyText
//   axes.cpp         PlotAxes, MakePlotAxes, PlotX, PlotY, FormatPlotBytes, DrawBytesGrid,
//                    DrawMflopsGrid, DrawPanelFrame, DrawPlotAxes
//   curves.cpp       plotColours, DrawThroughput, DrawSpreads
//   mflops_plot.cpp  MflopsPlotInput, MflopsPlot: MFLOPS against the working set, caches, reach, drops
//                    and their causes, and under it the probe's latency
//   fleet_plot.cpp   FleetPlotInput, FleetPlot: a fleet's entries, its groups' medians, its outliers
//   probe_plot.cpp   LatencyAxes, MakeLatencyAxes, LatencyY, DrawEdgeBands, LatencyLabelRoom, DrawLatencyPanel,
//                    ProbePlotInput, ProbePlot: a probe's latency against the working set, each level's edge a band
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/analysis.h"
#include "core/core.h"
#include "platform/platform.h"

// ---- plot_text.cpp -----------------------------------------------------------

// A text of a log as a picture shows it: its bytes as Latin-1, a tab as a
// space, and each other control character, which XML 1.0 cannot hold even
// as a reference, written visibly as core's VisibleText writes it ("\x1b");
// UTF-8 in `out` of `size` bytes, as snprintf: returns the whole length.
size_t PlotText(char* out, size_t size, const char* bytes, size_t length);
// Room for any double written with a few decimals.
inline constexpr size_t plotNumberRoom = 320;
// `value` with `decimals` decimals and a point, a tie rounded away from zero.
void PlotFixed(char out[plotNumberRoom], double value, int32_t decimals);

// ---- geometry.cpp --------------------------------------------------------------

struct PlotPoint {
    double x, y;
};
// Some area in common; rectangles that only touch do not overlap, and an
// empty one overlaps nothing.
bool RectsOverlap(const PictureRect& a, const PictureRect& b);
// The point lies inside or on an edge of a rectangle that is not empty.
bool RectHolds(const PictureRect& rect, PlotPoint point);
// The segment has a point in the box, or crosses or touches one of its edges.
bool SegmentCrossesRect(PlotPoint from, PlotPoint to, const PictureRect& box);
// The box moved to lie at least 2 pixels inside the area's edges (its left
// and top edges win where it does not fit).
PictureRect KeepInside(PictureRect box, const PictureRect& area);

// ---- page.cpp ------------------------------------------------------------------

// A white page of `width` x `height` with `title` (bold) and a grey `note`
// under it from `left`; leaves the text font (SetPlotFont) set.
void DrawPlotPage(Picture* picture, int32_t width, int32_t height, double left, const char* title, const char* note);
// The pictures' font: Liberation Sans of 13 pixels.
void SetPlotFont(Picture* picture, bool bold);
// Text from its baseline's left end, or centred on `x`; its rectangle.
PictureRect DrawPlotText(Picture* picture, double x, double y, const char* text, bool centred = false);
// A label in `colour` on a white ground that lets what it covers show a little.
void DrawPlotLabel(Picture* picture, const PictureRect& box, const char* text, PictureColour colour);
// A key's frame, light grey around `ground`; then a row's text right of its
// 24-pixel sample, which starts 8 pixels into the frame at `rowLeft`.
void DrawKeyFrame(Picture* picture, const PictureRect& box, PictureColour ground);
void DrawKeyText(Picture* picture, double rowLeft, double rowMiddle, const char* text);

// ---- axes.cpp ------------------------------------------------------------------

// Where values land in a panel: the working set in bytes on a log2 axis,
// MFLOPS from 0.
struct PlotAxes {
    PictureRect area;
    double firstLog2 = 0, lastLog2 = 1;  // bytes at the left and right edges, as log2
    double topMflops = 1;
    double stepMflops = 1;  // between the value axis's lines
};
// Axes that hold working sets from `leastBytes` to `mostBytes` and MFLOPS
// up to `mostMflops`, with a margin.
PlotAxes MakePlotAxes(const PictureRect& area, int64_t leastBytes, int64_t mostBytes, double mostMflops);
double PlotX(const PlotAxes& axes, double bytes);
double PlotY(const PlotAxes& axes, double mflops);
// FormatBytes of a figure of bytes: "32 KB", "1 MB".
void FormatPlotBytes(char out[24], double bytes);
// The pieces of DrawPlotAxes, for a panel with another value axis: a line
// at every power of two bytes, labelled at the powers of four; the MFLOPS
// lines and labels; the frame, "working set" under it and the value axis's
// title turned beside it.
void DrawBytesGrid(Picture* picture, const PlotAxes& axes);
void DrawMflopsGrid(Picture* picture, const PlotAxes& axes);
void DrawPanelFrame(Picture* picture, const PlotAxes& axes, const char* valueTitle);
void DrawPlotAxes(Picture* picture, const PlotAxes& axes);

// ---- curves.cpp ----------------------------------------------------------------

// The precisions' colours, as the graph's bars.
inline constexpr PictureColour plotColours[2] = {PictureRgb(255, 0, 0), PictureRgb(0, 0, 255)};
// One precision's sizes as a line through dots; a size without a time breaks it.
void DrawThroughput(Picture* picture, const PlotAxes& axes, const SizeFigure* sizes, int32_t count,
                    PictureColour colour, double width);
// Below each size's dot, a light bar down to the MFLOPS of its second-fastest pass: its noise.
void DrawSpreads(Picture* picture, const PlotAxes& axes, const SizeFigure* sizes, int32_t count, PictureColour colour);

// ---- mflops_plot.cpp -------------------------------------------------------------

inline constexpr int32_t mflopsPlotWidth = 1000;
inline constexpr int32_t mflopsPlotHeight = 900;
// What the plot of one result set shows.
struct MflopsPlotInput {
    const CacheAnalysis* analysis;  // the sizes and drops; the caches and reach where cachesKnown
    const char* title;              // over the picture, bold
    const char* note;               // under it in grey: what the working set and the caches are
    // The caption at the foot, as the graph shows it under its bars: the
    // entry's header line ("Zyntrel Test", its version and its date), then
    // its machine lines. Texts as the log or the run holds them: the blanks
    // and line ends around each are dropped and the rest shown by PlotText
    // (up to 1,000 bytes each).
    const char* versionText;
    const char* dateTimeText;
    const char* machineLines[3];  // the system, the processor, the memory
    // The probe the caches were read against, and the levels found in it:
    // the panel of latency under the MFLOPS; null for none.
    const ProbeCurve* probe;
    const ProbeFindings* findings;
};
// The plot on a new picture of its size: the caller may read its texts
// (PlatformPictureTextAt) and ends it (PlatformEndPicture).
Picture* MflopsPlot(const MflopsPlotInput* input, PictureFormat format);

// ---- fleet_plot.cpp ----------------------------------------------------------------

inline constexpr int32_t fleetPlotWidth = 1000;
inline constexpr int32_t fleetPlotHeight = 930;
// What the fleet plot shows.
struct FleetPlotInput {
    const FleetReport* report;  // as JudgeFleet left it
    const char* const* names;   // one per entry, UTF-8: its log, or "LOG:N"; control characters are shown
};
// The fleet's plot, a panel per precision: every entry a thin grey line,
// each group's median black, each outlier's entry a colour of its own
// labelled with its name; on a new picture of its size, as MflopsPlot. Null
// when there was no memory for its working room.
Picture* FleetPlot(const FleetPlotInput* input, PictureFormat format);

// ---- probe_plot.cpp ----------------------------------------------------------------

inline constexpr int32_t probePlotWidth = 1000;
inline constexpr int32_t probePlotHeight = 560;
// Where values land in a panel of latency: the plots' axis of bytes, and
// ns per load on a log10 axis.
struct LatencyAxes {
    PlotAxes bytes;
    double firstLog10 = 0, lastLog10 = 1;  // ns at the bottom and top edges, as log10
};
// Axes that hold working sets from `leastBytes` to `mostBytes` and the
// curve's latencies, with a margin, on `area`, and `topRoom` pixels free
// over the highest latency.
LatencyAxes MakeLatencyAxes(const PictureRect& area, int64_t leastBytes, int64_t mostBytes, const ProbeCurve& curve,
                            double topRoom);
double LatencyY(const LatencyAxes& axes, double ns);
// The latency curve's colour; a level's edge light blue, a step that no
// reported cache explains orange, both translucent over what they cross.
inline constexpr PictureColour latencyColour = PictureRgb(110, 0, 140);
inline constexpr PictureColour edgeBandColour = PictureRgb(120, 160, 230, 70);
inline constexpr PictureColour strayStepColour = PictureRgb(240, 150, 40, 80);
// Each step of `findings` as a band over its edge from `top` to `bottom`,
// light blue where it is a level's, orange where no reported cache
// explains it: the bands can run across more than one panel.
void DrawEdgeBands(Picture* picture, const PlotAxes& axes, double top, double bottom, const ProbeFindings& findings);
// The pixels over the highest latency that the edges' labels take (MakeLatencyAxes's topRoom).
double LatencyLabelRoom(Picture* picture);
// A panel of latency on `axes`: its grid and frame, each step's band, the
// curve, each step's label along the top, and each data cache's nominal
// size as a dashed line, labelled where `nominalLabels` (else only a level
// not found).
void DrawLatencyPanel(Picture* picture, const LatencyAxes& axes, const ProbeCurve& curve, const ProbeFindings& findings,
                      bool nominalLabels);
// What the probe plot shows.
struct ProbePlotInput {
    const ProbeCurve* curve;
    const ProbeFindings* findings;  // as FindProbeLevels left them
    const char* title;              // over the picture, bold
    const char* note;               // under it in grey: the processor, the pages, how it was measured
};
// The plot on a new picture of its size, as MflopsPlot.
Picture* ProbePlot(const ProbePlotInput* input, PictureFormat format);
