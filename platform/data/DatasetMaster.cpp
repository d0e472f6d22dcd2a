/*
 * Ties a detail dataset to the current row of a master. setMaster stores the paired field names
 * and registers the detail in the master's m_details; masterMoved then takes the master's values
 * and either refilters the loaded rows or re-queries through requeryForMaster. The values last
 * taken stay in m_link, where acceptsRow reads them.
 */
#include "platform/data/Dataset.h"
#include "platform/data/Dataset_p.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"
#include "platform/data/Params.h"

#include <algorithm>

namespace orv::data {

using detail::splitNames;
using detail::stateError;

// --- master-detail -----------------------------------------------------------------------

void Dataset::setMaster(Dataset* master, const QString& masterFields, const QString& detailFields,
                        MasterLinkMode mode)
{
    // The old link goes first, so a call that throws below leaves the dataset with no master.
    clearMaster();
    if (!master) return;
    const QStringList mf = splitNames(masterFields), df = splitNames(detailFields);
    if (mf.isEmpty() || mf.size() != df.size())
        throw DataError(stateError(*this, "master and detail fields must pair up"));
    if (master == this) throw DataError(stateError(*this, "a dataset cannot be its own master"));
    if (mode == MasterLinkMode::Requery && !queryParams())
        throw DataError(stateError(*this, "has no parameters to re-query by"));
    m_master = master;
    master->m_details.push_back(this);
    m_link = std::make_unique<MasterLink>();
    m_link->masterFields = mf;
    m_link->detailFields = df;
    m_link->mode = mode;
    masterMoved();
}

void Dataset::clearMaster()
{
    if (m_master) {
        auto& d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    m_master = nullptr;
    const bool hadLink = m_link != nullptr;
    m_link.reset();
    // With m_link gone, acceptsRow stops testing the master's values, so rows they hid come back;
    // the bookmark keeps the current row.
    if (hadLink && isActive()) {
        checkBrowseMode();
        rebuildView(bookmark());
        notify(DataEvent::DataSetChanged);
    }
}

void Dataset::masterMoved()
{
    if (!m_link || !m_master) return;
    const bool hasRow = m_master->isActive() && m_master->currentRow() >= 0;
    QVariantList values;
    for (const QString& n : m_link->masterFields) {
        Field* f = m_master->findField(n);
        values << (f && hasRow ? f->value() : QVariant());
    }
    // A move between master rows with equal link values, two nulls counting as equal, ends here:
    // no rebuild, no re-query, and the detail's cursor stays.
    if (m_link->known && hasRow == m_link->hadRow && values.size() == m_link->values.size()) {
        bool same = true;
        for (int i = 0; i < values.size() && same; ++i)
            same = value::isNull(values[i]) == value::isNull(m_link->values[i]) &&
                   (value::isNull(values[i]) || value::equal(values[i], m_link->values[i]));
        if (same) return;
    }
    // Recorded even while this dataset is closed, so that in ByFields mode a later rebuildView
    // finds known set and uses these values.
    m_link->known = true;
    m_link->hadRow = hasRow;
    m_link->values = values;
    if (m_link->mode == MasterLinkMode::Requery) {
        requeryForMaster(m_link->detailFields, values);
        return;
    }
    if (!isActive()) return;
    checkBrowseMode();
    rebuildView(0);
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notify(DataEvent::DataSetChanged);
    if (on.afterScroll) on.afterScroll(*this);
}

void Dataset::requeryForMaster(const QStringList& detailFields, const QVariantList& masterValues)
{
    Params* params = queryParams();
    if (!params) return;
    for (int i = 0; i < detailFields.size(); ++i) params->param(detailFields[i]).setValue(masterValues.value(i));
    // An active dataset is closed and opened to take up the new values; a closed one only has its
    // parameters set.
    if (isActive()) {
        close();
        open();
    }
}

}  // namespace orv::data
