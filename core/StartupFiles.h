#pragma once

#include <QString>
#include <QStringList>

#include <vector>

/// The files the program carries in its resources and writes into its program folder at
/// start-up: the updater, the report layouts, the spreadsheet templates and the fonts.
namespace StartupFiles {

/// A resource and the file it becomes, relative to the program folder ('/' separated).
struct Entry {
    const char* resource;
    const char* target;
};

/// Name of the file that marks a developer's working folder: when it lies in the program
/// folder no layout, template or font is written and the logon starts in the unit box.
inline constexpr const char* DeveloperMarkerName = "ORVAKEZ.DEV";

/// The updater, rewritten at every start.
const Entry& Updater();
/// The 36 layouts, then the two templates, in the order they are written.
const std::vector<Entry>& LayoutsAndTemplates();
/// Regular, bold, bold italic, italic.
const std::vector<Entry>& Fonts();

/// Whether the developer marker lies in `appPath` (program folder, trailing separator).
bool HasDeveloperMarker(const QString& appPath);

/// The bytes of a carried resource; throws std::runtime_error when the program lacks it.
QByteArray ResourceBytes(const char* resource);

/// Writes the start-up files into `appPath`: the updater (deleted and rewritten), the "XLS"
/// folder; without the developer marker also "REPORTS", every layout and template (deleted
/// and rewritten) and "FONTS" with each font file that is missing. Throws
/// std::runtime_error naming the file on the first failure; the files after it are skipped.
void WriteAll(const QString& appPath);

/// The local Firebird files, relative to the program folder: the template the disc backup
/// fills and the restore reads, and the structure check's reference. Both come from one
/// DDL script the program carries.
inline constexpr const char* BackupTemplateName = "CHUAN.FDB";
inline constexpr const char* StructureReferenceName = "DATA/CHUAN2.FDB";

/// The DDL script of the local Firebird files.
QString DatabaseTemplateScript();

/// Makes each of the two Firebird files that is missing from `appPath` (an existing file is
/// left as it is). Throws std::runtime_error naming the file and the engine's text.
void EnsureDatabaseTemplates(const QString& appPath);

/// The font files of the program that exist in `appPath`, in registration order.
QStringList ExistingFontFiles(const QString& appPath);

}  // namespace StartupFiles
