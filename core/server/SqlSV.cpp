/*
 * Serves the query service: each call is matched by function name, run by a handler, and its
 * database errors are turned into middleware errors. The user is taken from the session, and
 * client work runs on a connection lent for that user, while the logon check uses the owner pool.
 * The cancel signal and the decoding bounds are kept in members for the length of one call, so one
 * object must not run two calls at once. Handlers check their arguments before they borrow a
 * connection, so a malformed request occupies none.
 */
#include "core/server/SqlSV.h"

#include "core/server/ClientNames.h"
#include "core/server/LogonCheck.h"
#include "core/server/PublishedProcedures.h"
#include "core/server/ResolveRequest.h"
#include "core/server/RowParts.h"
#include "core/server/SqlRunner.h"
#include "core/server/UserAdminService.h"

#include "platform/middleware/MwError.h"
#include "platform/middleware/ParamBlock.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/Server.h"
#include "platform/middleware/WireValue.h"

#include <QElapsedTimer>
#include <QScopeGuard>


using orv::mw::MwError;
namespace query = orv::mw::query;

namespace {

// Only a real string passes: a number or a byte array is refused rather than converted. An empty
// string is accepted, so callers that mind must check for it themselves.
QString argText(const QVariantList& args, int i, const char* what)
{
    if (i >= args.size() || args[i].typeId() != QMetaType::QString)
        throw MwError(orv::mw::BadRequest, QStringLiteral("Missing %1").arg(QLatin1String(what)));
    return args[i].toString();
}

}  // namespace

TZobSqlSv::TZobSqlSv(orv::server::ServerContext& context) : m_context(context)
{
    // The pool and wait time are copied from the context now, so the context must be filled before
    // a service is made; the pointers also need it to outlive this object.
    mqServer.SessionName = QStringLiteral("ZOB");
    mqServer.ConnectionPool = context.appPool;
    mqServer.ConnectionWaitTimeout = context.waitMs;
    mqServer.Context = &context;
    mqServer.Catalog = &context.catalog;
    mqServer.Trace = &context.trace;
}

bool TZobSqlSv::requiresSession(const QString& function) const
{
    // Logon is the one function let through without a session, since it is the one that opens it.
    return function.compare(query::Logon, Qt::CaseInsensitive) != 0;
}

QVariant TZobSqlSv::call(orv::mw::CallContext& context, const QString& function, const QVariantList& args)
{
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    // The guard also runs when a handler throws; `ok` is still false then, because it is set only
    // after the dispatch. A logon put off by the throttle returns normally and so is traced as ok.
    const auto traceEnd = qScopeGuard([&] { m_context.trace.request(function, timer.nsecsElapsed() / 1000, ok); });
    QVariant value;
    const orv::server::SessionUser who = orv::server::SessionUser::fromSession(context.session);
    // resolve, open, execute and storedProc read these instead of taking them as arguments, so
    // they must be set before the dispatch.
    m_cancel = context.cancel;
    m_maxElements = context.maxElements;
    m_elements = context.elements;
    // Both pointers come from this call's context, so they are dropped on every way out and cannot
    // be used by a later call.
    const auto callEnd = qScopeGuard([this] {
        m_cancel = nullptr;
        m_elements = nullptr;
    });
    try {
        // This name is matched in any letter case, the ones below only in their exact spelling.
        if (function.compare(query::MultiQuery, Qt::CaseInsensitive) == 0)
            value = mqServer.DoGetMultiQueryData(args, who, context.cancel);
        else if (function == query::Logon)
            value = logon(context, args);
        else if (function == query::Logoff)
            context.sessions.close(context.sessionToken);
        else if (function == query::Open)
            value = open(who, args, context.parts);
        else if (function == query::Execute)
            value = execute(who, args);
        else if (function == query::Resolve)
            value = resolve(who, args);
        else if (function == query::StoredProc)
            value = storedProc(who, args);
        else if (orv::server::UserAdminService::handles(function))
            value = orv::server::UserAdminService(m_context).call(context.session, function, args);
        else
            throw MwError(orv::mw::UnknownFunction, QStringLiteral("Unknown function %1 of service %2")
                                                       .arg(function, query::ServiceName));
    } catch (const orv::server::DbError& e) {
        // The keys are added only when the error carries a value, so a client can test for their
        // presence. The COPY refusal of ClientStatement, for one, passes through here with its
        // SQLSTATE. An MwError thrown by a handler is not caught and keeps its own code.
        QVariantMap detail;
        if (!e.sqlState().isEmpty())
            detail.insert(QStringLiteral("sqlstate"), QString::fromLatin1(e.sqlState()));
        if (!e.constraintName().isEmpty())
            detail.insert(QStringLiteral("constraint"), QString::fromUtf8(e.constraintName()));
        throw MwError(orv::mw::Failed, QString::fromUtf8(e.what()), detail);
    }
    ok = true;
    return value;
}

