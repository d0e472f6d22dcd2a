#include "core/server/DeltaResolver.h"

#include "core/server/PgTypes.h"
#include "platform/middleware/MwError.h"

#include <QElapsedTimer>

using orv::data::DeltaRow;
using orv::mw::MwError;

namespace orv::server {
namespace {

// Consecutive inserts of the same columns go as one statement of many rows, so a statement
// trigger of the table sees them as one set; statements are bounded so their parameters stay
// small.
constexpr int StatementRows = 1000;
constexpr size_t StatementParams = 30000;
/// Statements sent together in one round trip at most.
constexpr size_t RunLength = 2000;

/// Gathers a change log's consecutive inserts into statements of many rows; each statement
/// made goes to `take(statement, rows)`.
class InsertGatherer {
public:
    explicit InsertGatherer(const ChangeLogPlan& plan) : m_plan(plan) {}

    template <class Take>
    void add(const DeltaRow& row, Take&& take)
    {
        QByteArray names;
        std::vector<int> columns;
        for (int i = 0; i < int(m_plan.delta().fields.size()); ++i) {
            if (!m_plan.inserts(row, i))
                continue;
            if (!names.isEmpty())
                names += ", ";
            names += m_plan.quotedColumn(i);
            columns.push_back(i);
        }
        // DEFAULT VALUES takes one row a statement.
        if (m_rows > 0 && (names != m_names || names.isEmpty() || m_rows >= StatementRows ||
                           m_params.values.size() + columns.size() > StatementParams))
            flush(take);
        m_names = names;
        QByteArray values;
        for (int i : columns) {
            bindValue(m_params, ChangeLogPlan::value(row, i), m_plan.delta().fields[i].type, "column",
                      m_plan.delta().fields[i].name);
            values += (values.isEmpty() ? "$" : ", $") + QByteArray::number(m_params.values.size());
        }
        if (!names.isEmpty())
            m_values += (m_rows ? ", (" : "(") + values + ')';
        ++m_rows;
    }

    template <class Take>
    void flush(Take&& take)
    {
        if (m_rows == 0)
            return;
        QByteArray sql = "INSERT INTO " + m_plan.quotedTable() +
                         (m_names.isEmpty() ? QByteArray(" DEFAULT VALUES") : " (" + m_names + ") VALUES " + m_values);
        take(PgConnection::Statement{std::move(sql), std::move(m_params)}, qint64(m_rows));
        m_params = BoundParams();
        m_values.clear();
        m_rows = 0;
    }

private:
    const ChangeLogPlan& m_plan;
    QByteArray m_names, m_values;
    BoundParams m_params;
    int m_rows = 0;
};

}  // namespace

bool DeltaResolver::insertStatements(const ChangeLogPlan& plan, std::vector<PgConnection::Statement>& statements,
                                     std::vector<qint64>& rows)
{
    InsertGatherer inserts(plan);
    const auto take = [&](PgConnection::Statement statement, qint64 n) {
        statements.push_back(std::move(statement));
        rows.push_back(n);
    };
    for (const DeltaRow& row : plan.delta().rows) {
        if (row.kind != DeltaRow::Kind::Insert)
            return false;
        inserts.add(row, take);
    }
    inserts.flush(take);
    return true;
}

size_t DeltaResolver::maxRun() { return RunLength; }

qint64 DeltaResolver::apply(const ChangeLogPlan& plan)
{
    const orv::data::Delta& delta = plan.delta();
    const int nf = int(delta.fields.size());
    const QVector<int>& keys = plan.lookupFields();

    // Runs of inserts go to the server together, so a row no longer waits for the answer to
    // the one before it. An update or delete goes alone once the run before it is written, so
    // the first row not found is the error reported.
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

    InsertGatherer inserts(plan);
    const auto flushInsert = [&] {
        inserts.flush(push);
        if (run.size() >= RunLength)
            sendRun();
    };

    for (const DeltaRow& row : delta.rows) {
        if (row.kind == DeltaRow::Kind::Insert) {
            inserts.add(row, push);
            if (run.size() >= RunLength)
                sendRun();
            continue;
        }
        flushInsert();

        BoundParams params;
        QByteArray sql;
        const auto param = [&](const QVariant& v, int field) -> QByteArray {
            bindValue(params, v, delta.fields[field].type, "column", delta.fields[field].name);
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
