/*
 * Holds what burners share: the device list, the project's files, the last error and the
 * replaceable factory behind createBurner(). The file list is filled through addFile(), which
 * refuses bad entries early so that a burner finds checked names in it.
 */
#include "platform/disc/Burner.h"

#include "platform/disc/LibburnBurner.h"

#include <QFileInfo>

namespace orv::disc {

namespace {

BurnerFactory& factory()
{
    // Built on first use, with the libburn burner as the default.
    static BurnerFactory f = [] { return std::unique_ptr<Burner>(new LibburnBurner); };
    return f;
}

}  // namespace

Burner::~Burner() = default;

Device Burner::device(int n) const
{
    return n >= 1 && n <= m_devices.size() ? m_devices.at(n - 1) : Device{};
}

int Burner::burningDeviceCount() const
{
    int n = 0;
    for (const Device& d : m_devices)
        n += d.canBurn ? 1 : 0;
    return n;
}

bool Burner::addFile(const QString& source, const QString& folder, const QString& name)
{
    // Checks run from folder to name to source, and a refused file leaves the project unchanged.
    if (folder != QLatin1String("\\") && folder != QLatin1String("/"))
        return fail(2, QStringLiteral("Chỉ ghi được vào thư mục gốc của đĩa: ") + folder);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return fail(2, QStringLiteral("Tên file không hợp lệ: ") + name);
    if (!QFileInfo(source).isFile() || !QFileInfo(source).isReadable())
        return fail(3, QStringLiteral("Không đọc được file ") + source);
    m_files.append({source, name});
    clearError();
    return true;
}

QString Burner::speedToText(int kBps)
{
    if (kBps < 0)
        return QStringLiteral("max.");
    // 1x is 150 kB/s on a CD; the texts name the multiple the device reports.
    return QStringLiteral("%1x (%2 kB/s)").arg(qRound(kBps / 150.0)).arg(kBps);
}

bool Burner::fail(int code, const QString& text)
{
    m_errorCode = code;
    m_errorText = text;
    return false;
}

std::unique_ptr<Burner> createBurner()
{
    return factory()();
}

// Guards may be nested, but must end in reverse order, since each puts back the factory it found.
ScopedBurnerFactory::ScopedBurnerFactory(BurnerFactory f) : m_previous(factory())
{
    factory() = std::move(f);
}

ScopedBurnerFactory::~ScopedBurnerFactory()
{
    factory() = std::move(m_previous);
}

}  // namespace orv::disc
