/*
 * Packs one chunk of a message into a frame payload and unpacks it again. The sender sizes its
 * buffer with the bound, and compression then picks the raw or the LZ4 form by the space gained.
 * The receiver checks the plain size a payload states before writing any output. No state is kept
 * between calls, so several threads can work on different chunks at once.
 */
#include "platform/middleware/Compression.h"

#include "platform/middleware/MwError.h"

#include <lz4.h>

#include <cstdint>
#include <cstring>

namespace orv::mw {
namespace {

constexpr char Raw = 0;
constexpr char Lz4 = 1;
// Shares the flag byte with the kind: 0x81 is an LZ4 chunk that others follow, 0x01 the last one.
constexpr char MoreFollows = char(0x80);
// Below this size the flag byte costs more than compression can gain.
constexpr qsizetype MinCompressSize = 128;

// The bytes a frame payload holds once decompressed, as it says.
qint64 plainSizeOf(const char* framed, qsizetype size)
{
    if (size < 1)
        throw WireFormatError("empty frame payload");
    const char kind = char(framed[0] & ~MoreFollows);
    if (kind == Raw)
        return size - 1;
    if (kind != Lz4 || size < 5)
        throw WireFormatError("unknown frame compression");
    std::uint32_t plain = 0;
    for (int i = 0; i < 4; ++i) plain |= std::uint32_t(std::uint8_t(framed[1 + i])) << (8 * i);
    // Also keeps the size within the int that LZ4 takes.
    if (plain > std::uint32_t(LZ4_MAX_INPUT_SIZE))
        throw WireFormatError("message above the size limit");
    return plain;
}

}  // namespace

qsizetype compressedChunkBound(qsizetype size)
{
    // Covers both outcomes, since the choice is made only after compressing: 128 bytes give 5 +
    // 144 = 149, while 100 bytes always travel raw and need 101.
    if (size >= MinCompressSize && size <= LZ4_MAX_INPUT_SIZE)
        return 5 + qMax<qsizetype>(size, LZ4_compressBound(int(size)));
    return 1 + size;
}

qsizetype compressChunk(const char* data, qsizetype size, bool more, char* out)
{
    const char moreBit = more ? MoreFollows : char(0);
    if (size >= MinCompressSize && size <= LZ4_MAX_INPUT_SIZE) {
        const int bound = LZ4_compressBound(int(size));
        const int n = LZ4_compress_default(data, out + 5, int(size), bound);
        // Compression must save more than a sixteenth: 1600 bytes have to shrink below 1500.
        // Otherwise the raw copy below overwrites the attempt in `out`.
        if (n > 0 && n < size - size / 16) {
            out[0] = char(Lz4 | moreBit);
            const auto plain = std::uint32_t(size);
            for (int i = 0; i < 4; ++i) out[1 + i] = char(plain >> (8 * i));
            return 5 + n;
        }
    }
    out[0] = char(Raw | moreBit);
    std::memcpy(out + 1, data, size_t(size));
    return 1 + size;
}

bool appendDecompressedChunk(const char* framed, qsizetype size, qint64 maxMessage, QByteArray& message)
{
    const qsizetype have = message.size();
    const qint64 plain = plainSizeOf(framed, size);
    // Checked before the resize, so an excessive stated size causes no allocation.
    if (qint64(have) + plain > maxMessage)
        throw WireFormatError("message above the size limit");
    // The message has already grown if decompression then throws, so its content counts only after
    // a normal return.
    message.resize(have + qsizetype(plain));
    return decompressChunkTo(framed, size, message.data() + have, qsizetype(plain));
}

bool decompressChunkTo(const char* framed, qsizetype size, char* out, qsizetype plainSize)
{
    // For a raw payload this equality also keeps the copy below within the input: 101 framed bytes
    // yield exactly 100.
    if (plainSizeOf(framed, size) != plainSize)
        throw WireFormatError("frame size does not match its message");
    const bool more = framed[0] & MoreFollows;
    if (char(framed[0] & ~MoreFollows) == Raw) {
        std::memcpy(out, framed + 1, size_t(plainSize));
        return more;
    }
    const int n = LZ4_decompress_safe(framed + 5, out, int(size - 5), int(plainSize));
    // A negative result means malformed data; a smaller one means the block ended early and left
    // part of `out` unwritten.
    if (n < 0 || n != plainSize)
        throw WireFormatError("corrupt compressed frame");
    return more;
}

QByteArray compressFrame(const QByteArray& plain)
{
    // Allocated for the worst case, then cut to the bytes actually written.
    QByteArray out(compressedChunkBound(plain.size()), Qt::Uninitialized);
    out.resize(compressChunk(plain.constData(), plain.size(), false, out.data()));
    return out;
}

QByteArray decompressFrame(const QByteArray& framed, qint64 maxSize)
{
    QByteArray out;
    if (appendDecompressedChunk(framed.constData(), framed.size(), maxSize, out))
        throw WireFormatError("a frame of a longer message");
    return out;
}

}  // namespace orv::mw
