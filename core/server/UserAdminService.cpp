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
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    bool okA = false, okB = false;
    const qint64 na = a.toLongLong(&okA), nb = b.toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString() == b.toString();
}

/// Reads one change log by field name, with the resolver's view of which rows it finds and
/// which fields it writes.
class DeltaReader {
public:
    explicit DeltaReader(const Delta& delta) : m_delta(delta) {}

    int indexOf(const char* name) const
    {
        for (int i = 0; i < m_delta.fields.size(); ++i)
            if (m_delta.fields[i].name.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    /// The names (lower case) the resolver finds rows by: the key fields, else the where fields.
    QSet<QString> lookupFields() const
    {
        QSet<QString> keys, where;
        for (const auto& f : m_delta.fields) {
            if (f.inKey)
                keys.insert(f.name.trimmed().toLower());
            if (f.inWhere)
                where.insert(f.name.trimmed().toLower());
        }
        return keys.isEmpty() ? where : keys;
    }
    static QVariant value(const DeltaRow& row, int i)
    {
        return i >= 0 && i < row.values.size() ? row.values[i] : QVariant();
    }
    static QVariant original(const DeltaRow& row, int i)
    {
        return i >= 0 && i < row.originals.size() ? row.originals[i] : value(row, i);
    }
    /// True when the resolver's UPDATE writes field `i` of this row.
    bool written(const DeltaRow& row, int i) const
    {
        if (i < 0 || !m_delta.fields[i].inUpdate)
            return false;
        if (m_delta.fields[i].inKey)
            return true;
        const QVariant v = value(row, i), o = original(row, i);
        return !(v == o && v.isValid() == o.isValid());
    }
    /// True when an INSERT writes field `i` with a value.
    bool inserted(const DeltaRow& row, int i) const
    {
        return i >= 0 && m_delta.fields[i].inUpdate && value(row, i).isValid();
    }

private:
    const Delta& m_delta;
};

qint64 idOf(const QVariant& v)
{
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    if (!v.isValid() || !ok)
        refuse(QStringLiteral("A change of the user table names no USERID"));
    return id;
}

void checkUsers(PgConnection& conn, const UserFacts& who, const Delta& delta, bool viaSaveUser)
{
    const DeltaReader d(delta);
    if (d.lookupFields() != QSet<QString>{QStringLiteral("userid")})
        refuse(QStringLiteral("Changes of the user table must find their rows by USERID"));
    const int fId = d.indexOf("userid"), fUnit = d.indexOf("ma_dv2"), fAdmin = d.indexOf("useradmin"),
              fDev = d.indexOf("dev");

    for (const DeltaRow& row : delta.rows) {
        if (row.kind == DeltaRow::Kind::Insert) {
            if (!who.admin || !viaSaveUser)
                refuse(QStringLiteral("Only an administrator adds users, together with their password"));
            idOf(DeltaReader::value(row, fId));
            if (!d.inserted(row, fUnit) || DeltaReader::value(row, fUnit).toString() != who.unit)
                refuse(QStringLiteral("A new user must belong to the administrator's unit"));
            if (d.inserted(row, fDev) && !sameValue(DeltaReader::value(row, fDev), 0))
                refuse(QStringLiteral("A protected account cannot be created"));
            continue;
        }
        const qint64 targetId = idOf(DeltaReader::original(row, fId));
        const std::optional<UserFacts> target = lookUpUser(conn, targetId);
        const bool deleting = row.kind == DeltaRow::Kind::Delete;
        const QString& refusal = deleting ? kNotDeletable : kNotEditable;
        if (!target || target->unit != who.unit || target->dev)
            refuse(refusal);
        if (deleting) {
            if (!who.admin)
                refuse(refusal);
            continue;
        }
        if (!who.admin && target->userId != who.userId)
            refuse(refusal);
        if (!sameValue(DeltaReader::value(row, fId), targetId))
            refuse(QStringLiteral("The USERID of a user cannot be changed"));
        if (d.written(row, fUnit) && DeltaReader::value(row, fUnit).toString() != target->unit)
            refuse(QStringLiteral("A user cannot be moved to another unit"));
        if (d.written(row, fDev) && !sameValue(DeltaReader::value(row, fDev), target->dev ? 1 : 0))
            refuse(refusal);
        if (!who.admin && d.written(row, fAdmin) && !sameValue(DeltaReader::value(row, fAdmin), target->admin ? 1 : 0))
            refuse(QStringLiteral("Only an administrator changes the administrator flag"));
    }
}

void checkUMenu(PgConnection& conn, const UserFacts& who, const Delta& delta)
{
    const DeltaReader d(delta);
    if (!who.admin)
        refuse(QStringLiteral("Only an administrator changes menu rights"));
    if (d.lookupFields() != QSet<QString>{QStringLiteral("userid"), QStringLiteral("id")})
        refuse(QStringLiteral("Changes of menu rights must find their rows by USERID and ID"));
    const int fUser = d.indexOf("userid");
    QSet<qint64> allowed;
    const auto checkUser = [&](qint64 userId) {
        if (allowed.contains(userId))
            return;
        const std::optional<UserFacts> target = lookUpUser(conn, userId);
        if (!target || target->unit != who.unit)
            refuse(QStringLiteral("Menu rights may be changed only for users of the administrator's unit"));
        allowed.insert(userId);
    };
    for (const DeltaRow& row : delta.rows) {
        if (row.kind != DeltaRow::Kind::Insert)
            checkUser(idOf(DeltaReader::original(row, fUser)));
        if (row.kind != DeltaRow::Kind::Delete) {
            const qint64 newUser = idOf(DeltaReader::value(row, fUser));
            if (row.kind == DeltaRow::Kind::Modify && !sameValue(newUser, DeltaReader::original(row, fUser)))
                refuse(QStringLiteral("A menu right cannot be moved to another user"));
            checkUser(newUser);
        }
    }
}

UserFacts sessionFacts(PgConnection& conn, const SessionUser& who)
{
    const std::optional<UserFacts> facts = lookUpUser(conn, who.userId);
    if (!facts || facts->unit != who.unit)
        refuse(QStringLiteral("The session's user no longer exists"));
    return *facts;
}

QString passwordArg(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString || v.toString().trimmed().isEmpty())
        refuse(QStringLiteral("Chưa nhập mật khẩu"));
    return v.toString();
}

void storePassword(PgConnection& conn, qint64 userId, const QString& password)
{
    BoundParams p;
    p.add(LogonCheck::hashPassword(password).toLatin1(), oid::Text);
    p.add(QByteArray::number(userId), oid::Int8);
    if (conn.execParams("UPDATE users SET userpass = $1 WHERE userid = $2", p).affectedRows() != 1)
        refuse(QStringLiteral("Record not found or changed by another user (table users)"));
}

Delta decodeOne(const QVariant& v)
{
    if (v.typeId() != QMetaType::QByteArray)
        throw MwError(orv::mw::BadRequest, QStringLiteral("A change log is not in binary form"));
    try {
        return orv::mw::decodeDelta(v.toByteArray());
    } catch (const orv::mw::WireFormatError& e) {
        throw MwError(orv::mw::BadRequest, QStringLiteral("Invalid change log: %1").arg(QString::fromUtf8(e.what())));
    }
}

}  // namespace

