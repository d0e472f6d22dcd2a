#pragma once

#include <QByteArray>

namespace orv::mw {

/// LZ4 block compression of a frame's payload. `compressFrame` prefixes a flag byte (and the
/// original size when compressed); small or incompressible payloads travel as they are.
QByteArray compressFrame(const QByteArray& plain);
/// The same into `out`, whose allocation is reused when large enough.
void compressFrameInto(const QByteArray& plain, QByteArray& out);
/// Reverses compressFrame; refuses a stated size above `maxSize` or any inconsistency
/// (WireFormatError).
QByteArray decompressFrame(const QByteArray& framed, qint64 maxSize);
/// The same into `out`, whose allocation is reused when large enough and not shared.
void decompressFrameInto(const QByteArray& framed, qint64 maxSize, QByteArray& out);

}  // namespace orv::mw
