/*
 * Runs the user list and keeps a user's rights rows in step with the menu. The constructor builds
 * the grid and opens `qdUSERS`; prepare has to follow, because the rights code depends on the
 * `mainmn` and `mUMenu` it fills. Insert and the rights button both go through syncRights, which
 * loads one user's rows into `qdUMenu`, changes them there and sends them. Both queries belong to
 * the data module and are shared, so a step that fails takes its pending changes back before the
 * error is shown.
 */
#include "core/USERMNGR.h"

#include "core/CheckColumnDelegate.h"
#include "core/EDITUSER.h"
#include "core/MenuTree.h"
#include "core/QUYEN.h"
#include "core/TSDMD.h"
#include "core/UMenuSync.h"
#include "core/UserEditorChecks.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/messages/ErrorText.h"
#include "framework/lists/GridView.h"
#include "framework/messages/MsgBox.h"

#include "platform/data/DataSource.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include "ui_USERMNGR.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Call it only from inside a catch block: std::current_exception is null anywhere else.
void showError()
{
    Attention(ErrorText(std::current_exception()));
}

}  // namespace

TUSERMNGRFORM::TUSERMNGRFORM(QWidget* owner)
    : TBaseDmForm(owner), ui(new Ui::TUSERMNGRPanel), qdUSERS(TSDMDF->qdUSERS)
{
    setObjectName(QStringLiteral("TUSERMNGRFORM"));
    setWindowTitle(QStringLiteral("Quản lý người sử dụng"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    clientArea()->layout()->addWidget(panel);

    // The grid only shows and selects rows; changes to a user go through TEditUserForm, so that
    // its checks cannot be bypassed by typing in a cell.
    gridModel()->setEditable(false);
    GrdBaseDmView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdBaseDmView()->setSelectionBehavior(QAbstractItemView::SelectRows);

    TDBZKNavigator* bar = DBZKNavigator1();
    bar->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbClose});
    bar->OnBtnInsert = [this](TDBZKNavigator*) { DBZKNavigator1BtnInsert(); };
    bar->OnBtnEdit = [this](TDBZKNavigator*) { DBZKNavigator1BtnEdit(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DBZKNavigator1BtnDelete(); };
    connect(ui->bPhanQuyen, &QPushButton::clicked, this, [this] { bPhanQuyenClick(); });

    using orv::data::FieldType;
    mUMenu.addField(QStringLiteral("ID"), FieldType::LargeInt);
    mUMenu.addField(QStringLiteral("PID"), FieldType::LargeInt);
    mUMenu.addField(QStringLiteral("CAPTION"), FieldType::WideString, 360);
    mUMenu.addField(QStringLiteral("ENABLED"), FieldType::Integer);
    mUMenu.addField(QStringLiteral("USERNAME"), FieldType::WideString, 20);
    mUMenu.addField(QStringLiteral("BASERIGHT"), FieldType::Integer);
    mUMenu.addField(QStringLiteral("USERID"), FieldType::LargeInt);

    resize(620, 440);
    // Runs before prepare, so `mainmn` is still null and FormCreate must not touch the menu tree.
    // Called from the constructor, it resolves to this class's version even if a subclass
    // overrides it.
    FormCreate();
}

TUSERMNGRFORM::~TUSERMNGRFORM()
{
    // `qdUSERS` is a reference into the data module, not the form's own query, so the form
    // detaches its grid from it and does not delete it.
    SrcDm()->setDataset(nullptr);
    delete ui;
}

QPushButton* TUSERMNGRFORM::bPhanQuyen() const { return ui->bPhanQuyen; }

void TUSERMNGRFORM::ShowUserManager(QWidget* owner)
{
    TUSERMNGRFORM form(owner);
    // Has to come before exec: the Insert and rights handlers dereference `mainmn`, which is null
    // until here.
    form.prepare(MenuTree::mainMenu(), TSDMDF->M_UserAdmin);
    form.exec();
}

void TUSERMNGRFORM::prepare(const MenuTree& tree, bool loggedOnIsAdmin)
{
    mainmn = &tree;
    m_loggedOnIsAdmin = loggedOnIsAdmin;
    mUMenu.close();
    mUMenu.open();
    // DeleteMenu reads only the IDs of these rows, so the user number 1 has no effect on whose
    // rights are compared later.
    appendmenu(mUMenu, 1);
    if (!loggedOnIsAdmin) {
        ui->bPhanQuyen->hide();
        TButtonSet buttons = DBZKNavigator1()->VisibleButtons();
        // Edit stays visible, because such a user may still edit his own row; editRefusal turns
        // down the others.
        buttons.remove(nbInsert).remove(nbDelete);
        DBZKNavigator1()->setVisibleButtons(buttons);
    }
}

void TUSERMNGRFORM::FormCreate()
{
    // The query is shared and may still be open from earlier use, so it is closed first and
    // reopened with the current unit as its parameter.
    qdUSERS.close();
    qdUSERS.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    qdUSERS.open();
    setUpColumns();
}

void TUSERMNGRFORM::setUpColumns()
{
    const QHash<QString, QString> labels{{QStringLiteral("USERNAME"), QStringLiteral("Người sử dụng")},
                                         {QStringLiteral("HO_TEN"), QStringLiteral("Họ và tên")},
                                         {QStringLiteral("USERADMIN"), QStringLiteral("Quản trị hệ thống")}};
    for (int i = 0; i < qdUSERS.fieldCount(); ++i) {
        orv::data::Field* f = qdUSERS.field(i);
        // A field missing from the table gets an empty label and is hidden. It stays in the
        // dataset, so the handlers can still read DEV and USERID by name.
        const QString label = labels.value(f->name().toUpper());
        f->visible = !label.isEmpty();
        if (f->visible)
            f->setDisplayLabel(label);
    }
    qdUSERS.fieldByName(QStringLiteral("USERNAME")).displayWidth = 18;
    qdUSERS.fieldByName(QStringLiteral("USERADMIN")).displayWidth = 16;
    // The column numbers used below come from the grid model, so the dataset must be attached
    // before they are looked up.
    SrcDm()->setDataset(&qdUSERS);
    const int adminColumn = gridModel()->columnOf(QStringLiteral("USERADMIN"));
    GrdBaseDmView()->setItemDelegateForColumn(adminColumn, new CheckColumnDelegate(false, this));
    for (int c = 0; c < gridModel()->columnCount(); ++c)
        GrdBaseDmView()->setColumnWidth(c, gridModel()->columnWidth(c, GrdBaseDmView()->fontMetrics()));
    // The full name takes the room the other columns leave.
    GrdBaseDmView()->horizontalHeader()->setStretchLastSection(false);
    GrdBaseDmView()->horizontalHeader()->setSectionResizeMode(gridModel()->columnOf(QStringLiteral("HO_TEN")),
                                                              QHeaderView::Stretch);
}

void TUSERMNGRFORM::appendmenu(orv::data::Dataset& ds, qint64 USERID)
{
    // The missing rows are worked out in full from a snapshot of `ds` before the first append, so
    // the loop never searches a dataset it is changing.
    const QList<UMenuRow> missing = UMenuSync::appendmenu(*mainmn, UMenuRow::fromRowSet(ds.toRowSet()), USERID);
    for (const UMenuRow& row : missing) {
        ds.append();
        ds.fieldByName(QStringLiteral("USERID")).setAsInteger(row.userId);
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(row.id);
        // An entry of the menu bar carries an invalid `pid`, so its PID is left unassigned instead
        // of being set to 0, which would look like a parent's key.
        if (row.pid.isValid())
            ds.fieldByName(QStringLiteral("PID")).setAsInteger(row.pid.toLongLong());
        ds.fieldByName(QStringLiteral("CAPTION")).setAsString(row.caption);
        ds.fieldByName(QStringLiteral("ENABLED")).setValue(row.enabled);
        ds.post();
    }
}

// Needs `mUMenu` filled by prepare: against an empty table every row of the user would count as
// stale and be deleted.
void TUSERMNGRFORM::DeleteMenu(orv::data::Dataset& rights, qint64 USERID)
{
    QSet<qint64> inMenu;
    for (const UMenuRow& row : UMenuRow::fromRowSet(mUMenu.toRowSet()))
        inMenu.insert(row.id);
    rights.first();
    while (!rights.eof()) {
        const bool stale = rights.fieldByName(QStringLiteral("USERID")).asLargeInt() == USERID
                           && !inMenu.contains(rights.fieldByName(QStringLiteral("ID")).asLargeInt());
        // After a deletion the cursor already stands on the following row, so only a kept row
        // calls next. With rows 5, 6 and 7 and 6 stale, deleting 6 leaves the cursor on 7; a next
        // there would skip it unchecked.
        if (stale)
            rights.deleteRecord();
        else
            rights.next();
    }
}

// Leaves `qdUMenu` open on the user's rows when it succeeds, which bPhanQuyenClick relies on to
// show them.
void TUSERMNGRFORM::syncRights(qint64 USERID, bool deleteStale)
{
    ClientQuery& qdUMenu = TSDMDF->qdUMenu;
    qdUMenu.close();
    qdUMenu.params().param(QStringLiteral("PUSERID")).setAsLargeInt(USERID);
    qdUMenu.open();
    try {
        if (deleteStale)
            DeleteMenu(qdUMenu, USERID);
        appendmenu(qdUMenu, USERID);
        qdUMenu.applyUpdates();
    } catch (...) {
        // Deletions and additions not yet sent are dropped, so they cannot go out with a later
        // applyUpdates on the shared query. The error is passed on for the caller to show.
        qdUMenu.cancelUpdates();
        throw;
    }
}

void TUSERMNGRFORM::DBZKNavigator1BtnInsert()
{
    qint64 newId = 0;
    try {
        newId = TSDMDF->GetAutoInc(QStringLiteral("G_ID"));
        qdUSERS.append();
        qdUSERS.fieldByName(QStringLiteral("USERADMIN")).setAsInteger(0);
        qdUSERS.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        qdUSERS.fieldByName(QStringLiteral("USERID")).setAsInteger(newId);
    } catch (...) {
        // GetAutoInc can throw before append has started a row, so there is only something to
        // cancel if the query is in an edit state.
        if (qdUSERS.isEditing())
            qdUSERS.cancel();
        showError();
        return;
    }
    TEditUserForm editor(qdUSERS, false, m_loggedOnIsAdmin, this);
    editor.setWindowTitle(QStringLiteral("Thêm người sử dụng"));
    if (editor.exec() != QDialog::Accepted)
        return;
    try {
        // Reached only once the editor was accepted, so an abandoned insert creates no rights
        // rows. A new user has no stale rows to delete. If this fails the user remains, and the
        // rights button appends the missing rows the next time it is used.
        syncRights(newId, false);
    } catch (...) {
        showError();
    }
}

void TUSERMNGRFORM::DBZKNavigator1BtnEdit()
{
    if (!qdUSERS.isActive() || qdUSERS.isEmpty())
        return;
    const QString refusal = UserEditorChecks::editRefusal(
        qdUSERS.fieldByName(QStringLiteral("DEV")).asInteger() == 1,
        qdUSERS.fieldByName(QStringLiteral("USERNAME")).asString(), m_loggedOnIsAdmin, TSDMDF->M_UserName);
    if (!refusal.isEmpty()) {
        Attention(refusal);
        return;
    }
    // The row is put in edit state only after the refusal check, so a refused row is never left
    // with an open edit.
    qdUSERS.edit();
    TEditUserForm editor(qdUSERS, true, m_loggedOnIsAdmin, this);
    editor.setWindowTitle(QStringLiteral("Sửa thông tin người sử dụng"));
    editor.exec();
}

void TUSERMNGRFORM::DBZKNavigator1BtnDelete()
{
    if (!qdUSERS.isActive() || qdUSERS.isEmpty())
        return;
    const QString refusal = UserEditorChecks::deleteRefusal(qdUSERS.fieldByName(QStringLiteral("DEV")).asInteger() == 1);
    if (!refusal.isEmpty()) {
        Attention(refusal);
        return;
    }
    if (MsgBox(MsgDlgBtn::Yes, QStringLiteral("Có chắc chắn xóa không?"), MsgDlgType::Confirmation,
               {MsgDlgBtn::Yes, MsgDlgBtn::No}, QStringLiteral("Chú ý")) != mrYes)
        return;
    // Taken before the deletion, while the row is still current; the catch block needs it to find
    // the row again.
    const orv::data::Bookmark row = qdUSERS.bookmark();
    qdUSERS.deleteRecord();
    try {
        qdUSERS.applyUpdates();
    } catch (...) {
        // The refusal is shown and the row comes back.
        qdUSERS.revertRow(row);
        qdUSERS.gotoBookmark(row);
        showError();
    }
}

void TUSERMNGRFORM::bPhanQuyenClick()
{
    if (!qdUSERS.isActive() || qdUSERS.isEmpty())
        return;
    const qint64 userId = qdUSERS.fieldByName(QStringLiteral("USERID")).asLargeInt();
    const QString userName = qdUSERS.fieldByName(QStringLiteral("USERNAME")).asString();
    try {
        // Stale rows are deleted here too, so the rights form opens on rows that match the present
        // menu. On failure it does not open at all.
        syncRights(userId, true);
    } catch (...) {
        showError();
        return;
    }
    TQuyenForm rights(TSDMDF->qdUMenu, this);
    rights.setWindowTitle(QStringLiteral("Phân quyền sử dụng cho người sử dụng") + userName);
    rights.exec();
}
