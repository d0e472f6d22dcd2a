#pragma once

#include "platform/zip/LzmaBody.h"
#include "platform/zip/ZipEntry.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class QIODevice;

namespace orv::zip {

/// Writes a ZIP archive (PKWARE application note) front to back into a device: each entry's
/// local header and body, then the central directory. Entries are packed before they are
/// written (packLzma), so the headers carry their sizes and CRC-32 and need no data
/// descriptor; the device needs no seeking (a QSaveFile serves, so an archive appears only
/// when complete). ZIP64 records are written for any size or offset past 4 GiB and for more
/// than 65,535 entries.
///
/// Entry names are stored as given ("/"-separated), UTF-8 with bit 11 when not ASCII.
class ZipWriter {
public:
    explicit ZipWriter(QIODevice& out) : m_out(out) {}

    /// Adds an entry whose body was packed before; copies the body's bytes in blocks.
    /// Throws ZipError.
    void addPacked(const QString& name, const PackedBody& body);
    /// Packs `source` with LZMA (through a temporary body file) and adds it as `name`.
    void addFile(const QString& name, const QString& source, int preset = DefaultLzmaPreset);
    /// Writes the central directory; nothing may be added afterwards. Throws ZipError.
    void finish();

    /// Writes the ZIP64 records even where the sizes would not need them (so that readers'
    /// ZIP64 paths can be checked with small archives).
    void setAlwaysZip64(bool on) { m_alwaysZip64 = on; }

private:
    struct Central {
        QByteArray name;
        PackedBody body;
        std::uint64_t offset = 0;
        std::uint16_t flags = 0;
    };
    void write(const QByteArray& bytes);
    bool zip64(const PackedBody& body) const;

    QIODevice& m_out;
    std::uint64_t m_offset = 0;
    QVector<Central> m_entries;
    bool m_alwaysZip64 = false;
    bool m_finished = false;
};

}  // namespace orv::zip