QVariant TZobSqlSv::logon(orv::mw::CallContext& context, const QVariantList& args)
{
    const QString unit = argText(args, 0, "unit code");
    const QString user = argText(args, 1, "user name");
    const QString password = argText(args, 2, "password");
    // A name the database would read differently (cut at a NUL) is no unit or user of it.
    using orv::server::ClientNames;
    if (!ClientNames::acceptable(unit, ClientNames::MaxUnitCode))
        throw MwError(orv::mw::LogonUnknownOrganisation,
                      QStringLiteral("Đơn vị ") + ClientNames::shown(unit, ClientNames::MaxUnitCode) + QStringLiteral(" không có"));
    if (!ClientNames::acceptable(user, ClientNames::MaxUserName))
        throw MwError(orv::mw::LogonUnknownUser,
                      QStringLiteral("Người sử  dụng ") + ClientNames::shown(user, ClientNames::MaxUserName) + QStringLiteral(" không có"));
    orv::server::LogonCheck check(*m_context.ownerPool, m_context.catalog);
    orv::server::LogonCheck::Result r;
    // Repeated failures slow down the guessing, by the account tried and by the address; no
    // more attempts at one account are checked at once than it has failures left free.
    const QString account = unit + QLatin1Char('\n') + user;
    // The turn is tied to the unit and user name together, so the same user name in two units is
    // counted separately. It is told the outcome further down.
    orv::mw::LogonThrottle::Turn turn;
    // The wait is the server's, not a worker's: a held-back logon ties up no thread.
    const auto wait = m_context.logonThrottle.admit(account, context.peerAddress(), turn);
    if (wait.count() > 0) {
        // The empty value is no logon reply; deferFor marks the request as put off. The password
        // has not been checked at this point.
        context.deferFor = wait;
        return {};
    }
    try {
        r = check.check(unit, user, password);
    } catch (const MwError& e) {
        qCInfo(lcMwServer, "middleware: logon refused from %s (code %d)", qPrintable(context.peer), e.code());
        // Only a wrong unit, user or password counts as a failed attempt. Another MwError is
        // passed on without reporting a failure, so trouble on the server's side does not slow
        // down the account.
        if (e.code() == orv::mw::LogonUnknownOrganisation || e.code() == orv::mw::LogonUnknownUser
            || e.code() == orv::mw::LogonWrongPassword)
            turn.failed();
        throw;
    }
    // The password was right, so the attempt counts as a success even if the session limit below
    // refuses the logon.
    turn.succeeded();
    QVariantMap session;
    // SessionUser::fromSession looks up `unit` and `userId` by these exact keys and would read a
    // missing one as an empty unit or as 0.
    session.insert(QStringLiteral("unit"), unit);
    session.insert(QStringLiteral("user"), user);
    session.insert(QStringLiteral("userId"), r.userId);
    const QByteArray token = context.sessions.open(session, account);
    // An empty token means no session was opened because the account has reached its limit. It is
    // the same unit and user key as the throttle uses.
    if (token.isEmpty())
        throw MwError(orv::mw::LogonServerBusy,
                      QStringLiteral("Máy chủ đang bận: người sử dụng này đã có %1 phiên làm việc. "
                                     "Xin đăng nhập lại sau giây lát.")
                          .arg(context.sessions.maxSessionsPerAccount()));
    // Clients read the reply by position: token, user row, unit row.
    return QVariantList{token, orv::mw::encodeRowSet(r.userRow), orv::mw::encodeRowSet(r.unitRow)};
}

