#include "core/server/DeltaResolver.h"

#include "core/server/PgTypes.h"
#include "platform/middleware/MwError.h"

#include <QElapsedTimer>

using orv::data::DeltaRow;
using orv::mw::MwError;

namespace orv::server {

qint64 DeltaResolver::apply(const ChangeLogPlan& plan)
{
    const orv::data::Delta& delta = plan.delta();
    const int nf = int(delta.fields.size());
    const QVector<int>& keys = plan.lookupFields();

    // Runs of inserts go to the server together, so a row no longer waits for the answer to
    // the one before it; an update or delete goes alone once the run before it is written,
    // so the first row not found is the error reported. A run is bounded so its parameters
    // stay small.
    constexpr size_t RunLength = 2000;
    std::vector<PgConnection::Statement> run;
    qint64 written = 0;
    const auto sendRun = [&] {
        if (run.empty())
            return;
        QElapsedTimer timer;
        timer.start();
        const std::vector<PgResult> results = m_conn.runInTransaction(run);
        m_trace.statement(QStringLiteral("RESOLVE"), QString::fromUtf8(run.front().sql) +
                              (run.size() > 1 ? QStringLiteral(" (%1 rows)").arg(run.size()) : QString()),
                          timer.nsecsElapsed() / 1000);
        for (const PgResult& r : results) {
            const qint64 n = r.affectedRows();
            if (n == 0)
                throw MwError(orv::mw::Failed,
                              QStringLiteral("Record not found or changed by another user (table %1)").arg(plan.table()));
            written += n;
        }
        run.clear();
    };
    for (const DeltaRow& row : delta.rows) {
        BoundParams params;
        QByteArray sql;
        const auto param = [&](const QVariant& v, int field) -> QByteArray {
            bindValue(params, v, delta.fields[field].type);
            return '$' + QByteArray::number(params.size());
        };
        const auto where = [&]() -> QByteArray {
            if (keys.isEmpty())
                throw MwError(orv::mw::Failed,
                              QStringLiteral("No key fields to find the rows of table %1").arg(plan.table()));
            QByteArray w = " WHERE ";
            for (qsizetype k = 0; k < keys.size(); ++k) {
                const int f = keys[k];
                if (k)
                    w += " AND ";
                const QVariant original = ChangeLogPlan::original(row, f);
                w += plan.quotedColumn(f) + (original.isValid() ? " = " + param(original, f) : QByteArray(" IS NULL"));
            }
            return w;
        };

        if (row.kind == DeltaRow::Kind::Insert) {
            QByteArray names, values;
            for (int i = 0; i < nf; ++i) {
                if (!plan.inserts(row, i))
                    continue;
                if (!names.isEmpty()) { names += ", "; values += ", "; }
                names += plan.quotedColumn(i);
                values += param(ChangeLogPlan::value(row, i), i);
            }
            sql = "INSERT INTO " + plan.quotedTable() +
                  (names.isEmpty() ? QByteArray(" DEFAULT VALUES") : " (" + names + ") VALUES (" + values + ")");
        } else if (row.kind == DeltaRow::Kind::Modify) {
            QByteArray set;
            for (int i = 0; i < nf; ++i) {
                if (!plan.updates(row, i))
                    continue;
                if (!set.isEmpty())
                    set += ", ";
                set += plan.quotedColumn(i) + " = " + param(ChangeLogPlan::value(row, i), i);
            }
            if (set.isEmpty())
                continue;   // nothing the client may write has changed
            sql = "UPDATE " + plan.quotedTable() + " SET " + set;
            sql += where();
        } else {
            sql = "DELETE FROM " + plan.quotedTable();
            sql += where();
        }

        const bool insert = row.kind == DeltaRow::Kind::Insert;
        if (!insert)
            sendRun();
        run.push_back({std::move(sql), std::move(params)});
        if (!insert || run.size() >= RunLength)
            sendRun();
    }
    sendRun();
    return written;
}

}  // namespace orv::server
