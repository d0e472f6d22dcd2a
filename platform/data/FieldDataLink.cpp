/*
 * Keeps a control in step with one field of a DataSource by turning the source's signals into two
 * of its own, one for refreshing and one for editability. attach() registers the link and opens
 * the connections, detach() undoes both, and setDataSource() runs one on the old source and the
 * other on the new. The Field itself is not stored; field() looks it up on each call.
 */
#include "platform/data/FieldDataLink.h"

namespace orv::data {

FieldDataLink::FieldDataLink(QObject* parent) : QObject(parent) {}

FieldDataLink::~FieldDataLink() { detach(); }

void FieldDataLink::setDataSource(DataSource* source)
{
    if (source == m_source) return;
    // detach() works on m_source, so it must run before the pointer is replaced, or the old source
    // would keep this link registered.
    detach();
    m_source = source;
    attach();
    emit editableChanged();
    emit refreshRequested(true);
}

void FieldDataLink::setFieldName(const QString& name)
{
    m_fieldName = name;
    emit editableChanged();
    emit refreshRequested(true);
}

void FieldDataLink::attach()
{
    if (!m_source) return;
    m_source->addFieldLink(this);
    auto forced = [this] { emit refreshRequested(true); };
    m_connections << connect(m_source, &DataSource::dataChanged, this, forced)
                  << connect(m_source, &DataSource::recordScrolled, this, forced)
                  << connect(m_source, &DataSource::recordChanged, this, forced)
                  << connect(m_source, &DataSource::layoutChanged, this, forced)
                  << connect(m_source, &DataSource::datasetReplaced, this, [this] {
                         emit editableChanged();
                         emit refreshRequested(true);
                     })
                  << connect(m_source, &DataSource::fieldChanged, this, [this](Field*) { emit refreshRequested(false); })
                  << connect(m_source, &DataSource::activeChanged, this, [this] { emit editableChanged(); })
                  << connect(m_source, &DataSource::stateChanged, this, [this] { emit editableChanged(); })
                  << connect(m_source, &QObject::destroyed, this, [this] {
                         // QPointer is already null when destroyed is emitted, so receivers of the
                         // two signals below see no dataset and field() gives nullptr.
                         m_connections.clear();
                         emit editableChanged();
                         emit refreshRequested(true);
                     });
}

void FieldDataLink::detach()
{
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    if (m_source) m_source->removeFieldLink(this);
}

Field* FieldDataLink::field() const
{
    Dataset* ds = dataset();
    return ds && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

bool FieldDataLink::canEdit() const
{
    const Field* f = field();
    // A field is found only through a dataset, so once f is set dataset() is not null; the test of
    // f must stay first.
    return f && f->kind() == FieldKind::Data && !f->readOnly && dataset()->canModify();
}

bool FieldDataLink::edit()
{
    if (!canEdit()) return false;
    return m_source->edit();
}

}  // namespace orv::data
