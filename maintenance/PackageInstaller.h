#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace orv::zip {
class ZipReader;
}

/// A package whose contents may not be installed; `what()` says why.
class PackageRefused : public std::runtime_error {
public:
    explicit PackageRefused(const QString& why) : std::runtime_error(why.toStdString()), m_why(why) {}
    const QString& why() const { return m_why; }

private:
    QString m_why;
};

/// Puts the files of an update package into the program folder.
class PackageInstaller {
public:
    /// Checks every entry before anything is written: an absolute name, a drive, a ".." part,
    /// a backslash, a link, an encrypted entry or one the reader cannot unpack refuses the
    /// whole package (PackageRefused).
    static void checkEntries(const orv::zip::ZipReader& package);

    /// Unpacks `package` into a staging folder inside `programFolder`; then renames the
    /// program file `programFile` to the same name with ".OLD" (removing an ".OLD" left by an
    /// earlier update first) and moves the unpacked files into place, replacing existing
    /// ones. A failure after the rename puts the old program file back. Throws
    /// PackageRefused for a refused package and std::runtime_error for other failures. Returns
    /// the installed files' names.
    static QStringList install(const QString& package, const QString& programFolder, const QString& programFile);

    /// The name the program file is kept under during an update ("ORVAKEZ.EXE" -> "ORVAKEZ.OLD").
    static QString oldProgramFile(const QString& programFile);
};