QVariant TZobSqlSv::open(const orv::server::SessionUser& who, const QVariantList& args,
                         const orv::mw::ReplyParts& parts)
{
    // The text and the parameters are dealt with before lendTo, so a bad statement fails without
    // waiting for a connection. A missing second argument becomes an invalid QVariant.
    orv::server::ClientStatement statement(argText(args, 0, "statement"));
    orv::server::ParseParamArray(statement.params(), args.value(1));
    orv::server::PgLease conn = m_context.lendTo(who, m_cancel);
    if (!parts)
        return orv::server::encodeResult(*conn, statement.run(conn, m_context.trace, query::Open), m_context.catalog);
    // A caller that takes the rows in parts gets them as they are read, then their count.
    conn.begin();
    // Rows leave for the client before the commit, so a client may hold parts of a result whose
    // call then fails. Only the returned count tells it that the whole result was read and
    // committed.
    const QVariant count(orv::server::sendRowsInParts(*conn, statement, m_context.catalog, m_context.trace, query::Open, parts));
    // This must stand before the commit, so that a call its client has given up on is not
    // committed.
    conn.throwIfCancelled();
    conn->commitClientWork();
    return count;
}

QVariant TZobSqlSv::execute(const orv::server::SessionUser& who, const QVariantList& args)
{
    orv::server::ClientStatement statement(argText(args, 0, "statement"));
    orv::server::ParseParamArray(statement.params(), args.value(1));
    orv::server::PgLease conn = m_context.lendTo(who, m_cancel);
    // Only the number of affected rows goes back; rows a statement returns are dropped.
    return QVariant(statement.run(conn, m_context.trace, query::Execute).affectedRows());
}

