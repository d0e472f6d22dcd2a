/*
 * Keeps one process-wide hash of form entries by class name, filled by registration and read by
 * lookup.
 */
#include "reports/ReportFormRegistry.h"

ReportFormRegistry& ReportFormRegistry::instance()
{
    static ReportFormRegistry registry;
    return registry;
}

// Adding a name again replaces its earlier entry.
void ReportFormRegistry::add(const QString& formClass, Entry entry) { m_entries.insert(formClass, std::move(entry)); }

void ReportFormRegistry::remove(const QString& formClass) { m_entries.remove(formClass); }

const ReportFormRegistry::Entry* ReportFormRegistry::find(const QString& formClass) const
{
    // The returned pointer aims into the hash, so use it before the next add or remove.
    auto it = m_entries.constFind(formClass);
    return it == m_entries.constEnd() ? nullptr : &it.value();
}
