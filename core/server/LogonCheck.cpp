#include "core/server/LogonCheck.h"

#include "platform/middleware/MwError.h"

#include <sodium.h>

#include <stdexcept>

using orv::mw::MwError;

namespace orv::server {

QString LogonCheck::hashPassword(const QString& password)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), size_t(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool LogonCheck::isHashed(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool LogonCheck::matches(const QString& password, const QString& stored)
{
    const QByteArray typed = password.toUtf8();
    if (isHashed(stored)) {
        const QByteArray hash = stored.toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), typed.constData(), size_t(typed.size())) == 0;
    }
    // An account without a stored password has none to match: it cannot log on.
    const QByteArray clear = stored.toUtf8();
    if (clear.isEmpty())
        return false;
    return clear.size() == typed.size() &&
           sodium_memcmp(clear.constData(), typed.constData(), size_t(typed.size())) == 0;
}

void LogonCheck::spendHashTime(const QString& password)
{
    // The hash of a password nobody has, made once: verifying against it costs what a real
    // user's check costs.
    static const QString stand_in = hashPassword(QStringLiteral("stand-in for an unknown user"));
    matches(password, stand_in);
}

PgLease LogonCheck::lease()
{
    try {
        return m_pool.acquire();
    } catch (const NoFreeConnection& e) {
        throw MwError(orv::mw::LogonServerBusy,
                      QStringLiteral("Máy chủ đang bận: chờ %1 ms vẫn chưa có kết nối cơ sở dữ liệu rảnh. "
                                     "Xin đăng nhập lại sau giây lát.")
                          .arg(e.waitMs()));
    }
}

LogonCheck::Result LogonCheck::check(const QString& unit, const QString& user, const QString& password)
{
    Result out;
    bool unitFound = false;
    orv::data::RowSet userRow;
    {
        // The rows are read, and the connection given back, before any hashing: a logon
        // holds an owner connection for two short reads only.
        PgLease conn = lease();
        BoundParams unitParam;
        unitParam.add(unit.toUtf8(), oid::Unknown);
        const PgResult units = conn->execParams("SELECT * FROM dmdv WHERE ma_dv2 = $1", unitParam);
        unitFound = units.rows() > 0;
        if (unitFound) {
            out.unitRow = toRowSet(*conn, units, m_catalog);
            BoundParams userParams;
            userParams.add(unit.toUtf8(), oid::Unknown);
            userParams.add(user.toUtf8(), oid::Unknown);
            const PgResult users =
                conn->execParams("SELECT * FROM users WHERE ma_dv2 = $1 AND username = $2", userParams);
            if (users.rows() > 0)
                userRow = toRowSet(*conn, users, m_catalog);
        }
    }
    if (!unitFound) {
        spendHashTime(password);
        throw MwError(orv::mw::LogonUnknownOrganisation, QStringLiteral("Đơn vị ") + unit + QStringLiteral(" không có"));
    }
    if (userRow.rows.empty()) {
        spendHashTime(password);
        throw MwError(orv::mw::LogonUnknownUser,
                      QStringLiteral("Người sử  dụng ") + user + QStringLiteral(" không có"));
    }
    const int passColumn = userRow.indexOf(QStringLiteral("userpass"));
    const int idColumn = userRow.indexOf(QStringLiteral("userid"));
    const QString stored = passColumn >= 0 ? userRow.rows[0][passColumn].toString() : QString();
    if (!isHashed(stored))
        spendHashTime(password);  // a clear value compares at once: the time would tell
    if (!matches(password, stored))
        throw MwError(orv::mw::LogonWrongPassword, QStringLiteral("Mật khẩu không đúng"));
    out.userId = idColumn >= 0 ? userRow.rows[0][idColumn].toLongLong() : 0;

    if (!isHashed(stored) && idColumn >= 0) {
        BoundParams rehash;
        rehash.add(hashPassword(password).toLatin1(), oid::Unknown);
        rehash.add(QByteArray::number(out.userId), oid::Int8);
        rehash.add(stored.toUtf8(), oid::Unknown);
        // The same password in another form: the user's sessions stay. A password set
        // since the row was read stays as it was set.
        PgLease conn = lease();
        conn->begin();
        conn->exec("SELECT set_config('orvakez.keep_session', 'rehash', true)");
        conn->execParams("UPDATE users SET userpass = $1 WHERE userid = $2 AND userpass = $3", rehash);
        conn->commit();
    }

    if (passColumn >= 0) {
        userRow.fields.removeAt(passColumn);
        for (auto& row : userRow.rows)
            row.removeAt(passColumn);
    }
    out.userRow = std::move(userRow);
    return out;
}

}  // namespace orv::server
