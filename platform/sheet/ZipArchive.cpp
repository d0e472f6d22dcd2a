/*
 * Loads a zip file into a list of entries and writes such a list to a new zip file through libzip.
 * An entry carries its bytes in memory or the path of a file that holds them; a path that is not
 * empty wins. Lookups walk the list by exact name, and edits replace an entry where it stands or
 * append a new one, so the order read is the order written. A file given to an entry is opened by
 * data() or during writing, so it must stay in place until then.
 */
#include "platform/sheet/ZipArchive.h"

#include "platform/sheet/SheetError.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <ctime>

namespace orv::sheet {

ZipArchive ZipArchive::read(const QString& path)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        throw SheetError(QStringLiteral("Không mở được tệp mẫu %1").arg(path));
    ZipArchive archive;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry of unknown size, or of more than 1 GiB (1u << 30), is refused before a buffer
        // is allocated for it.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > (1u << 30)) {
            zip_close(zip);
            throw SheetError(QStringLiteral("Tệp mẫu %1 hỏng").arg(path));
        }
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        const zip_int64_t got = f ? zip_fread(f, data.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        // A failed open leaves -1, which matches no size; an empty entry reads 0 bytes and passes.
        if (got != zip_int64_t(st.size)) {
            zip_close(zip);
            throw SheetError(QStringLiteral("Tệp mẫu %1 hỏng").arg(path));
        }
        archive.m_entries.push_back({QString::fromUtf8(st.name), std::move(data), {}});
    }
    zip_discard(zip);
    return archive;
}

void ZipArchive::writeNew(const QString& path) const
{
    if (QFileInfo::exists(path))
        throw SheetError(QStringLiteral("Tệp %1 đã có, không ghi đè").arg(path));
    int error = 0;
    // ZIP_EXCL also refuses a file that appeared after the check above.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip)
        throw SheetError(error == ZIP_ER_EXISTS ? QStringLiteral("Tệp %1 đã có, không ghi đè").arg(path)
                                                : QStringLiteral("Không tạo được tệp %1").arg(path));
    for (const Entry& e : m_entries) {
        zip_source_t* src = nullptr;
        if (e.file.isEmpty()) {
            // The final 0 leaves the buffer's ownership here: libzip may read it as late as
            // zip_close, so the entries must outlive that call.
            src = zip_source_buffer(zip, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        } else {
            const QFileInfo info(e.file);
            // A path that is no regular file leaves src null, which ends in the error branch
            // below.
            if (info.isFile())
                src = zip_source_file(zip, QFile::encodeName(e.file).constData(), 0, zip_int64_t(info.size()));
        }
        const zip_int64_t index = src ? zip_file_add(zip, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        // A filled workbook is opened once, straight away: the fastest deflate level serves it
        // better than the smallest file. An entry from a file is dated now, as one from memory is.
        if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0
            || (!e.file.isEmpty() && zip_file_set_mtime(zip, zip_uint64_t(index), time(nullptr), 0) < 0)) {
            // zip_file_add takes over the source only when it succeeds. From then on zip_discard
            // frees it, and freeing it here as well would free it twice.
            if (src && index < 0)
                zip_source_free(src);
            zip_discard(zip);
            throw SheetError(QStringLiteral("Không ghi được tệp %1").arg(path));
        }
    }
    // The sources are read and compressed here. A failed zip_close leaves the handle open, so its
    // message is copied out before zip_discard destroys it.
    if (zip_close(zip) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        throw SheetError(QStringLiteral("Không ghi được tệp %1: %2").arg(path, reason));
    }
}

QStringList ZipArchive::names() const
{
    QStringList out;
    for (const auto& e : m_entries)
        out << e.name;
    return out;
}

bool ZipArchive::contains(const QString& name) const
{
    for (const auto& e : m_entries)
        if (e.name == name)
            return true;
    return false;
}

QByteArray ZipArchive::data(const QString& name) const
{
    for (const auto& e : m_entries) {
        if (e.name != name)
            continue;
        if (e.file.isEmpty())
            return e.data;
        QFile f(e.file);
        if (!f.open(QIODevice::ReadOnly))
            throw SheetError(QStringLiteral("Không đọc được tệp tạm %1").arg(e.file));
        return f.readAll();
    }
    // An absent name gives the same empty array as an entry without bytes; contains() tells the
    // two apart.
    return {};
}

void ZipArchive::set(const QString& name, const QByteArray& data)
{
    for (auto& e : m_entries)
        if (e.name == name) {
            e.data = data;
            // A path left from setFile would win over the new bytes.
            e.file.clear();
            return;
        }
    m_entries.push_back({name, data, {}});
}

void ZipArchive::setFile(const QString& name, const QString& path)
{
    for (auto& e : m_entries)
        if (e.name == name) {
            e.data.clear();
            e.file = path;
            return;
        }
    m_entries.push_back({name, {}, path});
}

void ZipArchive::remove(const QString& name)
{
    std::erase_if(m_entries, [&](const auto& e) { return e.name == name; });
}

}  // namespace orv::sheet
