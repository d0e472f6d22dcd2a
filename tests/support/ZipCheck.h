#pragma once

// Runs the independent ZIP reader of the tests (tests/support/zipcheck.py, Python's zipfile).

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace testsupport {

struct ZipCheckEntry {
    QString name;
    int method = -1;
    int flags = 0;
    qint64 size = 0;
    QByteArray sha256;  // hex
};

inline QString zipCheckScript()
{
    return qEnvironmentVariable("ORVAKEZ_SOURCE_DIR") + QStringLiteral("/tests/support/zipcheck.py");
}

/// Output of zipcheck.py with `args`; throws with its error text when it fails.
inline QByteArray runZipCheck(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{zipCheckScript()} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("zipcheck.py failed (" + std::to_string(p.exitCode()) + "): " + p.errorString().toStdString() + " " + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput();
}

/// Every entry of `archive` as Python's zipfile reads it (each read in full).
inline QList<ZipCheckEntry> pythonZipList(const QString& archive)
{
    QList<ZipCheckEntry> out;
    for (const QByteArray& line : runZipCheck({QStringLiteral("list"), archive}).split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        out.append({o.value("name").toString(), o.value("method").toInt(), o.value("flags").toInt(),
                    qint64(o.value("size").toDouble()), o.value("sha256").toString().toLatin1()});
    }
    return out;
}

/// Writes `archive` with Python's zipfile from entries {name, method, data, symlink}.
inline void pythonZipMake(const QString& archive, const QJsonArray& entries)
{
    QFile spec(archive + QStringLiteral(".json"));
    if (!spec.open(QIODevice::WriteOnly) || spec.write(QJsonDocument(entries).toJson()) < 0)
        throw std::runtime_error("cannot write the zipcheck spec");
    spec.close();
    runZipCheck({QStringLiteral("make"), archive, spec.fileName()});
    spec.remove();
}

inline QByteArray pythonZipRead(const QString& archive, const QString& name)
{
    return runZipCheck({QStringLiteral("dump"), archive, name});
}

}  // namespace testsupport
