/*
 * Edits one user row that belongs to the caller's dataset. Name, full name and administrator flag
 * are bound to that dataset through m_source, while the two password boxes are plain edits whose
 * text never enters the row here. Accepting commits the focused editor, runs UserEditorChecks and
 * then saves through UserAdminRequests; the form closes only if all three succeed. Any other way
 * out goes through done(), which undoes the changes to the row.
 */
#include "core/EDITUSER.h"

#include "core/UserAdminRequests.h"
#include "core/UserEditorChecks.h"

#include "framework/messages/ErrorText.h"
#include "framework/messages/MsgBox.h"

#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_EDITUSER.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The dataset is held by reference and not owned, so it must outlive the form. The data source is
// a child of the form and goes with it.
TEditUserForm::TEditUserForm(ClientQuery& users, bool editing, bool loggedOnIsAdmin, QWidget* owner)
    : TBaseForm(owner), ui(new Ui::TEditUserPanel), m_users(users), m_source(new orv::data::DataSource(&users, this)),
      m_editing(editing)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TEditUserForm"));
    // A dialog without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    ui->txtUSERNAME->setUpperCase(true);
    ui->txtUSERNAME->setDataSource(m_source);
    ui->txtUSERNAME->setFieldName(QStringLiteral("USERNAME"));
    ui->txtHo_Ten->setDataSource(m_source);
    ui->txtHo_Ten->setFieldName(QStringLiteral("HO_TEN"));
    ui->chkUSERADMIN->setValueChecked(1);
    ui->chkUSERADMIN->setValueUnchecked(0);
    ui->chkUSERADMIN->setDataSource(m_source);
    ui->chkUSERADMIN->setFieldName(QStringLiteral("USERADMIN"));
    // Anyone else still sees the flag but cannot change it.
    ui->chkUSERADMIN->setEnabled(loggedOnIsAdmin);

    connect(btChapNhan(), &QPushButton::clicked, this, [this] { btChapNhanClick(); });
    resize(420, 240);
    FormCreate();
}

TEditUserForm::~TEditUserForm()
{
    delete ui;
}

orv::data::DbEdit* TEditUserForm::txtUSERNAME() const { return ui->txtUSERNAME; }
orv::data::DbEdit* TEditUserForm::txtHo_Ten() const { return ui->txtHo_Ten; }
orv::data::DbCheckBox* TEditUserForm::chkUSERADMIN() const { return ui->chkUSERADMIN; }
QLineEdit* TEditUserForm::txtUserPass() const { return ui->txtUserPass; }
QLineEdit* TEditUserForm::txtUserPass2() const { return ui->txtUserPass2; }

void TEditUserForm::FormShow()
{
    ui->txtUserPass->clear();
    ui->txtUserPass2->clear();
    ui->txtUSERNAME->setFocus();
}

void TEditUserForm::btChapNhanClick()
{
    // Has to come first, because the checks below read the names from the dataset and not from the
    // boxes. If the commit fails, the form stays open and nothing has been checked or sent.
    try {
        // The text still being typed counts.
        orv::data::postFocusedEditValue();
    } catch (...) {
        Attention(ErrorText(std::current_exception()));
        return;
    }
    UserEditorInput input;
    input.userName = m_users.fieldByName(QStringLiteral("USERNAME")).asString();
    input.fullName = m_users.fieldByName(QStringLiteral("HO_TEN")).asString();
    input.password = ui->txtUserPass->text();
    input.password2 = ui->txtUserPass2->text();
    input.editing = m_editing;
    // The verdict carries the message, the box to return to, and the password to save, so the code
    // below uses verdict.password and not the text of the box.
    const UserEditorChecks::Verdict verdict = UserEditorChecks::check(input);
    if (!verdict.accepted()) {
        Attention(verdict.message);
        switch (verdict.focus) {
        case UserEditorChecks::Box::UserName: ui->txtUSERNAME->setFocus(); break;
        case UserEditorChecks::Box::FullName: ui->txtHo_Ten->setFocus(); break;
        // A complaint about anything but the two names leads to the first password box.
        default: ui->txtUserPass->setFocus(); break;
        }
        return;
    }
    try {
        // An empty string stands for leaving the stored password as it is, which is why it is
        // passed only when the verdict says so.
        UserAdminRequests::SaveUser(m_users, verdict.keepPassword ? QString() : verdict.password);
    } catch (...) {
        // A refused save (a user name the unit has already, a rule of the server) is shown;
        // the row stays as typed so it can be corrected or dropped with "Quay ra".
        Attention(ErrorText(std::current_exception()));
        ui->txtUSERNAME->setFocus();
        return;
    }
    // The base version is enough here: the row is saved, and the override's clean-up applies only
    // to results other than Accepted.
    TBaseForm::done(QDialog::Accepted);
}

// QDialog routes Esc and closing the window through reject() to this method, so overriding it
// covers these ways out in one place.
void TEditUserForm::done(int result)
{
    if (result != QDialog::Accepted) {
        // Drop the pending edit or insert, and a change the server refused, so that it is
        // never sent again with a later save.
        if (m_users.isEditing())
            m_users.cancel();
        // Checked after cancel(), since a row can have left the edit state and still carry an
        // unsaved change. isActive() comes first because only an open dataset has a current row to
        // ask about.
        if (m_users.isActive() && m_users.rowStatus() != orv::data::RowStatus::Unchanged)
            m_users.revertRecord();
    }
    TBaseForm::done(result);
}
