#include "framework/client/JointDetails.h"

#include "platform/middleware/MwError.h"
#include "platform/middleware/ParamBlock.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <vector>

using orv::mw::MwError;
namespace query = orv::mw::query;

namespace {

/// Every query's statement and its values as they stand.
void statementsOf(const QVector<ClientQuery*>& queries, QStringList& statements, QVariantList& blocks)
{
    for (ClientQuery* q : queries) {
        statements.append(q->sql());
        blocks.append(query::encodeParamBlock(q->params()));
    }
}

}  // namespace

/// The joint request's rows, one row set per statement, decoded.
struct JointReadAhead::Rows {
    std::vector<orv::data::RowSet> sets;
};

namespace {

/// Sends the statements in one request and decodes every result. Touches no dataset, so any
/// thread may call it.
std::shared_ptr<JointReadAhead::Rows> readTogether(const QueryConnection& connection, const QStringList& statements,
                                                   const QVariantList& blocks)
{
    const auto shared = connection.callSharing(query::MultiQuery, {QVariant(statements), QVariant(blocks)});
    const QVariant& reply = shared.value;
    const QVariantList results = reply.toList();
    if (!orv::mw::isArray(reply) || results.size() != statements.size())
        throw MwError(orv::mw::ProtocolError, QStringLiteral("Invalid result set from the server: one result per statement expected"));
    auto rows = std::make_shared<JointReadAhead::Rows>();
    rows->sets.reserve(size_t(results.size()));
    try {
        for (const QVariant& r : results)
            rows->sets.push_back(orv::mw::decodeRowSet(r.toByteArray()));
    } catch (const orv::mw::WireFormatError& e) {
        throw MwError(orv::mw::ProtocolError, QStringLiteral("Invalid result set from the server: %1").arg(QString::fromUtf8(e.what())));
    }
    return rows;
}

/// Opens each (closed) query over its rows. Every result was read before any query opens, so
/// a bad one leaves them all closed.
void loadTogether(const QVector<ClientQuery*>& queries, const JointReadAhead::Rows& rows)
{
    for (qsizetype i = 0; i < queries.size(); ++i) {
        ClientQuery* q = queries[i];
        q->loadRowSet(rows.sets[size_t(i)]);   // a closed dataset opens over the rows it is given
        if (!q->keyFields.trimmed().isEmpty())
            q->setKeyFields(QString(q->keyFields).replace(QLatin1Char(','), QLatin1Char(';')));
    }
}

}  // namespace

void openTogether(const QVector<ClientQuery*>& queries)
{
    if (queries.isEmpty())
        return;
    for (ClientQuery* q : queries)
        q->close();
    QStringList statements;
    QVariantList blocks;
    statementsOf(queries, statements, blocks);
    loadTogether(queries, *readTogether(queries.first()->connection, statements, blocks));
}

QuietControls::QuietControls(const QVector<ClientQuery*>& queries) : m_queries(queries)
{
    for (ClientQuery* q : m_queries)
        q->disableControls();
}

QuietControls::~QuietControls()
{
    for (ClientQuery* q : m_queries)
        q->enableControls();
}

void openTogetherQuietly(const QVector<ClientQuery*>& queries)
{
    QuietControls quiet(queries);
    openTogether(queries);
}

JointReadAhead::JointReadAhead(const QVector<ClientQuery*>& queries) : m_queries(queries)
{
    if (m_queries.isEmpty())
        return;
    statementsOf(m_queries, m_statements, m_blocks);
    m_rows = std::async(std::launch::async, readTogether, m_queries.first()->connection, m_statements, m_blocks);
}

JointReadAhead::~JointReadAhead()
{
    if (m_rows.valid())
        m_rows.wait();
}

void JointReadAhead::open()
{
    if (m_queries.isEmpty())
        return;
    for (ClientQuery* q : m_queries)
        q->close();
    QStringList statements;
    QVariantList blocks;
    statementsOf(m_queries, statements, blocks);
    // The rows read ahead (or their error) count only for the very statements and values
    // the queries hold now, and only once.
    std::shared_ptr<Rows> rows;
    if (m_rows.valid() && statements == m_statements && blocks == m_blocks) {
        rows = m_rows.get();
    } else {
        if (m_rows.valid())
            m_rows.wait();
        rows = readTogether(m_queries.first()->connection, statements, blocks);
    }
    loadTogether(m_queries, *rows);
}

void JointReadAhead::openQuietly()
{
    QuietControls quiet(m_queries);
    open();
}

/// The one detail the master knows of: it hears each move and hands it to the group.
class JointDetails::Link : public orv::data::Dataset {
public:
    explicit Link(JointDetails& group) : m_group(group) {}
    orv::data::Params* queryParams() override { return &m_params; }

protected:
    void requeryForMaster(const QStringList&, const QVariantList& masterValues) override
    {
        m_group.follow(masterValues.value(0));
    }

private:
    JointDetails& m_group;
    orv::data::Params m_params;
};

JointDetails::JointDetails(orv::data::Dataset& master, const QString& masterField, const QString& param,
                           QVector<ClientQuery*> details)
    : m_param(param), m_details(std::move(details)), m_link(std::make_unique<Link>(*this))
{
    m_link->setMaster(&master, masterField, param, orv::data::MasterLinkMode::Requery);
}

JointDetails::~JointDetails() { m_link->clearMaster(); }

void JointDetails::follow(const QVariant& masterValue)
{
    QVector<ClientQuery*> open;
    for (ClientQuery* q : m_details) {
        q->params().param(m_param).setValue(masterValue);
        if (q->isActive())
            open.append(q);
    }
    openTogetherQuietly(open);
}

void JointDetails::openAll(const QVector<ClientQuery*>& along)
{
    openTogetherQuietly(m_details + along);
}
