#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

namespace orv::data {

/// The definition of one column as a query result delivers it (and as it travels on the wire).
struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;            ///< text length limit; 0 = unlimited
    bool required = false;   ///< NOT NULL in its table
    QString originTable;     ///< base table of the column, empty for computed columns
    QString originColumn;    ///< base column name
};

/// A whole result set: field definitions, then every row.
///
/// Values use one convention everywhere: null is an invalid QVariant; text is QString;
/// integer kinds qint64 (int for SmallInt/Integer/Word/ShortInt); Boolean bool; Float double;
/// decimal kinds orv::data::Currency; Date QDate; Time QTime; DateTime/TimeStamp QDateTime;
/// byte kinds and blobs QByteArray.
struct RowSet {
    QVector<FieldDef> fields;
    std::vector<QVector<QVariant>> rows;

    /// Index of the field named `name` (matched without case), or -1.
    int indexOf(const QString& name) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

}  // namespace orv::data
