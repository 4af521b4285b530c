// platform/qt/dialog_font.cpp: the fonts of dialogs from templates, and their dialog units.
//
// Implemented features:
//   - "System" and "Helv" (fontconfig alone would give DejaVu Sans for both)
//     stand for Liberation Sans faces chosen for the base units their
//     templates were laid out in; any other face is asked for by name
//   - base units as the dialog manager reckons them: the average width of
//     the 52 letters, rounded, and the character height (ascent + descent)
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <cstring>

#include "platform/qt/desktop.h"

namespace {

// The classic system font has cells of about 8 x 16 pixels at 96 dpi (base
// units 8 and 16, a dialog unit of 2 x 2 pixels). Liberation Sans at 14
// pixels has letters of 8.15 pixels on average and a height of 16.
constexpr const char* systemFace = "Liberation Sans";
constexpr int systemPixels = 14;
// "Helv" is the small dialog sans (MS Sans Serif-like, base units about 6 x
// 13 at 8 points): Liberation Sans at the template's points, 8 points being
// 11 pixels at 96 dpi (letters of 6.4 pixels, height 12).
constexpr const char* helvFace = "Liberation Sans";

int32_t PointsToPixels(int32_t points) {
    QScreen* screen = QGuiApplication::primaryScreen();
    double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return static_cast<int32_t>(points * dpi / 72.0 + 0.5);
}

bool IsFace(const char* face, const char* name) { return face && strcmp(face, name) == 0; }

}  // namespace

QFont DesktopDialogFont(const DialogTemplate* dialogTemplate) {
    const char* face = dialogTemplate->fontFace;
    int32_t points = dialogTemplate->fontPoints > 0 ? dialogTemplate->fontPoints : 8;
    QFont font;
    if (!face || !*face || IsFace(face, "System")) {
        font = QFont(QString::fromLatin1(systemFace));
        font.setPixelSize(systemPixels);
    } else if (IsFace(face, "Helv") || IsFace(face, "MS Sans Serif") || IsFace(face, "MS Shell Dlg")) {
        font = QFont(QString::fromLatin1(helvFace));
        font.setPixelSize(PointsToPixels(points));
    } else {
        font = QFont(QString::fromLatin1(face));
        font.setPixelSize(PointsToPixels(points));
    }
    return font;
}

void DesktopDialogBaseUnits(const DialogTemplate* dialogTemplate, int32_t* baseX, int32_t* baseY) {
    QFontMetrics metrics(DesktopDialogFont(dialogTemplate));
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    *baseX = (metrics.horizontalAdvance(letters) + 26) / 52;
    *baseY = metrics.height();
}
