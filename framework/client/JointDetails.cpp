#include "framework/client/JointDetails.h"

#include "framework/utility/KeptThreads.h"
#include "framework/client/InvalidResultSet.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/ParamBlock.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <QThreadPool>

#include <stdexcept>
#include <vector>

using orv::mw::MwError;
namespace query = orv::mw::query;

namespace {

/// Every query's statement and its values as they stand.
void statementsOf(const QVector<ClientQuery*>& queries, QStringList& statements, QVariantList& blocks);

/// Closes every query, then takes its statement and values as openTogether sends them.
void closeForReading(const QVector<ClientQuery*>& queries, QStringList& statements, QVariantList& blocks)
{
    for (ClientQuery* q : queries)
        q->close();
    statementsOf(queries, statements, blocks);
}

void statementsOf(const QVector<ClientQuery*>& queries, QStringList& statements, QVariantList& blocks)
{
    for (ClientQuery* q : queries) {
        statements.append(q->sql());
        blocks.append(query::encodeParamBlock(q->params()));
    }
}

}  // namespace

/// The rows of each statement of a joint read, decoded; or, until they are, the reply as it
/// came, its results pointing into it.
struct JointReadAhead::Rows {
    std::vector<orv::data::RowSet> sets;
    orv::mw::SimpleClient::SharedReply reply;
    QVariantList results;
};

