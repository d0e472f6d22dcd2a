#pragma once

// Internals shared by the Dataset implementation files; not for users of Dataset.

#include "platform/data/Dataset.h"

namespace orv::data {

struct Dataset::Record {
    Bookmark id = 0;
    QVector<QVariant> values;
    QVector<QVariant> original;  // as read; kept for Modified and Deleted rows
    RowStatus status = RowStatus::Unchanged;
    quint64 logSeq = 0;
    int storedIndex = 0;  // where a deleted row stood
};

struct Dataset::MasterLink {
    QStringList masterFields;
    QStringList detailFields;
    MasterLinkMode mode = MasterLinkMode::ByFields;
    bool known = false;  // the values below were taken
    bool hadRow = false;
    QVariantList values;
    std::vector<int> detailIndexes;  // resolved while filtering
};

/// How a row set's columns map onto the dataset's fields, worked out before anything of
/// the dataset changes.
struct Dataset::LoadPlan {
    std::vector<std::unique_ptr<Field>> created;   // columns without a field of their own yet
    std::vector<Field*> order;                     // declared fields first, then the new ones
    std::vector<Field*> columnField;               // the field of each column
    std::vector<int> target;                       // each column's place in `order`
    bool layoutChanged = false;
};

namespace detail {

inline QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

inline QString stateError(const Dataset& ds, const char* what)
{
    const QString name = ds.objectName().isEmpty() ? QStringLiteral("dataset") : ds.objectName();
    return QStringLiteral("%1: %2").arg(name, QString::fromLatin1(what));
}

}  // namespace detail


}  // namespace orv::data
