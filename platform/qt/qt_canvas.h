// platform/qt/qt_canvas.h: what the window backends need of the QImage canvas beyond platform.h.
#pragma once

#include "platform/platform.h"

// Makes sure a QGuiApplication exists, as QFont needs one: a program that has
// its own (the desktop program's QApplication) keeps it; otherwise one is
// made on the offscreen platform, unless QT_QPA_PLATFORM names another.
void QtEnsureGuiApplication();

// Returns a surface to the state of a newly obtained one (stock objects,
// black on white, position (0, 0)), keeping its pixels: a window surface is
// kept across paints, as the window keeps what it shows.
void QtCanvasRestoreDefaults(GraphCanvas* canvas);

// A surface of width x height client pixels shown at a scale (the device
// pixel ratio of a high-DPI screen): it draws in client pixels on an image
// of the device size with that ratio set, and at a scale other than 1 also
// on a twin image at scale 1. PlatformCreateCanvas is scale 1.
GraphCanvas* QtCreateScaledCanvas(int32_t width, int32_t height, double scale);
double QtCanvasScale(GraphCanvas* canvas);

class QImage;
// The image the surface draws on in device pixels, for showing it in a widget.
const QImage& QtCanvasImage(GraphCanvas* canvas);
// The same picture at scale 1 (the twin, or the image itself at scale 1):
// what its pixels are read from, and what a capture of the window shows.
const QImage& QtCanvasScaleOneImage(GraphCanvas* canvas);
// A surface at scale 1 that takes over an image (for instance a widget
// rendered into one); a null image gives a surface of 0 x 0.
GraphCanvas* QtCanvasFromImage(const QImage& image);
