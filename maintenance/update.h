#pragma once

#include "framework/forms/Base.h"
#include "maintenance/FileDownload.h"
#include "maintenance/UpdateSettings.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QPlainTextEdit;
class QProgressBar;
namespace Ui { class TUpdPanel; }

/// The online update: compares the program's version with the one the update server
/// publishes, downloads the package when the server's is newer, checks its signature and its
/// entries, installs it over the program folder and hands over to the updater, which starts
/// the program again once this one has ended.
class TUpdForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TUpdForm(QWidget* owner = nullptr);
    ~TUpdForm() override;

    QPlainTextEdit* Memo1() const;
    QProgressBar* progress1() const;

    /// The whole update (the OK button).
    void btChapNhanClick();
    /// One GET of `address` into `file`; a failure's text becomes a line of the log and no
    /// file is left. True when the file arrived whole.
    bool DownloadFile(const QUrl& address, const QString& file);

    /// The program's version as the build gave it.
    QString programVersion;
    /// The program file that an update replaces: the running program's name in the data
    /// module's program folder.
    QString programFile;
    /// Starts the updater without waiting for it; true when it started.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    /// Closes the main window and ends the program.
    std::function<void()> quit;

private:
    void addLog(const QString& line);
    /// Fetches and checks the package's signature and entries; false (package deleted, the
    /// reason logged and shown) when it may not be installed.
    bool verifyPackage(const QString& packageName, const QString& package);

    Ui::TUpdPanel* ui;
    FileDownload m_http;
    UpdateSettings m_settings;
};
