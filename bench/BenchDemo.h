#pragma once

// What the benches over the demo installation share: timing, the demo load, a libpq
// connection bound as the service binds a session, and the workstation logged on to DV01.

#include "core/TSDMD.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace bench {

inline double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

inline double median(std::vector<double> v)
{
    if (v.empty())
        throw std::runtime_error("no timing was taken");
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Loads the demo installation of `assets` assets into `db` (scripts/demo-data of the work tree,
/// or of ORVAKEZ_SOURCE_DIR).
inline void loadDemo(const testsupport::TestDatabase& db, int assets)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString root = qEnvironmentVariable("ORVAKEZ_SOURCE_DIR", QStringLiteral("."));
    p.start(root + QStringLiteral("/scripts/demo-data"),
            {QStringLiteral("--database"), db.name(), QStringLiteral("--assets"), QString::number(assets)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error("scripts/demo-data failed");
}

/// A libpq connection of the application role, bound to DV01 as the service binds a session.
inline PGconn* boundConnection(const testsupport::TestDatabase& db)
{
    PGconn* c = PQconnectdb(db.appConninfo().toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(c));
    db.exec(QStringLiteral("SELECT orv_bind_backend(%1, 'DV01', 0)").arg(PQbackendPID(c)));
    return c;
}

/// The workstation of a bench: its settings in a folder of its own, DV01's administrator
/// logged on through the in-process query service over `db`.
class Workstation {
public:
    explicit Workstation(const testsupport::TestDatabase& db)
    {
        const QString appPath = m_dir.path() + QLatin1Char('/');
        dm = std::make_unique<TTSDMDF>(appPath, db.writeSettingsFile(appPath + QStringLiteral("orvakez.conf")));
        dm->Logon(QString(), QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        dm->M_MA_DV2 = QStringLiteral("DV01");
    }

private:
    QTemporaryDir m_dir;

public:
    std::unique_ptr<TTSDMDF> dm;
};

}  // namespace bench
