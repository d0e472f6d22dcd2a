/*
 * Relays the events of one bound dataset as Qt signals. setDataset() moves the listener
 * registration from the old dataset to the new one, and datasetEvent() then receives the
 * notifications. remember() keeps the active flag, state and layout version last told, against
 * which the next event is compared to choose the signals. Field links get a direct call instead of
 * a signal when the dataset posts.
 */
#include "platform/data/DataSource.h"

#include "platform/data/FieldDataLink.h"

#include <algorithm>

namespace orv::data {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent)
{
    setDataset(dataset);
}

DataSource::~DataSource()
{
    // A dataset that died first has already cleared m_dataset through its Destroyed event.
    if (m_dataset) m_dataset->removeListener(this);
}

void DataSource::setDataset(Dataset* dataset)
{
    if (dataset == m_dataset) return;
    if (m_dataset) m_dataset->removeListener(this);
    m_dataset = dataset;
    if (m_dataset) m_dataset->addListener(this);
    // Recorded before the signals go out, so an event raised from within a slot is compared with
    // the new dataset.
    remember();
    emit datasetReplaced();
    emit activeChanged(isActive());
    emit dataChanged();
}

void DataSource::remember()
{
    m_knownActive = isActive();
    m_knownState = state();
    m_knownLayout = m_dataset ? m_dataset->layoutVersion() : -1;
}

void DataSource::addFieldLink(FieldDataLink* link)
{
    if (std::find(m_fieldLinks.begin(), m_fieldLinks.end(), link) == m_fieldLinks.end()) m_fieldLinks.push_back(link);
}

void DataSource::removeFieldLink(FieldDataLink* link)
{
    m_fieldLinks.erase(std::remove(m_fieldLinks.begin(), m_fieldLinks.end(), link), m_fieldLinks.end());
}

bool DataSource::edit()
{
    if (!m_dataset || !m_dataset->isActive()) return false;
    if (m_dataset->isEditing()) return true;
    if (!m_autoEdit || !m_dataset->canModify()) return false;
    m_dataset->edit();
    // On an empty dataset edit() starts a new row, which counts as editing too.
    return m_dataset->isEditing();
}

void DataSource::datasetEvent(Dataset& dataset, DataEvent event, Field* field)
{
    if (&dataset != m_dataset) return;
    switch (event) {
    case DataEvent::Destroyed:
        m_dataset = nullptr;
        remember();
        emit datasetReplaced();
        emit activeChanged(false);
        emit dataChanged();
        return;
    case DataEvent::UpdateRecord: {
        const auto links = m_fieldLinks;
        // Walks a copy and rechecks the live list, because updateData() may lead to links being
        // removed.
        for (FieldDataLink* l : links)
            if (std::find(m_fieldLinks.begin(), m_fieldLinks.end(), l) != m_fieldLinks.end()) l->updateData();
        emit updateRecordRequested();
        return;
    }
    case DataEvent::FieldChanged:
        emit fieldChanged(field);
        return;
    case DataEvent::RecordScrolled:
        emit recordScrolled();
        return;
    case DataEvent::RecordChanged:
        emit recordChanged();
        return;
    default:
        break;
    }
    // Active, layout, state and data changes: tell what differs from what was last told. A
    // layout change is always followed by dataChanged() in the same notification, as are
    // datasetReplaced() and the end of a dataset: a control that rebuilds on any of them (a
    // grid's model) rebuilds on dataChanged() alone, once per opening.
    const bool active = isActive();
    const DatasetState st = state();
    const int layout = dataset.layoutVersion();
    const bool activeDiffers = active != m_knownActive;
    const bool stateDiffers = st != m_knownState;
    const bool layoutDiffers = layout != m_knownLayout;
    remember();
    if (layoutDiffers) emit layoutChanged();
    if (activeDiffers) emit activeChanged(active);
    // setReadOnly() can send StateChanged without a change of state, so that event is passed on
    // regardless.
    if (stateDiffers || event == DataEvent::StateChanged) emit stateChanged(st);
    if (layoutDiffers || event == DataEvent::DataSetChanged || event == DataEvent::ActiveChanged || event == DataEvent::LayoutChanged)
        emit dataChanged();
}

}  // namespace orv::data
