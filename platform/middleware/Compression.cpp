#include "platform/middleware/Compression.h"

#include "platform/middleware/MwError.h"

#include <lz4.h>

#include <cstdint>
#include <cstring>

namespace orv::mw {
namespace {

constexpr char Raw = 0;
constexpr char Lz4 = 1;
// Below this size the flag byte costs more than compression can gain.
constexpr qsizetype MinCompressSize = 128;

}  // namespace

void compressFrameInto(const QByteArray& plain, QByteArray& out)
{
    if (plain.size() >= MinCompressSize && plain.size() <= LZ4_MAX_INPUT_SIZE) {
        const int bound = LZ4_compressBound(int(plain.size()));
        out.resize(5 + bound);
        const int n = LZ4_compress_default(plain.constData(), out.data() + 5, int(plain.size()), bound);
        if (n > 0 && n < plain.size() - plain.size() / 16) {
            out[0] = Lz4;
            const auto size = std::uint32_t(plain.size());
            for (int i = 0; i < 4; ++i) out[1 + i] = char(size >> (8 * i));
            out.resize(5 + n);
            return;
        }
    }
    out.resize(plain.size() + 1);
    out[0] = Raw;
    std::memcpy(out.data() + 1, plain.constData(), size_t(plain.size()));
}

QByteArray compressFrame(const QByteArray& plain)
{
    QByteArray out;
    compressFrameInto(plain, out);
    return out;
}

QByteArray decompressFrame(const QByteArray& framed, qint64 maxSize)
{
    QByteArray out;
    decompressFrameInto(framed, maxSize, out);
    return out;
}

void decompressFrameInto(const QByteArray& framed, qint64 maxSize, QByteArray& out)
{
    if (framed.isEmpty())
        throw WireFormatError("empty frame payload");
    if (framed[0] == Raw) {
        out.resize(framed.size() - 1);
        std::memcpy(out.data(), framed.constData() + 1, size_t(framed.size() - 1));
        return;
    }
    if (framed[0] != Lz4 || framed.size() < 5)
        throw WireFormatError("unknown frame compression");
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= std::uint32_t(std::uint8_t(framed[1 + i])) << (8 * i);
    if (qint64(size) > maxSize || size > std::uint32_t(LZ4_MAX_INPUT_SIZE))
        throw WireFormatError("decompressed frame above the size limit");
    out.resize(qsizetype(size));
    const int n = LZ4_decompress_safe(framed.constData() + 5, out.data(), int(framed.size() - 5), int(size));
    if (n < 0 || std::uint32_t(n) != size)
        throw WireFormatError("corrupt compressed frame");
}

}  // namespace orv::mw
