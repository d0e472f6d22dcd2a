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
    // the one before it, and consecutive inserts of the same columns go as one statement of
    // many rows, so a statement trigger of the table sees them as one set. An update or
    // delete goes alone once the run before it is written, so the first row not found is the
    // error reported. Runs and statements are bounded so their parameters stay small.
    constexpr size_t RunLength = 2000;
    constexpr int StatementRows = 1000;
    constexpr size_t StatementParams = 30000;
    std::vector<PgConnection::Statement> run;
    std::vector<qint64> expected;   // rows each statement of the run must touch
    qint64 written = 0;
    const auto sendRun = [&] {
        if (run.empty())
            return;
        QElapsedTimer timer;
        timer.start();
        const std::vector<PgResult> results = m_conn.runInTransaction(run);
        m_trace.statement(QStringLiteral("RESOLVE"), QString::fromUtf8(run.front().sql.left(400)) +
                              (run.size() > 1 ? QStringLiteral(" (%1 statements)").arg(run.size()) : QString()),
                          timer.nsecsElapsed() / 1000);
        for (size_t i = 0; i < results.size(); ++i) {
            const qint64 n = results[i].affectedRows();
            if (n == 0 || (i < expected.size() && n < expected[i]))
                throw MwError(orv::mw::Failed,
                              QStringLiteral("Record not found or changed by another user (table %1)").arg(plan.table()));
            written += n;
        }
        run.clear();
        expected.clear();
    };
    const auto push = [&](PgConnection::Statement statement, qint64 rows) {
        run.push_back(std::move(statement));
        expected.push_back(rows);
    };

    // The insert being gathered: its column list, its VALUES rows and their parameters.
    QByteArray insertNames;
    QByteArray insertValues;
    BoundParams insertParams;
    int insertRows = 0;
    const auto flushInsert = [&] {
        if (insertRows == 0)
            return;
        QByteArray sql = "INSERT INTO " + plan.quotedTable() +
                         (insertNames.isEmpty() ? QByteArray(" DEFAULT VALUES") : " (" + insertNames + ") VALUES " + insertValues);
        push({std::move(sql), std::move(insertParams)}, insertRows);
        insertParams = BoundParams();
        insertValues.clear();
        insertRows = 0;
        if (run.size() >= RunLength)
            sendRun();
    };

    for (const DeltaRow& row : delta.rows) {
        if (row.kind == DeltaRow::Kind::Insert) {
            QByteArray names;
            std::vector<int> columns;
            for (int i = 0; i < nf; ++i) {
                if (!plan.inserts(row, i))
                    continue;
                if (!names.isEmpty())
                    names += ", ";
                names += plan.quotedColumn(i);
                columns.push_back(i);
            }
            // DEFAULT VALUES takes one row a statement.
            if (insertRows > 0 && (names != insertNames || names.isEmpty() || insertRows >= StatementRows ||
                                   insertParams.values.size() + columns.size() > StatementParams))
                flushInsert();
            insertNames = names;
            QByteArray values;
            for (int i : columns) {
                bindValue(insertParams, ChangeLogPlan::value(row, i), delta.fields[i].type);
                values += (values.isEmpty() ? "$" : ", $") + QByteArray::number(insertParams.values.size());
            }
            if (!names.isEmpty())
                insertValues += (insertRows ? ", (" : "(") + values + ')';
            ++insertRows;
            continue;
        }
        flushInsert();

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

        if (row.kind == DeltaRow::Kind::Modify) {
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
        sendRun();
        push({std::move(sql), std::move(params)}, 1);
        sendRun();
    }
    flushInsert();
    sendRun();
    return written;
}

}  // namespace orv::server
