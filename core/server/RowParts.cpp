#include "core/server/RowParts.h"

#include <QElapsedTimer>

#include <optional>

namespace orv::server {

qint64 sendRowsInParts(PgConnection& conn, const ClientStatement& statement, ColumnCatalog& catalog,
                       RequestTrace& trace, const QString& function, const orv::mw::ReplyParts& parts)
{
    QElapsedTimer timer;
    timer.start();
    // A cursor of the transaction: it goes with the commit or the rollback that ends it. Its
    // caller takes every row, so the plan is chosen for the whole result, not for the first
    // tenth of it that a cursor is planned for by default.
    conn.exec("SET LOCAL cursor_tuple_fraction = 1");
    conn.execParams("DECLARE orv_row_parts NO SCROLL CURSOR FOR " + statement.positionalSql(),
                    bindParams(statement.params()));
    static const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(RowPartRows) + " FROM orv_row_parts";
    qint64 total = 0;
    std::optional<ResultEncoder> encoder;
    conn.send(fetch.constData());
    for (;;) {
        const PgResult rows = conn.takeResult();
        const bool first = !encoder;
        if (first)
            encoder.emplace(conn, rows, catalog);   // asks the catalog through the connection
        const bool more = rows.rows() == RowPartRows;
        if (more)
            conn.send(fetch.constData());   // the database reads on while these rows are handed over
        if (rows.rows() > 0 || first) {
            total += rows.rows();
            QByteArray part;
            encoder->encode(rows, part);
            parts(std::move(part));
        }
        if (!more)
            break;
    }
    conn.exec("CLOSE orv_row_parts");
    trace.statement(function, statement.text(), timer.nsecsElapsed() / 1000);
    return total;
}

}  // namespace orv::server
