#pragma once

#include "platform/data/FieldDataLink.h"

#include <QLabel>

namespace orv::data {

/// Label showing a field's display text on the current row.
class DbLabel : public QLabel {
    Q_OBJECT
public:
    explicit DbLabel(QWidget* parent = nullptr);

    FieldDataLink* dataLink() { return m_link; }
    void setDataSource(DataSource* source) { m_link->setDataSource(source); }
    void setFieldName(const QString& name) { m_link->setFieldName(name); }

private:
    FieldDataLink* m_link;
};

}  // namespace orv::data
