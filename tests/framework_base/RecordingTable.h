#pragma once

#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"

#include <QList>

/// A dataset whose store records every delta it is sent and can be told to refuse the next
/// one, so tests see whether and what a save really applied.
class RecordingTable : public orv::data::Dataset {
public:
    explicit RecordingTable(const QString& name = QStringLiteral("qdTest")) : Dataset(name)
    {
        updateTableName = QStringLiteral("DMTEST");
        addField(QStringLiteral("ID"), orv::data::FieldType::Integer);
        addField(QStringLiteral("MA_HIEU"), orv::data::FieldType::String, 10);
        addField(QStringLiteral("TEN_HIEU"), orv::data::FieldType::String, 50);
        setKeyFields(QStringLiteral("ID"));
    }

    /// Opens with `rows` rows: (i, "Mi", "Tên i").
    void openWith(int rows)
    {
        open();
        setLogChanges(false);
        for (int i = 1; i <= rows; ++i)
            appendValues({i, QStringLiteral("M%1").arg(i), QStringLiteral("Tên %1").arg(i)});
        setLogChanges(true);
        first();
    }

    QList<orv::data::Delta> applied;
    QString refuseWith;  ///< non-empty: the next delta is refused with this text

protected:
    void doApplyUpdates(const orv::data::Delta& delta) override
    {
        if (!refuseWith.isEmpty()) {
            const QString text = refuseWith;
            refuseWith.clear();
            throw orv::data::DataError(text);
        }
        applied.append(delta);
    }
};
