/*
 * Looks up an opener function by key in one shared hash and runs it, so an unknown key becomes a
 * logged false return rather than an error.
 */
#include "core/OpenerRegistry.h"

#include <QDebug>

OpenerRegistry& OpenerRegistry::instance()
{
    // Built on the first call, so an opener can be added during start-up whatever the order in
    // which other static objects are set up.
    static OpenerRegistry registry;
    return registry;
}

void OpenerRegistry::add(const QString& key, Opener opener)
{
    if (m_openers.contains(key))
        qWarning("opener registry: %s registered again, the later opener stays", qPrintable(key));
    m_openers.insert(key, std::move(opener));
}

void OpenerRegistry::remove(const QString& key)
{
    m_openers.remove(key);
}

bool OpenerRegistry::open(const QString& key, const QString& caption, const OpenerArgs& args) const
{
    const auto it = m_openers.constFind(key);
    if (it == m_openers.constEnd()) {
        qInfo("opener registry: no form registered for %s", qPrintable(key));
        return false;
    }
    (*it)(caption, args);
    return true;
}
