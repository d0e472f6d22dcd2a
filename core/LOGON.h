#pragma once

#include "framework/forms/Base.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class RecentEntryEdit;
namespace Ui { class TLogonPanel; }

/// The logon dialog: server (blank for local mode), unit code, user name and password,
/// checked in that order and then by the data module's `Logon`. On success the data
/// module holds the logged-on unit and user and the three recent-entry lists are saved in
/// the program folder ("Server.ini", "Donvi.ini", "User.ini").
class TLogonForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TLogonForm(QWidget* owner = nullptr);
    ~TLogonForm() override;

    RecentEntryEdit* txtSvrAdress() const;
    RecentEntryEdit* txtMA_DV2() const;
    RecentEntryEdit* txtTen() const;
    QLineEdit* txtMatKhau() const;

    /// The preset server entries used while no "Server.ini" exists: the installation's
    /// public server address when it has one, then "127.0.0.1".
    static QStringList PresetServers(const QString& publicAddress);

protected:
    void FormShow() override;

private:
    void WMStartLogon();
    void btChapNhanClick();
    void saveLists();

    Ui::TLogonPanel* ui;
};
