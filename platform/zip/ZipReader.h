#pragma once

#include "platform/zip/ZipEntry.h"

#include <QFile>
#include <QString>
#include <QVector>

class QIODevice;

namespace orv::zip {

/// Reads a ZIP archive: its central directory on opening, then any entry on demand,
/// decompressed in blocks (stored, deflate, and LZMA with or without its end marker) and
/// checked against its size and CRC-32. ZIP64 archives are read as well. Encrypted entries
/// and other methods are listed but refused on extraction.
class ZipReader {
public:
    /// Opens `path` and reads its directory; throws ZipError when the file cannot be read or
    /// is not an intact ZIP archive.
    explicit ZipReader(const QString& path);

    const QVector<EntryInfo>& entries() const { return m_entries; }
    /// Index of the entry named exactly `name`, or -1.
    int indexOf(const QString& name) const;

    /// Writes entry `index`, decompressed, into `out`. Throws ZipError when the entry is
    /// damaged, its check value or size does not match, or its method is not supported; what
    /// was written to `out` before is then incomplete.
    void extract(int index, QIODevice& out);
    /// Extracts entry `index` into the file `path`, which appears only when complete.
    void extractToFile(int index, const QString& path);
    /// The entry decompressed into memory (for small entries).
    QByteArray read(int index);

private:
    void readDirectory();
    QString damaged() const;

    QFile m_file;
    qint64 m_size = 0;
    QVector<EntryInfo> m_entries;
};

}  // namespace orv::zip
