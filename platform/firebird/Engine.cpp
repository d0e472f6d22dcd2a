/*
 * Prepares the Firebird client library once per process and turns its status vectors into
 * exceptions. master() is the way in: its first use runs configureFolders() and only then asks for
 * the client's master interface, and both util() and Status go through it. The globals, guarded by
 * a mutex, keep the outcome of the first configuration for later callers.
 */
#include "platform/firebird/Engine.h"

#include "platform/firebird/FbApi_p.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <unistd.h>

namespace orv::fb {
namespace {

QMutex g_setupMutex;
bool g_configured = false;
QString g_lockFolder;

QString ensurePrivateFolder(const QString& folder)
{
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir(folder).absolutePath();
}

}  // namespace

QString engine::defaultFolder()
{
    return QDir::tempPath() + QStringLiteral("/orvakez-fb-") + QString::number(::getuid());
}

QString engine::configureFolders(const QString& folder)
{
    QMutexLocker lock(&g_setupMutex);
    // The first call decides; a later call with another folder just returns the one in force.
    if (g_configured)
        return g_lockFolder;
    const QString chosen = ensurePrivateFolder(folder.isEmpty() ? defaultFolder() : folder);
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(chosen));
    if (qEnvironmentVariableIsEmpty("FIREBIRD_TMP"))
        qputenv("FIREBIRD_TMP", QFile::encodeName(chosen));
    // Read back because a FIREBIRD_LOCK set beforehand wins: with /a in the environment and /b as
    // argument, the result is /a.
    g_lockFolder = QFile::decodeName(qgetenv("FIREBIRD_LOCK"));
    g_configured = true;
    return g_lockFolder;
}

namespace detail {

Firebird::IMaster* master()
{
    static Firebird::IMaster* const instance = [] {
        engine::configureFolders();
        return Firebird::fb_get_master_interface();
    }();
    return instance;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* const instance = master()->getUtilInterface();
    return instance;
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}

Status::~Status()
{
    m_status->dispose();
}

bool Status::failed() const
{
    return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

QString Status::text() const
{
    char buffer[4096];
    const unsigned n = util()->formatStatus(buffer, sizeof buffer, &m_wrapper);
    // The clamp keeps the read inside buffer if the reported length exceeds its size.
    return QString::fromUtf8(buffer, int(qMin<unsigned>(n, sizeof buffer))).trimmed();
}

void Status::check()
{
    if (!failed()) {
        m_wrapper.init();
        return;
    }
    // Text and code are taken before init(), which clears the errors they are read from.
    const QString message = text();
    const int code = int(isc_sqlcode(m_wrapper.getErrors()));
    m_wrapper.init();
    throw FbError(message, code);
}

QString quoteIdentifier(const QString& name)
{
    QString out = name;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace detail
}  // namespace orv::fb
