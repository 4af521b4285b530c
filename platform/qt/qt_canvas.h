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

class QImage;
// The image the surface draws on, for showing it in a widget.
const QImage& QtCanvasImage(GraphCanvas* canvas);
// A surface that takes over an image (for instance a widget rendered into
// one); a null image gives a surface of 0 x 0.
GraphCanvas* QtCanvasFromImage(const QImage& image);