namespace {

/// Sends the statements in one request. Touches no dataset, so any thread may call it.
QVariantList requestTogether(const QueryConnection& connection, const QStringList& statements, const QVariantList& blocks,
                             orv::mw::SimpleClient::SharedReply& shared)
{
    shared = connection.callSharing(query::MultiQuery, {QVariant(statements), QVariant(blocks)});
    const QVariant& reply = shared.value;
    QVariantList results = reply.toList();
    if (!orv::mw::isArray(reply) || results.size() != statements.size())
        throw orv::client::invalidResultSet(QStringLiteral("one result per statement expected"));
    return results;
}

std::shared_ptr<JointReadAhead::Rows> decodeTogether(const QVariantList& results)
{
    auto rows = std::make_shared<JointReadAhead::Rows>();
    rows->sets.reserve(size_t(results.size()));
    try {
        for (const QVariant& r : results)
            rows->sets.push_back(orv::mw::decodeRowSet(r.toByteArray()));
    } catch (const orv::mw::WireFormatError& e) {
        throw orv::client::invalidResultSet(QString::fromUtf8(e.what()));
    }
    return rows;
}

/// Sends the statements in one request and decodes every result; any thread may call it.
std::shared_ptr<JointReadAhead::Rows> readTogether(const QueryConnection& connection, const QStringList& statements,
                                                   const QVariantList& blocks)
{
    orv::mw::SimpleClient::SharedReply shared;
    return decodeTogether(requestTogether(connection, statements, blocks, shared));
}

/// `rows` decoded, should they still be the reply as it came.
std::shared_ptr<JointReadAhead::Rows> decoded(std::shared_ptr<JointReadAhead::Rows> rows)
{
    return rows->results.isEmpty() ? rows : decodeTogether(rows->results);
}

/// Runs `work` on a kept thread; its value, or what it threw, comes out of the future.
template <class Work>
auto onKeptThread(Work work) -> std::future<decltype(work())>
{
    auto promise = std::make_shared<std::promise<decltype(work())>>();
    auto result = promise->get_future();
    keptThreads().start([promise, work = std::move(work)] {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return result;
}

/// The value of `field` in the first row of an encoded row set; null without rows.
QVariant firstValue(const QByteArray& encoded, const QString& field)
{
    try {
        const orv::mw::RowSetBlocks blocks(encoded);
        int column = -1;
        for (int c = 0; c < blocks.fields().size() && column < 0; ++c)
            if (blocks.fields()[c].name.compare(field, Qt::CaseInsensitive) == 0)
                column = c;
        if (column < 0)
            throw orv::client::invalidResultSet(QStringLiteral("no field %1").arg(field));
        if (blocks.rowCount() == 0)
            return {};
        // The first row's values lead its first block: only the wanted one is made, since a
        // value in local time costs a zone lookup.
        const QByteArrayView bytes = blocks.blockBytes(0);
        orv::mw::ByteReader r(bytes.data(), bytes.size());
        for (int c = 0; c < column; ++c)
            orv::mw::readValueView(r);
        return orv::mw::readValue(r);
    } catch (const orv::mw::WireFormatError& e) {
        throw orv::client::invalidResultSet(QString::fromUtf8(e.what()));
    }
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
    QStringList statements;
    QVariantList blocks;
    closeForReading(queries, statements, blocks);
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
    start(nullptr);
}

JointReadAhead::JointReadAhead(const QVector<ClientQuery*>& queries, const Then& then) : m_queries(queries)
{
    start(&then);
}

void JointReadAhead::start(const Then* then)
{
    if (m_queries.isEmpty())
        return;
    QVariantList blocks;
    statementsOf(m_queries, m_statements, blocks);
    *m_sent = blocks;
    if (!then) {
        m_rows = onKeptThread([connection = m_queries.first()->connection, statements = m_statements, blocks] {
            return readTogether(connection, statements, blocks);
        });
        return;
    }
    // The second read as it stands, but for the values its links take from the first rows.
    struct Next {
        QStringList statements;
        std::vector<orv::data::Params> params;
        struct Link { qsizetype detail; QString param; qsizetype master; QString field; };
        std::vector<Link> links;
        std::promise<std::shared_ptr<Rows>> rows;
        std::shared_ptr<QVariantList> sent;
    };
    auto next = std::make_shared<Next>();
    m_then.reset(new JointReadAhead);
    m_then->m_queries = then->queries;
    for (ClientQuery* q : then->queries) {
        next->statements.append(q->sql());
        next->params.push_back(q->params());
    }
    m_then->m_statements = next->statements;
    next->sent = m_then->m_sent;
    for (const Then::Link& l : then->links) {
        next->links.push_back({then->queries.indexOf(l.detail), l.param, m_queries.indexOf(l.master), l.field});
        if (next->links.back().detail < 0 || next->links.back().master < 0)
            throw std::logic_error("a read's link names a query that neither read holds");
    }
    m_then->m_rows = next->rows.get_future();
    auto first = std::make_shared<std::promise<std::shared_ptr<Rows>>>();
    m_rows = first->get_future();
    const QueryConnection connection = m_queries.first()->connection;
    const QueryConnection nextConnection = then->queries.isEmpty() ? connection : then->queries.first()->connection;
    // One thread sends both reads: the first one's reply goes to the caller as it came, to be
    // decoded there (the caller has nothing else to do by then), and the second read goes out
    // at once, with no other thread to wake first.
    keptThreads().start([connection, nextConnection, statements = m_statements, blocks, next, first] {
        std::shared_ptr<Rows> reply;
        try {
            reply = std::make_shared<Rows>();
            reply->results = requestTogether(connection, statements, blocks, reply->reply);
        } catch (...) {
            first->set_exception(std::current_exception());
            next->rows.set_exception(std::make_exception_ptr(MwError(orv::mw::Failed, QStringLiteral("The read it depends on failed"))));
            return;
        }
        QVariantList nextBlocks;
        std::exception_ptr unlinked;
        try {
            for (const auto& l : next->links)
                next->params[size_t(l.detail)].param(l.param).setValue(firstValue(reply->results[l.master].toByteArray(), l.field));
            for (const orv::data::Params& p : next->params)
                nextBlocks.append(query::encodeParamBlock(p));
            *next->sent = nextBlocks;
        } catch (...) {
            unlinked = std::current_exception();
        }
        first->set_value(std::move(reply));
        try {
            if (unlinked)
                std::rethrow_exception(unlinked);
            next->rows.set_value(readTogether(nextConnection, next->statements, nextBlocks));
        } catch (...) {
            next->rows.set_exception(std::current_exception());
        }
    });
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
    QStringList statements;
    QVariantList blocks;
    closeForReading(m_queries, statements, blocks);
    // The rows read ahead (or their error) count only for the very statements and values
    // the queries hold now, and only once.
    std::shared_ptr<Rows> rows;
    if (m_rows.valid()) {
        m_rows.wait();   // what was sent is known once the worker is done with it
        std::future<std::shared_ptr<Rows>> ready = std::move(m_rows);
        if (statements == m_statements && *m_sent == blocks)
            rows = decoded(ready.get());
    }
    if (!rows)
        rows = readTogether(m_queries.first()->connection, statements, blocks);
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
