// app/batch/plot_files.cpp: the plots of plots/ written to the files that --plot names.
#include "app/batch/batch.h"

// Chooses a plot's format by its path's ending and writes a finished picture there, reporting any
// failure.
bool PlotFormatKnown(const QString& path) {
    return path == standardOutputName || path.endsWith(".svg", Qt::CaseInsensitive) ||
           path.endsWith(".png", Qt::CaseInsensitive);
}

PictureFormat PlotFormatOf(const QString& path) {
    return path.endsWith(".png", Qt::CaseInsensitive) ? picturePng : pictureSvg;
}

bool WritePlot(const QString& path, Picture* picture) {
    PictureBytes bytes;
    const bool drawn = PlatformEndPicture(picture, &bytes) == 1;
    const bool written =
        drawn && WriteWhole(path, QByteArray::fromRawData(bytes.bytes, static_cast<qsizetype>(bytes.length)));
    // fromRawData copies nothing, so the picture's bytes may be freed only after WriteWhole has
    // returned.
    PlatformFreePictureBytes(&bytes);
    if (!written) SayFileFailure(path, "Cannot write plot file", drawn ? nullptr : "");
    return written;
}
