#pragma once

#include "framework/client/ClientQuery.h"

#include <future>
#include <memory>

/// Opens every query of `queries` with one request (each open one is closed first): the
/// statements run in one transaction that goes to the database in one round trip. Each query
/// then opens as open() would, with its own rows. All are sent on the first one's connection.
/// Throws MwError (the server's text unchanged), or DataError for rows a query refuses; the
/// queries not yet opened then stay closed (all of them when the request failed).
void openTogether(const QVector<ClientQuery*>& queries);
/// The same, with the queries' controls told once, when all are open (or the request failed),
/// instead of on each close and open: a grid over a query set up after it opens (its columns
/// shown or hidden) is filled once, with its final columns.
void openTogetherQuietly(const QVector<ClientQuery*>& queries);

/// Holds the controls of `queries` quiet while it lives; when it ends each is told once.
class QuietControls {
public:
    explicit QuietControls(const QVector<ClientQuery*>& queries);
    ~QuietControls();
    QuietControls(const QuietControls&) = delete;
    QuietControls& operator=(const QuietControls&) = delete;

private:
    QVector<ClientQuery*> m_queries;
};

/// openTogether's request for `queries` as their statements and values stand, sent at once
/// and read on a kept thread, rows decoded there too (with a read sent after it, at open(),
/// so that the thread goes on with that read): the caller builds its form while the server
/// reads. Nothing of the queries is touched until open(), on the caller's thread.
class JointReadAhead {
public:
    /// A second joint read that depends on the first rows of this one: sent by the worker as
    /// soon as this read's reply is in, while its rows are still being decoded and opened.
    /// Each link sets `param` of query `detail` (of `queries`) to `field` of the first row of
    /// query `master` of the first read (null when it has no rows), as a master-detail link
    /// sets it once those rows open.
    struct Then {
        struct Link {
            ClientQuery* detail;
            QString param;
            ClientQuery* master;
            QString field;
        };
        QVector<ClientQuery*> queries;
        QVector<Link> links;
    };

    explicit JointReadAhead(const QVector<ClientQuery*>& queries);
    /// The same, with the read `then` sent after it (then()).
    JointReadAhead(const QVector<ClientQuery*>& queries, const Then& then);
    /// Waits for the worker; rows or an error not taken are dropped.
    ~JointReadAhead();
    JointReadAhead(const JointReadAhead&) = delete;
    JointReadAhead& operator=(const JointReadAhead&) = delete;

    /// Waits for the rows and opens the queries over them as openTogether would. Should a
    /// query's statement or values differ from what was sent, or the rows be taken already,
    /// all are read again instead. Throws as openTogether does, what the worker's request
    /// threw included; the queries then stay closed.
    void open();
    /// The same, with the queries' controls told once, as openTogetherQuietly.
    void openQuietly();
    /// The read sent after this one (null without one). Open it once this one is open, so
    /// that its queries' parameters have followed the rows it was sent for.
    JointReadAhead* then() const { return m_then.get(); }

    struct Rows;

private:
    JointReadAhead() = default;
    void start(const Then* then);

    QVector<ClientQuery*> m_queries;
    QStringList m_statements;
    /// The values sent: written by whoever sends, before the rows are handed over.
    std::shared_ptr<QVariantList> m_sent = std::make_shared<QVariantList>();
    std::future<std::shared_ptr<Rows>> m_rows;
    std::unique_ptr<JointReadAhead> m_then;
};

/// Client queries that follow the current row of one master together, as details re-queried
/// by the master would, but read again in one request (openTogether) instead of
/// one request each. On every move of the master, each query's parameter `param` takes the
/// master's `masterField` (null when the master has no row) and the queries that are open are
/// read again; closed ones only keep the value for their next open.
class JointDetails {
public:
    JointDetails(orv::data::Dataset& master, const QString& masterField, const QString& param, QVector<ClientQuery*> details);
    ~JointDetails();
    JointDetails(const JointDetails&) = delete;
    JointDetails& operator=(const JointDetails&) = delete;

    /// Opens every query (closed or not) for the master's current row, in one request, and
    /// in the same request the queries `along` as their parameters stand.
    void openAll(const QVector<ClientQuery*>& along = {});

private:
    class Link;
    void follow(const QVariant& masterValue);

    QString m_param;
    QVector<ClientQuery*> m_details;
    std::unique_ptr<Link> m_link;
};
