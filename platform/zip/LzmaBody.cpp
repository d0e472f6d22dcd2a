/*
 * Streams data through liblzma's raw LZMA1 encoder into a body file and gathers the figures a zip
 * entry needs: CRC-32 and length of the input, length of the output. begin() opens the file and
 * resets the counters, feed() passes input to code(), and finish() drains the encoder and returns
 * the figures; pack() runs these steps over a source file. They share one State, whose settings
 * the constructor fixes and whose output buffer carries compressed bytes from one call to the
 * next.
 */
#include "platform/zip/LzmaBody.h"

#include "platform/zip/ZipError.h"
#include "platform/zip/ZipFormat.h"

#include <QFile>
#include <QFileInfo>

#include <lzma.h>
#include <zlib.h>

#include <array>
#include <memory>
#include <vector>

namespace orv::zip {

using format::BlockSize;

// Must stay at one address once set up, since `filters` points at `options` in the same object;
// the packer therefore holds it by pointer.
struct LzmaPacker::State {
    lzma_options_lzma options{};
    std::array<lzma_filter, 2> filters{};
    std::array<std::uint8_t, 9> header{};   // the entry's own: SDK version, properties size, properties
    lzma_stream stream = LZMA_STREAM_INIT;
    std::vector<char> outBuf = std::vector<char>(BlockSize);
    // The body being written
    QFile out;
    uLong crc = 0;
    std::uint64_t uncompressed = 0, written = 0;
    bool open = false;

    // lzma_end also accepts a stream that was initialised but never started, as when the
    // constructor throws.
    ~State() { lzma_end(&stream); }

    void writeOut(qint64 size)
    {
        if (out.write(outBuf.data(), size) != size)
            throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(out.fileName(), out.errorString()));
        written += std::uint64_t(size);
    }
};

LzmaPacker::LzmaPacker(LzmaLevel level) : m_state(std::make_unique<State>())
{
    State& st = *m_state;
    // The sign is tested first because the cast would turn a negative preset into a large unsigned
    // one. lzma_lzma_preset returns true on failure.
    if (level.preset < 0 || lzma_lzma_preset(&st.options, std::uint32_t(level.preset)))
        throw ZipError(QStringLiteral("Mức nén LZMA %1 không hợp lệ").arg(level.preset));
    if (level.depth != 0)
        st.options.depth = level.depth;
    if (level.niceLength != 0)
        st.options.nice_len = level.niceLength;
    st.filters = {{{LZMA_FILTER_LZMA1, &st.options}, {LZMA_VLI_UNKNOWN, nullptr}}};
    st.header = {9, 20, 5, 0, 0, 0, 0, 0, 0};
    // The five property bytes go to offsets 4 to 8, after the version and size fields. They are
    // derived from the options, so depth and nice_len must be settled before this.
    if (lzma_properties_encode(st.filters.data(), st.header.data() + 4) != LZMA_OK)
        throw ZipError(QStringLiteral("Không mã hóa được thuộc tính LZMA"));
}

LzmaPacker::~LzmaPacker() = default;

void LzmaPacker::begin(const QString& bodyPath)
{
    State& st = *m_state;
    // Cleared first, so that if a step below throws, feed() and finish() refuse to go on with a
    // half-started body.
    st.open = false;
    st.out.close();
    st.out.setFileName(bodyPath);
    if (!st.out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(bodyPath, st.out.errorString()));
    if (st.out.write(reinterpret_cast<const char*>(st.header.data()), qint64(st.header.size())) != qint64(st.header.size()))
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(bodyPath, st.out.errorString()));
    // Starting the same encoder again keeps its memory: the settings do not change.
    if (lzma_raw_encoder(&st.stream, st.filters.data()) != LZMA_OK)
        throw ZipError(QStringLiteral("Không khởi tạo được bộ nén LZMA"));
    st.crc = crc32_z(0, nullptr, 0);
    st.uncompressed = 0;
    // The header is part of the entry's compressed data: a stream of 100 bytes gives a compressed
    // size of 109.
    st.written = st.header.size();
    st.stream.avail_out = st.outBuf.size();
    st.stream.next_out = reinterpret_cast<std::uint8_t*>(st.outBuf.data());
    st.open = true;
}

