#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace orv::zip {

/// Compression methods of ZIP entries that this library writes or reads.
enum class Method : std::uint16_t { Stored = 0, Deflated = 8, Lzma = 14 };

/// One entry as the archive's central directory describes it.
struct EntryInfo {
    QString name;                      ///< as stored: "/"-separated, relative by convention
    std::uint16_t method = 0;          ///< see Method; others are listed but not extracted
    std::uint16_t flags = 0;           ///< general purpose bits
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    QDateTime modified;                ///< local time, two-second precision
    std::uint16_t madeBy = 0;          ///< high byte: the host system (3 = Unix)
    std::uint32_t externalAttributes = 0;
    std::uint64_t localHeaderOffset = 0;

    bool isDirectory() const { return name.endsWith(QLatin1Char('/')); }
    /// True for an entry that a Unix archiver stored as a symbolic link.
    bool isSymLink() const { return (madeBy >> 8) == 3 && ((externalAttributes >> 16) & 0170000) == 0120000; }
    bool isEncrypted() const { return (flags & 1u) != 0; }
};

/// A compressed entry body written to a file of its own, ready to be copied into an archive.
struct PackedBody {
    QString bodyPath;                  ///< the compressed bytes, exactly as they go in the entry
    std::uint16_t method = 0;
    std::uint16_t flags = 0;           ///< bit 1: the LZMA stream ends with an end marker
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    QDateTime modified;
};

}  // namespace orv::zip
