// app/batch/output_stream.cpp: an output written piece by piece as it is made, never held whole.
#include <QFile>

#include "app/batch/batch.h"
#include "platform/platform.h"

namespace {

// What gathers before a write: few calls, little memory.
constexpr qsizetype osPieceBytes = qsizetype{1} << 20;

void WritePending(OutputStream* stream) {
    if (stream->written && !stream->pending.isEmpty())
        stream->written = stream->toStandardOutput
                              ? WriteStandardOutput(stream->pending)
                              : PlatformWriteReplacement(stream->file, stream->pending.constData(),
                                                         static_cast<size_t>(stream->pending.size())) == fileDone;
    stream->pending.resize(0);  // the room stays for the next piece
}

}  // namespace

void OpenOutputStream(OutputStream* stream, const QString& path) {
    *stream = OutputStream{};
    stream->toStandardOutput = path == standardOutputName;
    if (!stream->toStandardOutput)
        stream->written = PlatformBeginReplacement(QFile::encodeName(path).constData(), &stream->file) == fileDone;
}

bool PutOutput(OutputStream* stream, const QByteArray& bytes) {
    if (!stream->written) return false;
    stream->pending += bytes;
    if (stream->pending.size() >= osPieceBytes) WritePending(stream);
    return stream->written;
}

bool CloseOutputStream(OutputStream* stream) {
    WritePending(stream);
    if (stream->file) {
        const bool ended = PlatformEndReplacement(stream->file) == fileDone;
        stream->written = stream->written && ended;
        stream->file = nullptr;
    }
    stream->pending = QByteArray();
    return stream->written;
}
