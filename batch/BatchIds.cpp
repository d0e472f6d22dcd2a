/*
 * Draws a block of record identifiers from the sequence g_id with a single query instead of one
 * round trip per record.
 */
#include "batch/BatchIds.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "platform/data/Field.h"

namespace BatchIds {

QVector<qint64> take(int count)
{
    QVector<qint64> ids;
    if (count <= 0)
        return ids;
    ClientQuery q(QStringLiteral("qIds"));
    TSDMDF->Attach(q);
    // One row per identifier: a count of 3 gives three rows, each with its own nextval.
    q.setSql(QStringLiteral("SELECT nextval('g_id') AS id FROM generate_series(1, :pcount)"));
    q.params().param(QStringLiteral("pcount")).setAsInteger(count);
    q.open();
    ids.reserve(count);
    for (int row = 0; row < q.rowCount(); ++row)
        ids.append(q.valueAt(row, 0).toLongLong());
    q.close();
    return ids;
}

}  // namespace BatchIds
