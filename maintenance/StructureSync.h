#pragma once

#include <QString>

#include <functional>

/// What one structure synchronisation works on: the reference and the file brought to it,
/// as whom, and where the difference script goes.
struct StructureSyncInputs {
    /// "127.0.0.1/3050:" when a Firebird server serves the files, else empty (the embedded
    /// engine opens them).
    QString serverPrefix;
    QString sourceDatabase;       ///< the reference, prefix included
    QString destinationDatabase;  ///< the file brought to the reference, prefix included
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString differenceScript;     ///< "CompRes.sql" in the program folder
};

/// The server through which the structure check reaches the files when the program folder
/// holds "server.txt".
inline constexpr const char* LocalFirebirdServer = "127.0.0.1/3050:";

/// Inputs of the structure check of `appPath` (program folder, trailing separator): the
/// data file "DATA/ORVA.FDB" to the reference "DATA/CHUAN2.FDB", through the local server
/// when "server.txt" exists.
StructureSyncInputs StructureCheckInputs(const QString& appPath, const QString& password);

/// Inputs of the restore: the unpacked file `database` to the template "CHUAN.FDB" of
/// `appPath`, always through the embedded engine.
StructureSyncInputs RestoreSyncInputs(const QString& appPath, const QString& database, const QString& password);

/// The administrator password of the local Firebird files: `[firebird] password` of the
/// installation settings file (empty when the file has none).
QString FirebirdPassword(const QString& settingsFile);

/// Brings a Firebird file to the structure of its reference in two runs: the comparison
/// writes the differences as DDL to the difference script, then "Đang thực hiện đồng bộ cấu
/// trúc" is logged and the script's statements run one by one against the destination.
///
/// Nothing is thrown: a statement the engine refuses logs "Lỗi: " + its text and the next
/// one runs; a database that cannot be opened logs "Lỗi " + the engine's text and ends that
/// run. The password reaches no log line and no script.
class StructureSyncScript {
public:
    /// Receives each log line.
    std::function<void(const QString&)> log;
    /// Called after each log line (the restore lets the window repaint there).
    std::function<void()> progress;

    void run(const StructureSyncInputs& inputs);

private:
    /// Writes the difference script; false when a database could not be opened.
    bool compare(const StructureSyncInputs& inputs);
    void execute(const StructureSyncInputs& inputs);
    void line(const QString& text);
};
