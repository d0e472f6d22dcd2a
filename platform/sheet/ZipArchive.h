#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace orv::sheet {

/// The entries of a zip file (a workbook is one), read whole into memory.
class ZipArchive {
public:
    /// Reads every entry of `path`; throws SheetError when it is not a readable zip.
    static ZipArchive read(const QString& path);
    /// Writes the entries in order to a new file `path`; never replaces an existing file
    /// (throws SheetError, as for any write failure).
    void writeNew(const QString& path) const;

    QStringList names() const;
    bool contains(const QString& name) const;
    QByteArray data(const QString& name) const;
    void set(const QString& name, const QByteArray& data);
    /// The entry's data is the file `path`, read only when the archive is written.
    void setFile(const QString& name, const QString& path);
    void remove(const QString& name);

private:
    struct Entry {
        QString name;
        QByteArray data;
        QString file;  ///< when set, the data is this file's
    };
    std::vector<Entry> m_entries;
};

}  // namespace orv::sheet