// Runs the encoder until it has taken the input (LZMA_RUN) or ended the stream (LZMA_FINISH),
// writing the output buffer out whenever it fills.
void LzmaPacker::code(int action)
{
    State& st = *m_state;
    lzma_stream& z = st.stream;
    for (;;) {
        const lzma_ret ret = lzma_code(&z, lzma_action(action));
        // A partly filled buffer is written only at the stream's end; otherwise it waits for the
        // next call, so small feeds cause no small writes.
        if (z.avail_out == 0 || ret == LZMA_STREAM_END) {
            st.writeOut(qint64(st.outBuf.size() - z.avail_out));
            z.avail_out = st.outBuf.size();
            z.next_out = reinterpret_cast<std::uint8_t*>(st.outBuf.data());
        }
        if (ret == LZMA_STREAM_END)
            return;
        if (ret != LZMA_OK)
            throw ZipError(QStringLiteral("Lỗi nén LZMA (%1) khi ghi tệp %2").arg(int(ret)).arg(st.out.fileName()));
        // The encoder may still hold input it has not coded yet; LZMA_FINISH brings that out.
        if (action == LZMA_RUN && z.avail_in == 0)
            return;
    }
}

void LzmaPacker::feed(const char* data, std::size_t size)
{
    State& st = *m_state;
    if (!st.open)
        throw ZipError(QStringLiteral("Chưa bắt đầu tệp nén"));
    // The checksum covers the uncompressed bytes, as zip requires, so it is taken before encoding.
    st.crc = crc32_z(st.crc, reinterpret_cast<const Bytef*>(data), size);
    st.uncompressed += size;
    st.stream.next_in = reinterpret_cast<const std::uint8_t*>(data);
    st.stream.avail_in = size;
    code(LZMA_RUN);
}

PackedBody LzmaPacker::finish(const QDateTime& modified)
{
    State& st = *m_state;
    if (!st.open)
        throw ZipError(QStringLiteral("Chưa bắt đầu tệp nén"));
    st.stream.avail_in = 0;
    code(LZMA_FINISH);
    st.open = false;
    // Flushed explicitly because close() returns no result, and a failed last write would go
    // unnoticed.
    if (!st.out.flush())
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(st.out.fileName(), st.out.errorString()));
    st.out.close();
    PackedBody body;
    body.bodyPath = st.out.fileName();
    body.method = std::uint16_t(Method::Lzma);
    body.flags = 1u << 1;  // the raw LZMA1 encoder always ends its stream with the end marker
    body.modified = modified;
    body.crc32 = std::uint32_t(st.crc);
    body.uncompressedSize = st.uncompressed;
    body.compressedSize = st.written;
    return body;
}

PackedBody LzmaPacker::pack(const QString& source, const QString& bodyPath)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(source, in.errorString()));
    begin(bodyPath);
    std::vector<char> block(BlockSize);
    for (;;) {
        const qint64 got = in.read(block.data(), qint64(block.size()));
        if (got < 0)
            throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(source, in.errorString()));
        // An empty source gets here without a feed; finish() then still writes a valid stream
        // holding just the end marker.
        if (got == 0)
            break;
        feed(block.data(), std::size_t(got));
    }
    return finish(QFileInfo(source).lastModified());
}

PackedBody packLzma(const QString& source, const QString& bodyPath, int preset)
{
    // The preset converts to an LzmaLevel with depth and niceLength 0, which keeps the preset's
    // own values.
    return LzmaPacker(preset).pack(source, bodyPath);
}

}  // namespace orv::zip
