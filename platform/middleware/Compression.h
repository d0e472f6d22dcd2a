#pragma once

#include <QByteArray>

namespace orv::mw {

/// LZ4 block compression of a frame's payload: a flag byte (how the bytes travel, and whether
/// more frames of the same message follow), the original size when compressed, the bytes.
/// Small or incompressible payloads travel as they are.

/// The most bytes compressChunk writes for `size` bytes of input.
qsizetype compressedChunkBound(qsizetype size);
/// Compresses `size` bytes at `data` into `out` (room for compressedChunkBound(size) bytes);
/// `more` marks a frame that other frames of its message follow. Returns the bytes written.
qsizetype compressChunk(const char* data, qsizetype size, bool more, char* out);
/// Appends what a frame payload holds to `message`, refusing (WireFormatError) any
/// inconsistency or a message that would grow past `maxMessage` bytes. True when more
/// frames of the message follow.
bool appendDecompressedChunk(const char* framed, qsizetype size, qint64 maxMessage, QByteArray& message);

/// Decompresses a frame payload that must hold exactly `plainSize` bytes into `out`, refusing
/// (WireFormatError) any other size or an inconsistency. True when more frames follow.
bool decompressChunkTo(const char* framed, qsizetype size, char* out, qsizetype plainSize);

/// One whole message in one payload, and back (refusing a payload that says more follow).
QByteArray compressFrame(const QByteArray& plain);
QByteArray decompressFrame(const QByteArray& framed, qint64 maxSize);

}  // namespace orv::mw
