/*
 * Turns typed text into a delayed search: textChanged() stores the text and restarts the timer,
 * and runSearch() then filters the catalog or moves its cursor. The filter predicate reads the
 * current text through this object, so it has to be taken off the catalog before the object goes.
 * m_owns records whether the catalog's own filter is being held in m_own.
 */
#include "framework/lookup/LookupSearch.h"

#include <QLocale>

using orv::data::Dataset;
using orv::data::LocateOptions;
using orv::data::RecordView;

namespace {
constexpr int kSearchDelayMs = 100;
}

LookupSearch::LookupSearch(QObject* parent) : QObject(parent)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSearchDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &LookupSearch::runSearch);
}

LookupSearch::~LookupSearch()
{
    giveBackFilter();
}

void LookupSearch::setCatalog(Dataset* catalog)
{
    if (catalog == m_catalog) return;
    // The saved filter belongs to the old catalog, so it goes back before the pointer changes.
    giveBackFilter();
    m_catalog = catalog;
}

void LookupSearch::setFindStyle(TZkFindStyle style)
{
    m_style = style;
    // The forced mode stays after a return to filter style, until setFindMode() is called again.
    if (style == TZkFindStyle::fsNavigate) m_mode = TZkFindMode::fmFirstPos;
}

void LookupSearch::setFindMode(TZkFindMode mode)
{
    m_mode = m_style == TZkFindStyle::fsNavigate ? TZkFindMode::fmFirstPos : mode;
}

void LookupSearch::textChanged(const QString& text)
{
    m_text = text;
    m_upperText = QLocale().toUpper(text);
    m_timer.stop();
    m_timer.start();
}

void LookupSearch::takeFilter()
{
    // Saving twice would store acceptsRow() as the catalog's own predicate, and it would then call
    // itself without end.
    if (m_owns || !m_catalog) return;
    m_own = m_catalog->saveFilter();
    m_owns = true;
    m_catalog->setFilter([this](const RecordView& row) { return acceptsRow(row); });
}

void LookupSearch::giveBackFilter()
{
    if (!m_owns) return;
    m_owns = false;
    if (m_catalog) m_catalog->restoreFilter(m_own);
    m_own = {};
}

void LookupSearch::runSearch()
{
    m_timer.stop();
    ++m_searches;
    if (m_catalog && m_catalog->isActive()) {
        const bool filterStyle = m_style == TZkFindStyle::fsFilter;
        // Without a probe the search box counts as focused.
        const bool focused = !m_hasFocus || m_hasFocus();
        if (!m_text.isEmpty()) {
            if (filterStyle) {
                // The catalog's own filter is remembered before anything touches it, so it
                // can always be given back.
                takeFilter();
                // The predicate stays the same while the text it reads has changed, so filtering
                // is switched off and on again. Without the focus it stays off.
                m_catalog->setFiltered(false);
                if (focused) m_catalog->setFiltered(true);
            } else if (focused && m_catalog->findField(m_searchField)) {
                LocateOptions o;
                o.caseInsensitive = true;
                o.partialKey = true;
                m_catalog->locate(m_searchField, m_text, o);
            }
        } else if (filterStyle) {
            giveBackFilter();
        }
    }
    m_timer.setInterval(kSearchDelayMs);
    emit searched(m_text);
}

bool LookupSearch::matches(const QString& value) const
{
    const QString upper = QLocale().toUpper(value);
    // For the text "p0", fmAnyPos accepts both "P01" and "xp01", while fmFirstPos accepts just
    // "P01".
    return m_mode == TZkFindMode::fmAnyPos ? upper.contains(m_upperText) : upper.startsWith(m_upperText);
}

bool LookupSearch::acceptsRow(const RecordView& row) const
{
    if (m_own.filtered && m_own.predicate && !m_own.predicate(row)) return false;
    if (m_upperText.isEmpty()) return true;
    const Dataset& ds = row.dataset();
    if (m_allFields) {
        for (const QString& name : m_columns) {
            const orv::data::Field* f = ds.findField(name);
            if (f && matches(row.displayText(f->index()))) return true;
        }
        // Unknown column names are skipped, so with no usable column a non-empty text rejects the
        // row.
        return false;
    }
    const orv::data::Field* f = ds.findField(m_searchField);
    return f && matches(row.displayText(f->index()));
}
