#pragma once

#include "platform/data/DataSource.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace orv::data {

/// Binds one control to one field of a DataSource's dataset: tells the control when to show
/// the field again, whether it may edit, and asks it to write its pending text before a post.
/// The field is looked up by name whenever needed, so the link survives reloads.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject* parent = nullptr);
    ~FieldDataLink() override;

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);

    Dataset* dataset() const { return m_source ? m_source->dataset() : nullptr; }
    /// The bound field, or nullptr (no dataset, or no field of that name).
    Field* field() const;
    /// The control may change the value: an active, modifiable dataset and a writable data field.
    bool canEdit() const;
    /// Puts the dataset into edit state when needed; true when it is editing.
    bool edit();

    /// The control's writer of its pending text (throws DataError when refused).
    std::function<void()> writer;
    /// Called by the DataSource before its dataset posts.
    void updateData() { if (writer) writer(); }

signals:
    /// Show the field again. `forced` is false when only some field of the row changed, so a
    /// control holding typed text may keep it.
    void refreshRequested(bool forced);
    /// Whether the control may edit changed (dataset state, activity, read-only).
    void editableChanged();

private:
    void attach();
    void detach();

    QPointer<DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace orv::data
