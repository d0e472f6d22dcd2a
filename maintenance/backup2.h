#pragma once

#include "framework/forms/Base.h"
#include "framework/client/ClientQuery.h"

#include <QString>

#include <functional>

class ArchiveBackup;
class QLineEdit;
class QPlainTextEdit;
namespace Ui { class TBackup2Panel; }

/// The archive backup: the unit's rows of 20 tables as ".data" files packed into
/// "TSKEZ" + unit code + ".Z" (a ZIP with LZMA entries) in a folder the user chooses. A table
/// that fails is shown and the run goes on, but then no archive is written (an older one stays
/// as it was) and the run ends with the failure message.
class TBackup2Form : public TBaseForm {
    Q_OBJECT
public:
    explicit TBackup2Form(QWidget* owner = nullptr);
    ~TBackup2Form() override;

    /// The opener's mode (1 = backup); the form does not read it.
    int BRType = 0;

    QLineEdit* txtPath() const;
    QPlainTextEdit* mLog() const;
    ClientQuery qTbl{QStringLiteral("qTbl")};
    /// The chosen folder with a trailing separator, set by the last run.
    QString lPath;

    /// The whole backup (the OK button).
    void btChapNhanClick();
    /// Exports one table of the unit (its query `text`, when not blank, else the default one,
    /// was started with the run): waits for it and logs it. A failure is shown in a plain box
    /// and remembered; it does not stop the run.
    void ExportTableToFile(const QString& table, const QString& text);

    /// The name of the archive of unit `unit`.
    static QString archiveName(const QString& unit);
    /// The archive's entry of table `table`.
    static QString entryName(const QString& table);

private:
    void addLog(const QString& line);
    void chooseFolder();

    Ui::TBackup2Panel* ui;
    ArchiveBackup* m_backup = nullptr;
    bool m_failed = false;
};
