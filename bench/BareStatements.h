#pragma once

// The bare side of a bench: client statements run through libpq as the query service runs
// them (numbered, prepared once with the service's parameter types, then run with the same
// values), each row fetched whole and every byte of every value read. A prepared statement's
// plan may turn generic after a few runs, so the bare side must be prepared as well.

#include "core/server/PgTypes.h"
#include "core/server/QueryParams.h"
#include "platform/data/Params.h"

#include <QByteArray>
#include <QHash>

#include <libpq-fe.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

/// One statement with its values bound as the service binds them.
struct BareStatement {
    QByteArray text;
    orv::server::BoundParams bound;

    BareStatement(const QString& sql, const orv::data::Params& given)
    {
        const orv::data::PositionalSql positional = orv::data::sql::toPositional(sql);
        orv::server::QueryParams params(positional.names);
        for (orv::server::QueryParam& p : params.items()) {
            if (const orv::data::Param* g = given.find(p.name)) {
                p.dataType = g->dataType();
                p.value = g->value();
            }
        }
        bound = orv::server::bindParams(params);
        text = positional.text.toUtf8();
    }
};

/// A libpq connection's prepared statements, each prepared the first time it is run.
class BareSession {
public:
    explicit BareSession(PGconn* c) : m_conn(c) {}

    /// Runs `s` and reads every value of every row; returns the rows.
    int run(const BareStatement& s)
    {
        const int n = int(s.bound.values.size());
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (int k = 0; k < n; ++k) {
            values.push_back(s.bound.nulls[k] ? nullptr : s.bound.values[k].constData());
            lengths.push_back(int(s.bound.values[k].size()));
        }
        const QByteArray name = preparedName(s);
        PGresult* r = PQexecPrepared(m_conn, name.constData(), n, n ? values.data() : nullptr, n ? lengths.data() : nullptr,
                                     n ? s.bound.formats.data() : nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            const std::string error = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(error);
        }
        const int rows = PQntuples(r), fields = PQnfields(r);
        unsigned sum = 0;
        for (int row = 0; row < rows; ++row)
            for (int k = 0; k < fields; ++k) {
                const char* v = PQgetvalue(r, row, k);
                for (int i = 0, len = PQgetlength(r, row, k); i < len; ++i)
                    sum += static_cast<unsigned char>(v[i]);
            }
        m_sink = m_sink + sum;
        PQclear(r);
        return rows;
    }

private:
    QByteArray preparedName(const BareStatement& s)
    {
        QByteArray key = s.text;
        for (Oid t : s.bound.types)
            key += ' ' + QByteArray::number(t);
        if (const auto it = m_prepared.constFind(key); it != m_prepared.constEnd())
            return it.value();
        const QByteArray name = "bench_bare_" + QByteArray::number(m_prepared.size());
        const int n = int(s.bound.types.size());
        PGresult* r = PQprepare(m_conn, name.constData(), s.text.constData(), n, n ? s.bound.types.data() : nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok)
            throw std::runtime_error(error);
        m_prepared.insert(key, name);
        return name;
    }

    PGconn* m_conn;
    QHash<QByteArray, QByteArray> m_prepared;
    volatile unsigned m_sink = 0;  // keeps the reads from being optimised away
};

}  // namespace bench
