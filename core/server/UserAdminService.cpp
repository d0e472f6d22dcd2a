/*
 * Holds the rules for changing the user and menu-right tables, and carries out the two requests
 * that can set a password. The rules read the caller's row afresh, so a decision rests on the
 * present unit and administrator flag, not on what the logon recorded. They then go through the
 * change log row by row, and the first broken rule throws. Both requests work in one transaction
 * under the owner role and commit as their last step, so a refusal leaves nothing committed.
 */
#include "core/server/UserAdminService.h"

#include "core/server/DeltaResolver.h"
#include "core/server/LogonCheck.h"

#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <QSet>

#include <optional>

using orv::data::Delta;
using orv::data::DeltaRow;
using orv::mw::MwError;

namespace orv::server {
namespace {

// The same words answer for a user who does not exist, belongs to another unit or is protected, so
// the reply does not tell which it was.
const QString kNotEditable = QStringLiteral("Không sửa được người sử dụng này");
const QString kNotDeletable = QStringLiteral("Không xóa được người sử dụng này");

[[noreturn]] void refuse(const QString& text)
{
    throw MwError(orv::mw::Failed, text);
}

/// A user's row as the rules need it.
struct UserFacts {
    qint64 userId = 0;
    QString unit;
    bool admin = false;
    bool dev = false;
};

// The search is by USERID alone, across all units, so each caller must compare the unit itself. A
// flag is true only for the text "1".
std::optional<UserFacts> lookUpUser(PgConnection& conn, qint64 userId)
{
    BoundParams p;
    p.add(QByteArray::number(userId), oid::Int8);
    const PgResult r = conn.execParams("SELECT ma_dv2, useradmin, dev FROM users WHERE userid = $1", p);
    if (r.rows() == 0)
        return std::nullopt;
    UserFacts f;
    f.userId = userId;
    f.unit = r.text(0, 0);
    f.admin = r.text(0, 1) == QLatin1String("1");
    f.dev = r.text(0, 2) == QLatin1String("1");
    return f;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // An invalid value equals only another invalid one, never 0. Values that both read as integers
    // are compared as numbers, so the text "1" equals the number 1; otherwise their texts are
    // compared.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    bool okA = false, okB = false;
    const qint64 na = a.toLongLong(&okA), nb = b.toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString() == b.toString();
}

qint64 idOf(const QVariant& v)
{
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    // toLongLong gives 0 for a missing or unreadable value, so without this test such a row would
    // be judged as user 0.
    if (!v.isValid() || !ok)
        refuse(QStringLiteral("A change of the user table names no USERID"));
    return id;
}

void checkUsers(PgConnection& conn, const UserFacts& who, const ChangeLogPlan& d, bool viaSaveUser)
{
    // The rules judge the row named by the original USERID. A log that found its rows by other
    // columns could write a different row from the one judged.
    if (d.lookupColumns() != QSet<QString>{QStringLiteral("userid")})
        refuse(QStringLiteral("Changes of the user table must find their rows by USERID"));
    const int fId = d.fieldOf(QLatin1String("userid")), fUnit = d.fieldOf(QLatin1String("ma_dv2")),
              fAdmin = d.fieldOf(QLatin1String("useradmin")), fDev = d.fieldOf(QLatin1String("dev"));

    for (const DeltaRow& row : d.delta().rows) {
        if (row.kind == DeltaRow::Kind::Insert) {
            // viaSaveUser is true only when a password comes with the request, so no user is added
            // without one.
            if (!who.admin || !viaSaveUser)
                refuse(QStringLiteral("Only an administrator adds users, together with their password"));
            idOf(ChangeLogPlan::value(row, fId));
            // The unit must be named in the row: leaving it out is refused just like a foreign
            // unit.
            if (!d.inserts(row, fUnit) || ChangeLogPlan::value(row, fUnit).toString() != who.unit)
                refuse(QStringLiteral("A new user must belong to the administrator's unit"));
            if (d.inserts(row, fDev) && !sameValue(ChangeLogPlan::value(row, fDev), 0))
                refuse(QStringLiteral("A protected account cannot be created"));
            continue;
        }
        const qint64 targetId = idOf(ChangeLogPlan::original(row, fId));
        // The target's unit and flags come from the database, not from the old values in the log,
        // which the client supplies.
        const std::optional<UserFacts> target = lookUpUser(conn, targetId);
        const bool deleting = row.kind == DeltaRow::Kind::Delete;
        const QString& refusal = deleting ? kNotDeletable : kNotEditable;
        // A protected account is closed to everyone here, administrators and its own user
        // included.
        if (!target || target->unit != who.unit || target->dev)
            refuse(refusal);
        if (deleting) {
            if (!who.admin)
                refuse(refusal);
            continue;
        }
        // Someone who is no administrator may edit only his own row.
        if (!who.admin && target->userId != who.userId)
            refuse(refusal);
        if (!sameValue(ChangeLogPlan::value(row, fId), targetId))
            refuse(QStringLiteral("The USERID of a user cannot be changed"));
        if (d.updates(row, fUnit) && ChangeLogPlan::value(row, fUnit).toString() != target->unit)
            refuse(QStringLiteral("A user cannot be moved to another unit"));
        // Protected targets were turned away above, so only a value equal to 0 gets through here.
        if (d.updates(row, fDev) && !sameValue(ChangeLogPlan::value(row, fDev), target->dev ? 1 : 0))
            refuse(refusal);
        // The column may be present as long as it repeats the stored flag: with 0 stored, a 0
        // passes and a 1 is refused.
        if (!who.admin && d.updates(row, fAdmin) && !sameValue(ChangeLogPlan::value(row, fAdmin), target->admin ? 1 : 0))
            refuse(QStringLiteral("Only an administrator changes the administrator flag"));
    }
}

void checkUMenu(PgConnection& conn, const UserFacts& who, const ChangeLogPlan& d)
{
    if (!who.admin)
        refuse(QStringLiteral("Only an administrator changes menu rights"));
    if (d.lookupColumns() != QSet<QString>{QStringLiteral("userid"), QStringLiteral("id")})
        refuse(QStringLiteral("Changes of menu rights must find their rows by USERID and ID"));
    const int fUser = d.fieldOf(QLatin1String("userid"));
    // Remembers the users already accepted, so a log with fifty rights of one user looks that user
    // up once.
    QSet<qint64> allowed;
    const auto checkUser = [&](qint64 userId) {
        if (allowed.contains(userId))
            return;
        const std::optional<UserFacts> target = lookUpUser(conn, userId);
        if (!target || target->unit != who.unit)
            refuse(QStringLiteral("Menu rights may be changed only for users of the administrator's unit"));
        allowed.insert(userId);
    };
    for (const DeltaRow& row : d.delta().rows) {
        // A deleted row has just its old user to check and an inserted row just its new one; a
        // modified row has both, and they must be the same user.
        if (row.kind != DeltaRow::Kind::Insert)
            checkUser(idOf(ChangeLogPlan::original(row, fUser)));
        if (row.kind != DeltaRow::Kind::Delete) {
            const qint64 newUser = idOf(ChangeLogPlan::value(row, fUser));
            if (row.kind == DeltaRow::Kind::Modify && !sameValue(newUser, ChangeLogPlan::original(row, fUser)))
                refuse(QStringLiteral("A menu right cannot be moved to another user"));
            checkUser(newUser);
        }
    }
}

UserFacts sessionFacts(PgConnection& conn, const SessionUser& who)
{
    // A session can outlast its user's row or a change of unit; in both cases its writes end here.
    const std::optional<UserFacts> facts = lookUpUser(conn, who.userId);
    if (!facts || facts->unit != who.unit)
        refuse(QStringLiteral("The session's user no longer exists"));
    return *facts;
}

QString passwordArg(const QVariant& v)
{
    // Trimming serves only to detect a blank password; the text is returned with its outer spaces.
    if (v.typeId() != QMetaType::QString || v.toString().trimmed().isEmpty())
        refuse(QStringLiteral("Chưa nhập mật khẩu"));
    return v.toString();
}

/// Stores a new password; the user's other sessions end on commit, and so does the
/// caller's unless it is his own password (`who`).
void storePassword(PgConnection& conn, qint64 userId, const QString& password, const SessionUser& who)
{
    // The `true` makes the setting local to the transaction, so it must share one with the UPDATE
    // and does not stay on the pooled connection.
    if (userId == who.userId) {
        BoundParams keep;
        keep.add(QByteArray::number(who.session), oid::Text);
        conn.execParams("SELECT set_config('orvakez.keep_session', $1, true)", keep);
    }
    BoundParams p;
    p.add(LogonCheck::hashPassword(password).toLatin1(), oid::Text);
    p.add(QByteArray::number(userId), oid::Int8);
    // Anything but one row means the user is gone, for instance deleted after the caller looked
    // him up.
    if (conn.execParams("UPDATE users SET userpass = $1 WHERE userid = $2", p).affectedRows() != 1)
        refuse(QStringLiteral("Record not found or changed by another user (table users)"));
}

Delta decodeOne(const QVariant& v)
{
    if (v.typeId() != QMetaType::QByteArray)
        throw MwError(orv::mw::BadRequest, QStringLiteral("A change log is not in binary form"));
    try {
        // The bound is the protocol's default, not the running call's limit that RESOLVE uses.
        return orv::mw::decodeDelta(v.toByteArray(), orv::mw::query::DefaultMaxFrameElements);
    } catch (const orv::mw::WireFormatError& e) {
        throw MwError(orv::mw::BadRequest, QStringLiteral("Invalid change log: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace

UserWriteRules::Table UserWriteRules::guardedTable(const ChangeLogPlan& plan)
{
    if (plan.isPublicTable(QLatin1String("users")))
        return Table::Users;
    if (plan.isPublicTable(QLatin1String("umenu")))
        return Table::UMenu;
    return Table::None;
}

void UserWriteRules::check(PgConnection& conn, const SessionUser& who, const ChangeLogPlan& plan, bool viaSaveUser)
{
    // Other tables pass without a query. For the two guarded ones a log that names USERPASS is
    // refused even when it has no rows.
    const Table table = guardedTable(plan);
    if (table == Table::None)
        return;
    // Passwords never travel in a change log, also not to the owner role, which may write them.
    if (plan.fieldOf(QLatin1String("userpass")) >= 0)
        refuse(QStringLiteral("Passwords are set only through the password request"));
    if (plan.delta().isEmpty())
        return;
    const UserFacts facts = sessionFacts(conn, who);
    if (table == Table::Users)
        checkUsers(conn, facts, plan, viaSaveUser);
    else
        checkUMenu(conn, facts, plan);
}

bool UserAdminService::handles(const QString& function)
{
    // These names must match the branches of call, which refuses all others.
    return function == SaveUser || function == SetPassword;
}

QVariant UserAdminService::call(const QVariantMap& session, const QString& function, const QVariantList& args)
{
    const SessionUser who = SessionUser::fromSession(session);
    if (function == SaveUser)
        return saveUser(who, args);
    if (function == SetPassword)
        return setPassword(who, args);
    throw MwError(orv::mw::UnknownFunction, QStringLiteral("Unknown function %1").arg(function));
}

QVariant UserAdminService::saveUser(const SessionUser& who, const QVariantList& args)
{
    const Delta delta = decodeOne(args.value(0));
    // A missing password is allowed and means none is set, whereas an empty one counts as given
    // and is refused by passwordArg.
    const bool withPassword = args.value(1).isValid();
    const QString password = withPassword ? passwordArg(args.value(1)) : QString();
    // The password is stored for the user in rows[0], so there must be exactly one row and it must
    // still exist afterwards.
    if (withPassword && (delta.rows.size() != 1 || delta.rows[0].kind == DeltaRow::Kind::Delete))
        throw MwError(orv::mw::BadRequest, QStringLiteral("A password goes with one added or edited user"));

    // This log is written under the owner role, which may write USERPASS: only the hash made
    // here goes there; the rules refuse a log that names the column itself.
    PgLease conn = m_context.lendOwnerTo(who);
    conn.begin();
    const ChangeLogPlan plan = ChangeLogPlan::read(*conn, delta);
    // The owner role may write more than the application role, so a log for another table is
    // refused before anything is applied.
    if (UserWriteRules::guardedTable(plan) != UserWriteRules::Table::Users)
        throw MwError(orv::mw::BadRequest, QStringLiteral("%1 takes a change log of the user table").arg(SaveUser));
    UserWriteRules::check(*conn, who, plan, withPassword);
    DeltaResolver resolver(*conn, m_context.trace);
    // The log is applied before the password is stored, because the UPDATE needs a newly added
    // user's row to exist. The count returned covers the log alone.
    const qint64 written = resolver.apply(plan);
    if (withPassword)
        storePassword(*conn, idOf(ChangeLogPlan::value(delta.rows[0], plan.fieldOf(QLatin1String("userid")))), password, who);
    conn->commit();
    return QVariant(written);
}

QVariant UserAdminService::setPassword(const SessionUser& who, const QVariantList& args)
{
    bool ok = false;
    // A missing argument fails the conversion too, so it is refused instead of being read as user
    // 0.
    const qint64 userId = args.value(0).toLongLong(&ok);
    if (!ok)
        throw MwError(orv::mw::BadRequest, QStringLiteral("%1 expects a USERID").arg(SetPassword));
    const QString password = passwordArg(args.value(1));

    PgLease conn = m_context.lendOwnerTo(who);
    conn.begin();
    const UserFacts facts = sessionFacts(*conn, who);
    const std::optional<UserFacts> target = lookUpUser(*conn, userId);
    // An administrator may name a user of his own unit, anyone else only himself.
    if (!target || target->unit != who.unit || (!facts.admin && userId != who.userId))
        refuse(kNotEditable);
    storePassword(*conn, userId, password, who);
    conn->commit();
    return {};
}

}  // namespace orv::server
