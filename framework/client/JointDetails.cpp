#include "framework/client/JointDetails.h"

#include "platform/middleware/MwError.h"
#include "platform/middleware/ParamBlock.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <vector>

using orv::mw::MwError;
namespace query = orv::mw::query;

void openTogether(const QVector<ClientQuery*>& queries)
{
    if (queries.isEmpty())
        return;
    QStringList statements;
    QVariantList blocks;
    for (ClientQuery* q : queries) {
        q->close();
        statements.append(q->sql());
        blocks.append(query::encodeParamBlock(q->params()));
    }
    const auto shared = queries.first()->connection.callSharing(query::MultiQuery, {QVariant(statements), QVariant(blocks)});
    const QVariant& reply = shared.value;
    const QVariantList results = reply.toList();
    if (!orv::mw::isArray(reply) || results.size() != queries.size())
        throw MwError(orv::mw::ProtocolError, QStringLiteral("Invalid result set from the server: one result per statement expected"));
    // Every result is read before any query opens, so a bad one leaves them all closed.
    std::vector<orv::data::RowSet> rows;
    rows.reserve(size_t(results.size()));
    try {
        for (const QVariant& r : results)
            rows.push_back(orv::mw::decodeRowSet(r.toByteArray()));
    } catch (const orv::mw::WireFormatError& e) {
        throw MwError(orv::mw::ProtocolError, QStringLiteral("Invalid result set from the server: %1").arg(QString::fromUtf8(e.what())));
    }
    for (qsizetype i = 0; i < queries.size(); ++i) {
        ClientQuery* q = queries[i];
        q->loadRowSet(rows[size_t(i)]);   // a closed dataset opens over the rows it is given
        if (!q->keyFields.trimmed().isEmpty())
            q->setKeyFields(QString(q->keyFields).replace(QLatin1Char(','), QLatin1Char(';')));
    }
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

void openTogetherQuietly(const QVector<ClientQuery*>& queries)
{
    for (ClientQuery* q : queries)
        q->disableControls();
    struct Thaw {
        const QVector<ClientQuery*>& queries;
        ~Thaw()
        {
            for (ClientQuery* q : queries)
                q->enableControls();
        }
    } thaw{queries};
    openTogether(queries);
}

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
