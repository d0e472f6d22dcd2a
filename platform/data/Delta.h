#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace orv::data {

/// One column of a delta with its provider flags.
struct DeltaField {
    QString name;
    FieldType type = FieldType::Unknown;
    bool inUpdate = true;   ///< written by INSERT / UPDATE
    bool inWhere = false;   ///< compared in the WHERE of UPDATE / DELETE
    bool inKey = false;     ///< part of the key (always compared in the WHERE)
};

/// One changed row of a delta. `values` and `originals` are indexed like Delta::fields.
struct DeltaRow {
    enum class Kind { Insert = 1, Modify = 2, Delete = 3 };
    Kind kind = Kind::Insert;
    QVector<QVariant> values;     ///< current values (Insert, Modify)
    QVector<QVariant> originals;  ///< values as read from the database (Modify, Delete)
};

/// The changes of one dataset as they are sent to the resolver: the table, the in-update
/// fields plus the key fields, and the inserted, modified and deleted rows in log order.
struct Delta {
    QString tableName;
    QVector<DeltaField> fields;
    QVector<DeltaRow> rows;

    bool isEmpty() const { return rows.isEmpty(); }
};

}  // namespace orv::data
