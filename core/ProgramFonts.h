#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The program's font family, registered with the application for this run when the system
/// does not have it, and removed again at exit.
class ProgramFonts {
public:
    ProgramFonts() = default;
    /// Removes the fonts this object registered.
    ~ProgramFonts() { Remove(); }
    ProgramFonts(const ProgramFonts&) = delete;
    ProgramFonts& operator=(const ProgramFonts&) = delete;

    /// Face name of the carried font files.
    static QString FamilyName();

    /// Whether `family` is among the installed font families.
    static bool IsInstalled(const QString& family);

    /// Registers each of `files` (regular, bold, bold italic, italic) unless `family` is
    /// installed already; returns whether this call registered them (`FFontsAdded`). A file
    /// the font database refuses throws std::runtime_error naming it, after removing the
    /// ones registered before it.
    bool RegisterIfMissing(const QStringList& files, const QString& family = FamilyName());

    /// Removes what RegisterIfMissing registered; nothing when it registered nothing.
    void Remove();

    bool added() const { return !m_ids.isEmpty(); }

private:
    QList<int> m_ids;
};
