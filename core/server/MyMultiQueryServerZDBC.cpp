#include "core/server/MyMultiQueryServerZDBC.h"

#include "core/server/SqlRunner.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

using orv::mw::MwError;

namespace {

const QString FunctionName = QStringLiteral("MULTI_QUERYZDBC");

}  // namespace

QVariant TZkMultiQueryServerZDBC::DoGetMultiQueryData(const QVariantList& args)
{
    if (!ConnectionPool || !Catalog || !Trace)
        throw MwError(orv::mw::Failed, QStringLiteral("Connection pool not specified."));
    if (args.isEmpty() || !orv::mw::isArray(args[0]))
        throw MwError(orv::mw::BadRequest, QStringLiteral("MULTI_QUERYZDBC expects an array of statements"));
    const QVariantList statements = args[0].toList();
    if (statements.isEmpty())
        throw MwError(orv::mw::BadRequest, QStringLiteral("MULTI_QUERYZDBC received no statements"));
    const QVariantList blocks = args.size() > 1 && orv::mw::isArray(args[1]) ? args[1].toList() : QVariantList();
    const QVariantList flags = args.size() > 2 && orv::mw::isArray(args[2]) ? args[2].toList() : QVariantList();

    QVariantList result;
    result.reserve(statements.size());
    for (qsizetype i = 0; i < statements.size(); ++i)
        result.append(QVariant());

    orv::server::PgLease conn = ConnectionPool->acquire(ConnectionWaitTimeout);
    conn.begin();
    try {
        for (qsizetype i = 0; i < statements.size(); ++i) {
            m_statement = statements[i].toString();
            m_block = i < blocks.size() ? blocks[i] : QVariant();
            const int flag = i < flags.size() ? flags[i].toInt() : 0;

            orv::server::ClientStatement statement(m_statement);
            if (m_block.isValid()) {
                if (orv::mw::isArray(m_block))
                    orv::server::ParseParamArray(statement.params(), m_block);
                else if (m_block.typeId() == QMetaType::QString && m_block.toString() != QLatin1String("*"))
                    orv::server::ParseParamString(statement.params(), m_block.toString());
            }
            const orv::server::PgResult r = statement.run(*conn, *Trace, FunctionName);
            if (flag == 0)
                result[i] = orv::mw::encodeRowSet(orv::server::toRowSet(*conn, r, *Catalog));
        }
        conn->commit();
    } catch (...) {
        conn->rollbackQuietly();
        m_statement.clear();
        m_block = QVariant();
        throw;
    }
    m_statement.clear();
    m_block = QVariant();
    return result;
}