SessionUser SessionUser::fromSession(const QVariantMap& session)
{
    SessionUser s;
    s.unit = session.value(QStringLiteral("unit")).toString();
    s.userId = session.value(QStringLiteral("userId")).toLongLong();
    return s;
}

UserWriteRules::Table UserWriteRules::guardedTable(const QString& tableName)
{
    QString name = tableName.trimmed();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1).trimmed();
    name.remove(QLatin1Char('"'));
    name = name.toLower();
    if (name == QLatin1String("users"))
        return Table::Users;
    if (name == QLatin1String("umenu"))
        return Table::UMenu;
    return Table::None;
}

void UserWriteRules::check(PgConnection& conn, const SessionUser& who, const Delta& delta, bool viaSaveUser)
{
    const Table table = guardedTable(delta.tableName);
    if (table == Table::None || delta.isEmpty())
        return;
    const UserFacts facts = sessionFacts(conn, who);
    if (table == Table::Users)
        checkUsers(conn, facts, delta, viaSaveUser);
    else
        checkUMenu(conn, facts, delta);
}

bool UserAdminService::handles(const QString& function)
{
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

void UserAdminService::checkResolve(const QVariantMap& session, const QVariantList& args)
{
    if (args.isEmpty() || !orv::mw::isArray(args[0]))
        return;  // the query service refuses the shape itself
    const SessionUser who = SessionUser::fromSession(session);
    std::optional<PgLease> conn;
    for (const QVariant& v : args[0].toList()) {
        if (v.typeId() != QMetaType::QByteArray)
            continue;
        Delta delta;
        try {
            delta = orv::mw::decodeDelta(v.toByteArray());
        } catch (const orv::mw::WireFormatError&) {
            continue;  // refused by the query service
        }
        if (UserWriteRules::guardedTable(delta.tableName) == UserWriteRules::Table::None)
            continue;
        if (!conn)
            conn.emplace(m_context.appPool->acquire(m_context.waitMs));
        UserWriteRules::check(**conn, who, delta);
    }
}

QVariant UserAdminService::saveUser(const SessionUser& who, const QVariantList& args)
{
    const Delta delta = decodeOne(args.value(0));
    if (UserWriteRules::guardedTable(delta.tableName) != UserWriteRules::Table::Users)
        throw MwError(orv::mw::BadRequest, QStringLiteral("%1 takes a change log of the user table").arg(SaveUser));
    const bool withPassword = args.value(1).isValid();
    const QString password = withPassword ? passwordArg(args.value(1)) : QString();
    if (withPassword && (delta.rows.size() != 1 || delta.rows[0].kind == DeltaRow::Kind::Delete))
        throw MwError(orv::mw::BadRequest, QStringLiteral("A password goes with one added or edited user"));

    // This log is written under the owner role, which may write USERPASS: only the hash made
    // here goes there. (Under the application role the database refuses USERPASS itself.)
    if (DeltaReader(delta).indexOf("userpass") >= 0)
        refuse(QStringLiteral("Passwords are set only through the password request"));

    PgLease conn = m_context.ownerPool->acquire(m_context.waitMs);
    conn.begin();
    UserWriteRules::check(*conn, who, delta, withPassword);
    DeltaResolver resolver(*conn, m_context.trace);
    const qint64 written = resolver.apply(delta);
    if (withPassword) {
        const DeltaReader d(delta);
        storePassword(*conn, idOf(DeltaReader::value(delta.rows[0], d.indexOf("userid"))), password);
    }
    conn->commit();
    return QVariant(written);
}

QVariant UserAdminService::setPassword(const SessionUser& who, const QVariantList& args)
{
    bool ok = false;
    const qint64 userId = args.value(0).toLongLong(&ok);
    if (!ok)
        throw MwError(orv::mw::BadRequest, QStringLiteral("%1 expects a USERID").arg(SetPassword));
    const QString password = passwordArg(args.value(1));

    PgLease conn = m_context.ownerPool->acquire(m_context.waitMs);
    conn.begin();
    const UserFacts facts = sessionFacts(*conn, who);
    const std::optional<UserFacts> target = lookUpUser(*conn, userId);
    if (!target || target->unit != who.unit || (!facts.admin && userId != who.userId))
        refuse(kNotEditable);
    storePassword(*conn, userId, password);
    conn->commit();
    return {};
}

}  // namespace orv::server
