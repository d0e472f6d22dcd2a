#include "platform/zip/LzmaBody.h"

#include "platform/zip/ZipError.h"

#include <QFile>
#include <QFileInfo>

#include <lzma.h>
#include <zlib.h>

#include <array>
#include <memory>
#include <vector>

namespace orv::zip {

namespace {

constexpr qsizetype BlockSize = 1 << 20;

struct LzmaStream {
    lzma_stream s = LZMA_STREAM_INIT;
    ~LzmaStream() { lzma_end(&s); }
};

void writeAll(QFile& out, const char* data, qint64 size)
{
    if (out.write(data, size) != size)
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(out.fileName(), out.errorString()));
}

}  // namespace

PackedBody packLzma(const QString& source, const QString& bodyPath, int preset)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(source, in.errorString()));
    QFile out(bodyPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(bodyPath, out.errorString()));

    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, std::uint32_t(preset)))
        throw ZipError(QStringLiteral("Mức nén LZMA %1 không hợp lệ").arg(preset));
    // No point in a dictionary larger than the file itself (less memory per packing thread).
    const qint64 size = in.size();
    constexpr std::uint32_t MinDict = 1u << 16;
    if (size < qint64(options.dict_size))
        options.dict_size = std::max(MinDict, std::uint32_t(size));
    std::array<lzma_filter, 2> filters{{{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}}};

    // The entry's own header: LZMA SDK version, size of the properties, the properties.
    std::array<std::uint8_t, 9> header{9, 20, 5, 0, 0, 0, 0, 0, 0};
    if (lzma_properties_encode(filters.data(), header.data() + 4) != LZMA_OK)
        throw ZipError(QStringLiteral("Không mã hóa được thuộc tính LZMA"));
    writeAll(out, reinterpret_cast<const char*>(header.data()), qint64(header.size()));

    LzmaStream z;
    if (lzma_raw_encoder(&z.s, filters.data()) != LZMA_OK)
        throw ZipError(QStringLiteral("Không khởi tạo được bộ nén LZMA"));

    PackedBody body;
    body.bodyPath = bodyPath;
    body.method = std::uint16_t(Method::Lzma);
    body.flags = 1u << 1;  // the raw LZMA1 encoder always ends its stream with the end marker
    body.modified = QFileInfo(source).lastModified();
    std::vector<char> inBuf(BlockSize), outBuf(BlockSize);
    uLong crc = crc32_z(0, nullptr, 0);
    std::uint64_t written = header.size();
    lzma_action action = LZMA_RUN;
    z.s.avail_out = outBuf.size();
    z.s.next_out = reinterpret_cast<std::uint8_t*>(outBuf.data());
    for (;;) {
        if (z.s.avail_in == 0 && action == LZMA_RUN) {
            const qint64 got = in.read(inBuf.data(), qint64(inBuf.size()));
            if (got < 0)
                throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(source, in.errorString()));
            if (got == 0)
                action = LZMA_FINISH;
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(inBuf.data()), std::size_t(got));
            body.uncompressedSize += std::uint64_t(got);
            z.s.next_in = reinterpret_cast<const std::uint8_t*>(inBuf.data());
            z.s.avail_in = std::size_t(got);
        }
        const lzma_ret ret = lzma_code(&z.s, action);
        if (z.s.avail_out == 0 || ret == LZMA_STREAM_END) {
            const qint64 n = qint64(outBuf.size() - z.s.avail_out);
            writeAll(out, outBuf.data(), n);
            written += std::uint64_t(n);
            z.s.avail_out = outBuf.size();
            z.s.next_out = reinterpret_cast<std::uint8_t*>(outBuf.data());
        }
        if (ret == LZMA_STREAM_END)
            break;
        if (ret != LZMA_OK)
            throw ZipError(QStringLiteral("Lỗi nén LZMA (%1) khi nén tệp %2").arg(int(ret)).arg(source));
    }
    if (!out.flush())
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(bodyPath, out.errorString()));
    body.crc32 = std::uint32_t(crc);
    body.compressedSize = written;
    return body;
}

}  // namespace orv::zip
