/*
 * Copies files out of the program's Qt resources onto disk and makes the two local Firebird
 * databases. Static tables pair a resource name with a target path; WriteAll walks them, and
 * writeFile gets each file's bytes through ResourceBytes, which registers the resources first.
 * Errors leave as std::runtime_error, so a run stops at its first problem. EnsureDatabaseTemplates
 * is a separate step that WriteAll does not call.
 */
#include "core/StartupFiles.h"

#include "platform/firebird/FbError.h"
#include "platform/firebird/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

// The resources sit in a static library: register them before the first use, as the linker
// may drop their automatic initialisers.
static void ensureStartupResources()
{
    // The static initialiser runs the lambda once, even with several threads calling.
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside
    // StartupFiles.
    static const bool done = [] {
        Q_INIT_RESOURCE(core_startup);
        Q_INIT_RESOURCE(core_fonts);
        return true;
    }();
    Q_UNUSED(done);
}

namespace StartupFiles {

const Entry& Updater()
{
    static const Entry updater{"MYEXE", "UPORVAKEZ.EXE"};
    return updater;
}

const std::vector<Entry>& LayoutsAndTemplates()
{
    static const std::vector<Entry> entries{
        {"RP01", "REPORTS/B1A.FR3"},      {"RP02", "REPORTS/B3A.FR3"},
        {"RP03", "REPORTS/BBKK.FR3"},     {"RP04", "REPORTS/BCTG.FR3"},
        {"RP05", "REPORTS/DKTS01.FR3"},   {"RP06", "REPORTS/DKTS02.FR3"},
        {"RP07", "REPORTS/DKTS03.FR3"},   {"RP08", "REPORTS/HAOMON.FR3"},
        {"RP09", "REPORTS/SOTS1.FR3"},    {"RP10", "REPORTS/SOTS2.FR3"},
        {"RP11", "REPORTS/SOTS3.FR3"},    {"RP12", "REPORTS/THETS.FR3"},
        {"RP13", "REPORTS/THHAOMON.FR3"}, {"RP14", "REPORTS/THKKTS.FR3"},
        {"RP15", "REPORTS/BCTG3.FR3"},    {"RP16", "REPORTS/M2.FR3"},
        {"RP17", "REPORTS/M3.FR3"},       {"RP18", "REPORTS/M3C.FR3"},
        {"RP19", "REPORTS/M4.FR3"},       {"RP20", "REPORTS/M5.FR3"},
        {"RP21", "REPORTS/M6.FR3"},       {"RP22", "REPORTS/M7.FR3"},
        {"RP23", "REPORTS/DSTL.FR3"},     {"RP24", "REPORTS/BKTANG.FR3"},
        {"RP25", "REPORTS/BKGIAM.FR3"},   {"RP26", "REPORTS/PHIEUNHAP.FR3"},
        {"RP27", "REPORTS/DSTLCC.FR3"},   {"RP28", "BKNHAPVT.FR3"},
        {"RP29", "REPORTS/BKTANGCC.FR3"}, {"RP30", "REPORTS/THNXT.FR3"},
        {"RP31", "REPORTS/CTCCDC.FR3"},   {"RP32", "REPORTS/CCDCPB.FR3"},
        {"RP33", "REPORTS/THHMTK.FR3"},   {"RP34", "REPORTS/THPB.FR3"},
        {"RP35", "REPORTS/THHMNGUON.FR3"}, {"RP36", "REPORTS/B3ANGUON.FR3"},
        {"XLS01", "XLS/BBKK.XLS"},        {"XLS02", "XLS/BBKKCCDC.XLS"},
    };
    return entries;
}

const std::vector<Entry>& Fonts()
{
    static const std::vector<Entry> entries{
        {"FONT01", "FONTS/ZOBFONT.ttf"},
        {"FONT02", "FONTS/ZOBFONT_B.ttf"},
        {"FONT03", "FONTS/ZOBFONT_BI.ttf"},
        {"FONT04", "FONTS/ZOBFONT_I.ttf"},
    };
    return entries;
}

bool HasDeveloperMarker(const QString& appPath)
{
    return QFileInfo::exists(appPath + QLatin1String(DeveloperMarkerName));
}

QByteArray ResourceBytes(const char* resource)
{
    ensureStartupResources();
    // The name is appended to the resource prefix: "RP01" opens ":/orvakez-startup/RP01".
    QFile file(QStringLiteral(":/orvakez-startup/") + QLatin1String(resource));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Resource " + std::string(resource) + " not found");
    return file.readAll();
}

static void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

static void makeFolder(const QString& appPath, const char* name)
{
    const QString path = appPath + QLatin1String(name);
    // mkpath also succeeds when the folder already exists, so repeated starts pass through here
    // unharmed.
    if (!QDir().mkpath(path))
        fail(QStringLiteral("Cannot create folder ") + path);
}

static void writeFile(const QString& appPath, const Entry& entry)
{
    const QString path = appPath + QLatin1String(entry.target);
    // The bytes are fetched before the old file is removed, so a missing resource throws while the
    // existing file is still in place.
    const QByteArray bytes = ResourceBytes(entry.resource);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        fail(QStringLiteral("Cannot delete ") + path);
    QFile file(path);
    // Comparing the written count with the size catches a short write. The explicit flush brings
    // buffered write errors, such as a full disk, to light here, because the destructor could not
    // report them.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        fail(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
}

QString DatabaseTemplateScript()
{
    return QString::fromUtf8(ResourceBytes("FBDDL"));
}

void EnsureDatabaseTemplates(const QString& appPath)
{
    const QString backupTemplate = appPath + QLatin1String(BackupTemplateName);
    const QString reference = appPath + QLatin1String(StructureReferenceName);
    // Only engine errors are reworded with the folder; a missing script resource passes through
    // with its own text. A failure on the first file leaves the second one unattempted.
    try {
        if (!QFileInfo::exists(backupTemplate))
            orv::fb::createDatabaseFromScript(backupTemplate, DatabaseTemplateScript());
        if (!QFileInfo::exists(reference))
            orv::fb::createDatabaseFromScript(reference, DatabaseTemplateScript());
    } catch (const orv::fb::FbError& e) {
        fail(QStringLiteral("Cannot make the database templates in ") + appPath + QStringLiteral(": ") + e.message());
    }
}

void WriteAll(const QString& appPath)
{
    // The updater and the "XLS" folder come before the marker check, so a developer's folder gets
    // them too. Each folder is made before the files that go into it, as writeFile creates none.
    writeFile(appPath, Updater());
    makeFolder(appPath, "XLS");
    if (HasDeveloperMarker(appPath))
        return;
    makeFolder(appPath, "REPORTS");
    for (const Entry& entry : LayoutsAndTemplates())
        writeFile(appPath, entry);
    makeFolder(appPath, "FONTS");
    // Unlike the layouts, a font already on disk is kept, so a changed font resource does not
    // reach a folder that has the older file.
    for (const Entry& entry : Fonts())
        if (!QFileInfo::exists(appPath + QLatin1String(entry.target)))
            writeFile(appPath, entry);
}

QStringList ExistingFontFiles(const QString& appPath)
{
    QStringList files;
    for (const Entry& entry : Fonts()) {
        const QString path = appPath + QLatin1String(entry.target);
        if (QFileInfo::exists(path))
            files << path;
    }
    return files;
}

}  // namespace StartupFiles
