#pragma once

#include "framework/forms/Base.h"

#include <QString>

#include <functional>
#include <memory>

class FormCloseLock;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
namespace orv::disc {
class Burner;
}
namespace Ui { class TBackupCDPanel; }

/// The disc backup: the unit's data copied from the server into a Firebird file made from the
/// template, packed as "TS10" + unit code + ".Z" in the temporary folder and burned onto a
/// disc. Success is told only once the disc has been read back without error; OK and close
/// stay off from the start of a run until the burner reports the job done.
class TBackupCDForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TBackupCDForm(QWidget* owner = nullptr);
    ~TBackupCDForm() override;

    /// False when the burner could not be started (its error was shown): the opener closes
    /// the form without showing it.
    bool burnerActive() const { return m_active; }

    /// The opener's mode; OK runs the backup only for 1.
    int BRType = 0;
    /// Milliseconds of a steady clock (tests set their own).
    std::function<qint64()> tickCount;

    orv::disc::Burner& Burner() const { return *m_burner; }
    QComboBox* cbDrives() const;
    QPlainTextEdit* mLog() const;
    QLabel* lblFile() const;
    QLabel* lblSpeed() const;
    QLabel* lblTime() const;
    QProgressBar* pbProgress() const;
    bool Verifying = false;
    qint64 BurnStart = 0;

    void btChapNhanClick();
    void DoSaoLuu();
    void FillDriveList();
    void SelectBurnDrive();
    void ShowBurnerError();
    void BurnLog(const QString& text, const QString& detail);
    /// The archive of unit `unit`, and the database entry inside it.
    static QString archiveName(const QString& unit);
    static QString databaseName(const QString& unit);

private:
    void FormCreate();
    void connectBurner();
    void onProgress(double percent, int speed);
    /// The end of a burn: the lock goes and the outcome is told.
    void onJobDone();
    void addLog(const QString& line);

    Ui::TBackupCDPanel* ui;
    std::unique_ptr<orv::disc::Burner> m_burner;
    std::unique_ptr<FormCloseLock> m_running;
    bool m_active = false;
    QString m_jobError;
    bool m_verified = false;
};

/// "Sao lưu dữ liệu ra đĩa CD/DVD": the disc backup in backup mode, shown modally.
void OpenDiscBackup(QWidget* owner = nullptr);
