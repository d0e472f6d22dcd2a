#pragma once

#include "framework/forms/BaseDm.h"
#include "framework/client/ClientQuery.h"

class QLineEdit;
namespace Ui { class TDOIMKPanel; }

/// The password list (administrators only): the users of the current unit, with a column
/// in which a new password is typed. Post sends it to the server, which stores its hash; a
/// stored password is never read, so never shown.
class TDOIMKForm : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TDOIMKForm(QWidget* owner = nullptr);
    ~TDOIMKForm() override;

    /// The key's opener: for an administrator opens the list on the current unit and shows
    /// it modally; for anybody else does nothing.
    static void ShowPasswordList(QWidget* owner);
    /// Opens the list on the users of unit `PMA_DV2`.
    void openUsers(const QString& PMA_DV2);

    /// USERS without the stored password; USERPASS is an empty column to type into.
    ClientQuery qdDOIMK{QStringLiteral("qdDOIMK")};
    QLineEdit* txtFind() const;

    void DBZKNavigator1BtnPost();

private:
    void setUpColumns();

    Ui::TDOIMKPanel* ui;
};
