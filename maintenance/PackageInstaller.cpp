/*
 * Installs an update package in two phases: everything is unpacked into a staging folder first,
 * and only then are files in the program folder touched. install() has checkEntries() approve all
 * names before the first extraction, then moves the old program file aside and renames the staged
 * files into place. A bad or damaged package therefore fails while the installed program is still
 * intact.
 */
#include "maintenance/PackageInstaller.h"

#include "platform/zip/ZipError.h"
#include "platform/zip/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using orv::zip::EntryInfo;
using orv::zip::Method;
using orv::zip::ZipReader;

namespace {

// Returns the reason an entry is refused, or an empty text when it may be unpacked. The name tests
// come first because the name is later joined to a folder path.
QString refusedName(const EntryInfo& e)
{
    const QString& n = e.name;
    if (n.isEmpty())
        return QStringLiteral("một mục không có tên");
    if (n.startsWith(QLatin1Char('/')))
        return QStringLiteral("đường dẫn tuyệt đối");
    if (n.contains(QLatin1Char('\\')))
        return QStringLiteral("dấu \\ trong tên");
    // A colon in second place marks a drive, so both "C:/x" and "C:x" are refused.
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':'))
        return QStringLiteral("tên ổ đĩa");
    // Whole parts are compared: "a/../b" is refused, while "a..b" passes.
    for (const QString& part : n.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return QStringLiteral("thành phần \"..\"");
    if (e.isSymLink())
        return QStringLiteral("liên kết");
    if (e.isEncrypted())
        return QStringLiteral("mục được mã hóa");
    if (e.method != quint16(Method::Stored) && e.method != quint16(Method::Deflated) && e.method != quint16(Method::Lzma))
        return QStringLiteral("phương thức nén %1").arg(e.method);
    return {};
}

/// The Unix mode a package stored for a file (so that programs stay executable).
void applyMode(const EntryInfo& e, const QString& path)
{
    // The high byte of `madeBy` names the system that wrote the entry, and 3 is Unix in the ZIP
    // format. For other systems the upper attribute bits are not read as a mode.
    if ((e.madeBy >> 8) != 3)
        return;
    // The mode sits in the upper 16 bits: 0x81ED0000 gives 0100755, and the mask keeps 0755,
    // dropping the file type and the set-id bits.
    const unsigned mode = (e.externalAttributes >> 16) & 0777u;
    // No stored permissions: the file keeps those it was created with, rather than becoming
    // inaccessible.
    if (mode == 0)
        return;
    QFileDevice::Permissions p;
    const std::pair<unsigned, QFileDevice::Permission> bits[] = {
        {0400, QFileDevice::ReadOwner}, {0200, QFileDevice::WriteOwner}, {0100, QFileDevice::ExeOwner},
        {0040, QFileDevice::ReadGroup}, {0020, QFileDevice::WriteGroup}, {0010, QFileDevice::ExeGroup},
        {0004, QFileDevice::ReadOther}, {0002, QFileDevice::WriteOther}, {0001, QFileDevice::ExeOther}};
    for (const auto& [bit, perm] : bits)
        if (mode & bit)
            p |= perm;
    // Qt has separate flags for the owner and the current user, so the owner's rights are mirrored
    // to the user flags.
    if (p & QFileDevice::ReadOwner)
        p |= QFileDevice::ReadUser;
    if (p & QFileDevice::WriteOwner)
        p |= QFileDevice::WriteUser;
    if (p & QFileDevice::ExeOwner)
        p |= QFileDevice::ExeUser;
    QFile::setPermissions(path, p);
}

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

}  // namespace

void PackageInstaller::checkEntries(const ZipReader& package)
{
    for (const EntryInfo& e : package.entries())
        if (const QString why = refusedName(e); !why.isEmpty())
            throw PackageRefused(QStringLiteral("Gói cập nhật có mục \"%1\" không được phép (%2)").arg(e.name, why));
}

QString PackageInstaller::oldProgramFile(const QString& programFile)
{
    const QFileInfo fi(programFile);
    // Only the last suffix is replaced: "a.b.exe" becomes "a.b.OLD".
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".OLD"));
}

QStringList PackageInstaller::install(const QString& package, const QString& programFolder, const QString& programFile)
{
    QStringList files;
    // Staging inside the program folder normally keeps both on one file system, so the later moves
    // are plain renames. The folder is removed when `stage` goes out of scope, also on an
    // exception.
    QTemporaryDir stage(QDir(programFolder).filePath(QStringLiteral(".update-XXXXXX")));
    if (!stage.isValid())
        fail(QStringLiteral("Không tạo được thư mục tạm trong %1: %2").arg(programFolder, stage.errorString()));
    try {
        ZipReader zip(package);
        checkEntries(zip);
        for (int i = 0; i < zip.entries().size(); ++i) {
            const EntryInfo& e = zip.entries()[i];
            const QString target = stage.filePath(e.name);
            // Folder entries are not added to `files`; the folders needed in the program folder
            // are made from the file names further down.
            if (e.isDirectory()) {
                QDir().mkpath(target);
                continue;
            }
            QDir().mkpath(QFileInfo(target).path());
            zip.extractToFile(i, target);
            applyMode(e, target);
            files << e.name;
        }
    } catch (const orv::zip::ZipError& e) {
        // Reader errors become std::runtime_error here, while PackageRefused is not a ZipError and
        // passes through unchanged.
        fail(e.message());
    }

    const QString old = oldProgramFile(programFile);
    // QFile::rename does not overwrite, so an ".OLD" from an earlier run has to go before the
    // program file can take that name.
    if (QFile::exists(old) && !QFile::remove(old))
        fail(QStringLiteral("Không xóa được tệp %1").arg(old));
    // Remembered because the rollback below may only restore a program file that was really moved
    // aside.
    const bool hadProgram = QFile::exists(programFile);
    if (hadProgram && !QFile::rename(programFile, old))
        fail(QStringLiteral("Không đổi tên được tệp %1 thành %2").arg(programFile, old));
    const QDir folder(programFolder);
    for (const QString& name : files) {
        const QString target = folder.filePath(name);
        QDir().mkpath(QFileInfo(target).path());
        // The existing target is removed first, again because rename refuses an occupied name.
        if ((QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(stage.filePath(name), target)) {
            if (hadProgram) {
                // The new program file may already be in place, and it would block the old one's
                // return to its name.
                QFile::remove(programFile);
                QFile::rename(old, programFile);
            }
            fail(QStringLiteral("Không chép được tệp %1").arg(target));
        }
    }
    return files;
}