QVariant TZobSqlSv::resolve(const orv::server::SessionUser& who, const QVariantList& args)
{
    if (args.isEmpty() || !orv::mw::isArray(args[0]))
        throw MwError(orv::mw::BadRequest, QStringLiteral("RESOLVE expects a list of change logs"));
    // Every log is decoded before the first one is applied, so a malformed last log stops the
    // request with nothing written.
    QVector<orv::data::Delta> deltas;
    for (const QVariant& d : args[0].toList()) {
        if (d.typeId() != QMetaType::QByteArray)
            throw MwError(orv::mw::BadRequest, QStringLiteral("A change log is not in binary form"));
        try {
            deltas.append(orv::mw::decodeDelta(d.toByteArray(), m_maxElements, m_elements));
        } catch (const orv::mw::WireLimitError&) {
            // Values other requests hold now free soon: the client may send it again.
            if (m_elements && m_elements->byOthers())
                throw MwError(orv::mw::Busy, QStringLiteral("Máy chủ đang bận: đang giữ quá nhiều giá trị của các yêu cầu "
                                                            "khác; xin thử lại sau giây lát"));
            // Here other requests are not the cause, so sending the same log again would not help.
            // The message gives the lease's room, or the call's own bound when there is no lease.
            throw MwError(orv::mw::BadRequest, QStringLiteral("The change log holds more values than the service may "
                                                              "hold at once (%1)")
                                                   .arg(m_elements ? m_elements->room() : m_maxElements));
        } catch (const orv::mw::WireFormatError& e) {
            throw MwError(orv::mw::BadRequest, QStringLiteral("Invalid change log: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    return QVariant(orv::server::ResolveRequest(m_context, who, m_cancel).run(deltas));
}

QVariant TZobSqlSv::storedProc(const orv::server::SessionUser& who, const QVariantList& args)
{
    const QString name = argText(args, 0, "procedure name");
    orv::server::ClientNames::require(name, orv::server::ClientNames::MaxProcedureName, "procedure name");
    // The client's name serves only for this lookup and for messages; the SQL further down uses
    // the databaseName of the entry found.
    const auto spec = orv::server::findProcedure(name);
    if (!spec) {
        qCWarning(lcMwServer, "middleware: refused a stored procedure that is not published");
        throw MwError(orv::mw::NotPublished, QStringLiteral("Stored procedure %1 is not published").arg(name));
    }
    const QVector<query::ParamEntry> entries = query::decodeParamArray(args.value(1));
    QStringList names;
    if (spec->paramsFromClient) {
        // The input entries of the block, in its order; their types come with them.
        for (const query::ParamEntry& entry : entries)
            if (query::carriesInput(entry.kind))
                names.append(entry.name);
    } else {
        // With a fixed parameter list the published names decide the order and number of
        // placeholders, whatever order the client sent its entries in.
        for (const auto& p : spec->params)
            names.append(p.first);
    }
    orv::server::QueryParams params(names);
    params.assign(entries);
    // The published types replace those the client sent, so this has to follow assign. It relies
    // on items() standing in the order of spec->params, as the names were taken from there.
    for (qsizetype i = 0; i < spec->params.size(); ++i)
        params.items()[i].dataType = spec->params[i].second;

    orv::server::PgLease conn = m_context.lendTo(who, m_cancel);
    // SET LOCAL lasts only until the transaction ends, so the transaction must be open first; the
    // longer limit then does not stay with the pooled connection.
    conn.begin();
    // A procedure may run longer than a client statement, but not without end.
    conn->exec(QByteArray("SET LOCAL statement_timeout = " + QByteArray::number(m_context.procedureTimeoutMs)).constData());
    conn->setStatementLimitMs(m_context.procedureTimeoutMs);
    orv::server::BoundParams kindParam;
    kindParam.add(spec->databaseName.toUtf8(), orv::server::oid::Text);
    // PostgreSQL runs a procedure with CALL and a function with SELECT, and prokind is 'p' for the
    // former. If the name is not found, the SELECT form is used and the database reports the
    // error.
    const orv::server::PgResult kind = conn->execParams(
        "SELECT prokind FROM pg_proc WHERE proname = $1 AND pg_function_is_visible(oid) LIMIT 1", kindParam);
    QByteArray placeholders;
    // Three names give `$1, $2, $3`; with no names the call ends in `()`.
    for (int i = 1; i <= names.size(); ++i)
        placeholders += (i > 1 ? ", $" : "$") + QByteArray::number(i);
    const bool isProcedure = kind.rows() > 0 && kind.text(0, 0) == QLatin1String("p");
    const QByteArray sql = (isProcedure ? "CALL " : "SELECT * FROM ") + spec->databaseName.toUtf8() + "(" +
                           placeholders + ")";
    QElapsedTimer timer;
    timer.start();
    const orv::server::PgResult r = conn->execParams(sql, orv::server::bindParams(params));
    m_context.trace.statement(query::StoredProc, QString::fromUtf8(sql), timer.nsecsElapsed() / 1000);
    QVariant rows;
    // Without a result set `rows` stays an invalid QVariant. The encoding uses the connection and
    // comes before the commit, so a result that cannot be encoded leaves the work uncommitted.
    if (r.hasTuples() && r.columns() > 0)
        rows = orv::server::encodeResult(*conn, r, m_context.catalog);
    conn.throwIfCancelled();
    conn->commitClientWork();
    return rows;
}
