/*
 * Adds font files to Qt's application fonts and keeps the ids it gets back, so that only those are
 * taken out again.
 */
#include "core/ProgramFonts.h"

#include <QFontDatabase>

#include <stdexcept>

QString ProgramFonts::FamilyName()
{
    return QStringLiteral("DejaVu Sans");
}

bool ProgramFonts::IsInstalled(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

bool ProgramFonts::RegisterIfMissing(const QStringList& files, const QString& family)
{
    if (added() || IsInstalled(family))
        return false;
    for (const QString& file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) {
            // All or nothing: if the third file is refused, the first two are removed and the id
            // list is empty, so a later call can try again.
            Remove();
            throw std::runtime_error("Cannot register the font file " + file.toStdString());
        }
        m_ids << id;
    }
    return added();
}

void ProgramFonts::Remove()
{
    for (int id : std::as_const(m_ids))
        QFontDatabase::removeApplicationFont(id);
    m_ids.clear();
}
