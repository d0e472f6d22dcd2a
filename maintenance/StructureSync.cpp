/*
 * Brings one Firebird database to the structure of another by way of a script file on disk. The
 * input builders choose the paths and credentials; run() then deletes the old script, lets
 * compare() read both structures and write their differences, and has execute() play the file
 * against the destination. The script file is all that passes between the two halves, so both work
 * from the same inputs. Firebird errors caught here become log lines, and a failed comparison
 * keeps the execution from starting.
 */
#include "maintenance/StructureSync.h"

#include "platform/firebird/Connection.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Metadata.h"
#include "platform/firebird/SchemaCompare.h"
#include "platform/firebird/ScriptRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace {

orv::fb::ConnectionParams connectionTo(const QString& database, const StructureSyncInputs& in)
{
    orv::fb::ConnectionParams p = orv::fb::ConnectionParams::of(database);
    p.user = in.user;
    p.password = in.password;
    return p;
}

// Keeps the log to one line per statement: "ALTER TABLE T" followed by a second line "ADD C
// INTEGER" is logged as "ALTER TABLE T".
QString firstLine(const QString& statement)
{
    return statement.section(QLatin1Char('\n'), 0, 0).trimmed();
}

}  // namespace

StructureSyncInputs StructureCheckInputs(const QString& appPath, const QString& password)
{
    StructureSyncInputs in;
    // The presence of the file decides, its content is not read. For the folder "C:/App/" the
    // source is "C:/App/DATA/CHUAN2.FDB", with LocalFirebirdServer in front when the file exists.
    if (QFileInfo::exists(appPath + QStringLiteral("server.txt")))
        in.serverPrefix = QString::fromLatin1(LocalFirebirdServer);
    in.sourceDatabase = in.serverPrefix + appPath + QStringLiteral("DATA/CHUAN2.FDB");
    in.destinationDatabase = in.serverPrefix + appPath + QStringLiteral("DATA/ORVA.FDB");
    in.password = password;
    in.differenceScript = appPath + QStringLiteral("CompRes.sql");
    return in;
}

StructureSyncInputs RestoreSyncInputs(const QString& appPath, const QString& database, const QString& password)
{
    StructureSyncInputs in;
    in.sourceDatabase = appPath + QStringLiteral("CHUAN.FDB");
    in.destinationDatabase = database;
    in.password = password;
    in.differenceScript = appPath + QStringLiteral("CompRes.sql");
    return in;
}

QString FirebirdPassword(const QString& settingsFile)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    return settings.value(QStringLiteral("firebird/password")).toString();
}

void StructureSyncScript::line(const QString& text)
{
    if (log)
        log(text);
    if (progress)
        progress();
}

void StructureSyncScript::run(const StructureSyncInputs& inputs)
{
    // A script left by an earlier run must never be executed against this destination.
    QFile::remove(inputs.differenceScript);
    const bool compared = compare(inputs);
    // Logged even after a failed comparison; only the execution depends on the result.
    line(QStringLiteral("Đang thực hiện đồng bộ cấu trúc"));
    if (compared)
        execute(inputs);
}

bool StructureSyncScript::compare(const StructureSyncInputs& inputs)
{
    // Both structures are held in memory, so the source is detached before the destination is
    // attached and the comparison itself needs no open connection.
    orv::fb::Metadata reference, destination;
    try {
        orv::fb::Connection source;
        source.attach(connectionTo(inputs.sourceDatabase, inputs));
        reference = orv::fb::readMetadata(source);
        source.detach();
        orv::fb::Connection target;
        target.attach(connectionTo(inputs.destinationDatabase, inputs));
        destination = orv::fb::readMetadata(target);
        target.detach();
    } catch (const orv::fb::FbError& e) {
        line(QStringLiteral("Lỗi ") + e.message());
        return false;
    }
    // QSaveFile puts the file in place only at commit(), so a failed write leaves no partial
    // script that could be executed.
    QSaveFile file(inputs.differenceScript);
    const QByteArray text = orv::fb::scriptText(orv::fb::compareStructure(reference, destination)).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        line(QStringLiteral("Lỗi ") + inputs.differenceScript + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

void StructureSyncScript::execute(const StructureSyncInputs& inputs)
{
    QFile file(inputs.differenceScript);
    if (!file.open(QIODevice::ReadOnly)) {
        line(QStringLiteral("Lỗi ") + inputs.differenceScript + QStringLiteral(": ") + file.errorString());
        return;
    }
    const QString script = QString::fromUtf8(file.readAll());
    orv::fb::Connection target;
    try {
        target.attach(connectionTo(inputs.destinationDatabase, inputs));
    } catch (const orv::fb::FbError& e) {
        line(QStringLiteral("Lỗi ") + e.message());
        return;
    }
    orv::fb::ScriptRunner runner(target);
    runner.onStatement = [this](const QString& statement) { line(firstLine(statement)); };
    runner.onStatementError = [this](const QString&, const QString& error) { line(QStringLiteral("Lỗi: ") + error); };
    runner.run(script);
    // Detaching can fail on its own. The statements have been run by then, so the error is only
    // logged.
    try {
        target.detach();
    } catch (const orv::fb::FbError& e) {
        line(QStringLiteral("Lỗi ") + e.message());
    }
}
