#pragma once

#include "framework/forms/Base.h"

class ClientQuery;
class QLineEdit;
namespace orv::data { class DataSource; class DbCheckBox; class DbEdit; }
namespace Ui { class TEditUserPanel; }

/// The user editor: the current row of the user list (`qdUSERS`), which the opener has put
/// into insert or edit, plus the two password boxes, which always start empty. "Chấp nhận"
/// runs the checks and saves the row with its password through the server; "Quay ra", Esc
/// or closing drops the row's pending change.
class TEditUserForm : public TBaseForm {
    Q_OBJECT
public:
    /// `users`: the user list standing on the row to edit; `editing`: an existing user (else
    /// a new one); `loggedOnIsAdmin`: whether the administrator box may be changed.
    TEditUserForm(ClientQuery& users, bool editing, bool loggedOnIsAdmin, QWidget* owner = nullptr);
    ~TEditUserForm() override;

    orv::data::DbEdit* txtUSERNAME() const;
    orv::data::DbEdit* txtHo_Ten() const;
    orv::data::DbCheckBox* chkUSERADMIN() const;
    QLineEdit* txtUserPass() const;
    QLineEdit* txtUserPass2() const;

    void done(int result) override;

protected:
    void FormShow() override;

private:
    void btChapNhanClick();

    Ui::TEditUserPanel* ui;
    ClientQuery& m_users;
    orv::data::DataSource* m_source;
    bool m_editing;
};
