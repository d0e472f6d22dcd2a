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

void writeAll(QFile& out, const char* data, qint64 size)
{
    if (out.write(data, size) != size)
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(out.fileName(), out.errorString()));
}

}  // namespace

struct LzmaPacker::State {
    lzma_options_lzma options{};
    std::array<lzma_filter, 2> filters{};
    std::array<std::uint8_t, 9> header{};   // the entry's own: SDK version, properties size, properties
    lzma_stream stream = LZMA_STREAM_INIT;
    std::vector<char> inBuf = std::vector<char>(BlockSize), outBuf = std::vector<char>(BlockSize);
    ~State() { lzma_end(&stream); }
};

LzmaPacker::LzmaPacker(int preset) : m_state(std::make_unique<State>())
{
    State& st = *m_state;
    if (lzma_lzma_preset(&st.options, std::uint32_t(preset)))
        throw ZipError(QStringLiteral("Mức nén LZMA %1 không hợp lệ").arg(preset));
    st.filters = {{{LZMA_FILTER_LZMA1, &st.options}, {LZMA_VLI_UNKNOWN, nullptr}}};
    st.header = {9, 20, 5, 0, 0, 0, 0, 0, 0};
    if (lzma_properties_encode(st.filters.data(), st.header.data() + 4) != LZMA_OK)
        throw ZipError(QStringLiteral("Không mã hóa được thuộc tính LZMA"));
}

LzmaPacker::~LzmaPacker() = default;

PackedBody LzmaPacker::pack(const QString& source, const QString& bodyPath)
{
    State& st = *m_state;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(source, in.errorString()));
    QFile out(bodyPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(bodyPath, out.errorString()));
    writeAll(out, reinterpret_cast<const char*>(st.header.data()), qint64(st.header.size()));

    // Starting the same encoder again keeps its memory: the settings do not change.
    lzma_stream& z = st.stream;
    if (lzma_raw_encoder(&z, st.filters.data()) != LZMA_OK)
        throw ZipError(QStringLiteral("Không khởi tạo được bộ nén LZMA"));

    PackedBody body;
    body.bodyPath = bodyPath;
    body.method = std::uint16_t(Method::Lzma);
    body.flags = 1u << 1;  // the raw LZMA1 encoder always ends its stream with the end marker
    body.modified = QFileInfo(source).lastModified();
    std::vector<char>& inBuf = st.inBuf;
    std::vector<char>& outBuf = st.outBuf;
    uLong crc = crc32_z(0, nullptr, 0);
    std::uint64_t written = st.header.size();
    lzma_action action = LZMA_RUN;
    z.avail_in = 0;
    z.avail_out = outBuf.size();
    z.next_out = reinterpret_cast<std::uint8_t*>(outBuf.data());
    for (;;) {
        if (z.avail_in == 0 && action == LZMA_RUN) {
            const qint64 got = in.read(inBuf.data(), qint64(inBuf.size()));
            if (got < 0)
                throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(source, in.errorString()));
            if (got == 0)
                action = LZMA_FINISH;
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(inBuf.data()), std::size_t(got));
            body.uncompressedSize += std::uint64_t(got);
            z.next_in = reinterpret_cast<const std::uint8_t*>(inBuf.data());
            z.avail_in = std::size_t(got);
        }
        const lzma_ret ret = lzma_code(&z, action);
        if (z.avail_out == 0 || ret == LZMA_STREAM_END) {
            const qint64 n = qint64(outBuf.size() - z.avail_out);
            writeAll(out, outBuf.data(), n);
            written += std::uint64_t(n);
            z.avail_out = outBuf.size();
            z.next_out = reinterpret_cast<std::uint8_t*>(outBuf.data());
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

PackedBody packLzma(const QString& source, const QString& bodyPath, int preset)
{
    return LzmaPacker(preset).pack(source, bodyPath);
}

}  // namespace orv::zip
