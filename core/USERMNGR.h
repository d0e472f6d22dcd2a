#pragma once

#include "framework/forms/BaseDm.h"

#include "platform/data/MemTable.h"

class ClientQuery;
class MenuTree;
class QPushButton;
namespace Ui { class TUSERMNGRPanel; }

/// The user manager: the users of the current unit (the data module's `qdUSERS`), with Insert,
/// Edit and Delete through the user editor and the button "Phân quyền chức năng" that opens
/// a user's rights tree. What a user who is not an administrator may do is narrowed by the
/// opener (ShowUserManager) and by the Edit rule; the server enforces the same rules.
class TUSERMNGRFORM : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TUSERMNGRFORM(QWidget* owner = nullptr);
    ~TUSERMNGRFORM() override;

    /// The main-menu handler's opener: sets `mainmn`, fills `mUMenu` with the menu tree for
    /// USERID 1, narrows the form for a user who is not an administrator, shows it modally.
    static void ShowUserManager(QWidget* owner);
    /// Everything the opener does but showing; for tests.
    void prepare(const MenuTree& tree, bool loggedOnIsAdmin);

    /// The menu tree whose items users get rights on.
    const MenuTree* mainmn = nullptr;
    /// The current menu tree as UMENU rows (ID, PID, CAPTION, ENABLED, USERNAME, BASERIGHT,
    /// USERID); `DeleteMenu` drops a user's rows whose ID it lacks.
    orv::data::MemTable mUMenu{QStringLiteral("mUMenu")};

    QPushButton* bPhanQuyen() const;

    /// Appends to `ds` the rows `USERID` lacks for the items of `mainmn` (posted, not sent).
    void appendmenu(orv::data::Dataset& ds, qint64 USERID);
    /// Deletes from `qdUMenu` the rows of `USERID` whose item `mUMenu` does not hold.
    void DeleteMenu(orv::data::Dataset& qdUMenu, qint64 USERID);

    void DBZKNavigator1BtnInsert();
    void DBZKNavigator1BtnEdit();
    void DBZKNavigator1BtnDelete();
    void bPhanQuyenClick();

protected:
    void FormCreate() override;

private:
    void setUpColumns();
    /// Opens qdUMenu on `USERID`'s rows, brings them in step with the menu and sends them.
    void syncRights(qint64 USERID, bool deleteStale);

    Ui::TUSERMNGRPanel* ui;
    ClientQuery& qdUSERS;
    bool m_loggedOnIsAdmin = false;
};
