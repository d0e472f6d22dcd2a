/*
 * Lists the users of one unit and lets an administrator type a new password into an otherwise
 * read-only grid. ShowPasswordList() checks the rights, openUsers() runs the query for the unit,
 * and setUpColumns() then prepares the fields before the grid gets the dataset. The navigator's
 * post button sends the typed password through UserAdminRequests, and the local row is afterwards
 * emptied and its change merged, so that the text does not linger in the dataset.
 */
#include "core/DOIMK.h"

#include "core/TSDMD.h"
#include "core/UserAdminRequests.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/lists/GridFindPanel.h"
#include "framework/lists/GridView.h"
#include "framework/messages/MsgBox.h"

#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include "ui_DOIMK.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

/// The password column: typed masked, shown as dots while a new password waits to be saved.
class PasswordColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Shows eight dots whatever the length, so the grid does not reveal how long the typed
    // password is. An empty cell stays blank, which tells the rows with a new password from the
    // others.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        return value.toString().isEmpty() ? QString() : QString(8, QChar(0x25CF));
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        // Matches the varchar(100) to which the query casts its empty USERPASS column.
        edit->setMaxLength(100);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
};

}  // namespace

TDOIMKForm::TDOIMKForm(QWidget* owner) : TBaseDmForm(owner), ui(new Ui::TDOIMKPanel)
{
    setObjectName(QStringLiteral("TDOIMKForm"));
    setWindowTitle(QStringLiteral("Đổi mật khẩu"));
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    // Index 0 puts the panel with the search box above what the base form has already laid out.
    static_cast<QVBoxLayout*>(clientArea()->layout())->insertWidget(0, panel);
    connect(ui->findPanel, &GridFindPanel::searchChanged, this,
            [this](const QString& text) { gridModel()->setSearchText(text); });

    // The application role cannot read USERPASS: the list names its columns and brings an
    // empty USERPASS to type the new password into.
    qdDOIMK.setSql(QStringLiteral(
        "SELECT userid, ma_dv2, username, ho_ten, useradmin, usergroup, dev, CAST(NULL AS varchar(100)) AS userpass "
        "FROM USERS WHERE MA_DV2=:PMA_DV2 ORDER BY MA_DV2, USERNAME"));
    qdDOIMK.keyFields = QStringLiteral("USERID");
    qdDOIMK.updateTableName = QStringLiteral("USERS");
    if (TSDMDF)
        TSDMDF->Attach(qdDOIMK);

    TDBZKNavigator* bar = DBZKNavigator1();
    bar->setVisibleButtons({nbEdit, nbPost, nbClose});
    // Posting is routed to this form's own handler, because a password has to go through the
    // server request and not as an ordinary row update.
    bar->OnBtnPost = [this](TDBZKNavigator*) { DBZKNavigator1BtnPost(); };
    GrdBaseDmView()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed);
    resize(640, 440);
    FormCreate();
}

TDOIMKForm::~TDOIMKForm()
{
    // qdDOIMK is a member of this class and is destroyed before the base form, so the data source
    // has to let go of it here.
    SrcDm()->setDataset(nullptr);
    delete ui;
}

QLineEdit* TDOIMKForm::txtFind() const { return ui->findPanel->findEdit(); }

void TDOIMKForm::ShowPasswordList(QWidget* owner)
{
    if (!TSDMDF || !TSDMDF->M_UserAdmin)
        return;
    TDOIMKForm form(owner);
    form.openUsers(TSDMDF->M_MA_DV2);
    form.exec();
}

void TDOIMKForm::openUsers(const QString& PMA_DV2)
{
    // The dataset is closed first so that the new unit takes effect: open() then runs the query
    // with the parameter just set.
    qdDOIMK.close();
    qdDOIMK.params().param(QStringLiteral("PMA_DV2")).setAsString(PMA_DV2);
    qdDOIMK.open();
    setUpColumns();
}

void TDOIMKForm::setUpColumns()
{
    // The labels also decide visibility: a field missing here, such as USERID, gets an empty label
    // and is hidden, yet remains readable for the post. The keys are upper case because the field
    // names are converted to upper case before the lookup.
    const QHash<QString, QString> labels{{QStringLiteral("MA_DV2"), QStringLiteral("Mã đơn vị")},
                                         {QStringLiteral("USERNAME"), QStringLiteral("Tên NSD")},
                                         {QStringLiteral("HO_TEN"), QStringLiteral("Họ tên")},
                                         {QStringLiteral("USERPASS"), QStringLiteral("Mật khẩu")}};
    for (int i = 0; i < qdDOIMK.fieldCount(); ++i) {
        orv::data::Field* f = qdDOIMK.field(i);
        const QString name = f->name().toUpper();
        const QString label = labels.value(name);
        f->visible = !label.isEmpty();
        // Only the password column accepts typing; the other fields serve to recognise the user.
        f->readOnly = name != QLatin1String("USERPASS");
        if (f->visible)
            f->setDisplayLabel(label);
    }
    qdDOIMK.fieldByName(QStringLiteral("MA_DV2")).displayWidth = 10;
    qdDOIMK.fieldByName(QStringLiteral("USERNAME")).displayWidth = 16;
    qdDOIMK.fieldByName(QStringLiteral("USERPASS")).displayWidth = 16;
    // Attached only now, when labels, visibility and widths are set. The column lookups below go
    // through the grid model and so need the dataset in place.
    SrcDm()->setDataset(&qdDOIMK);
    GrdBaseDmView()->setItemDelegateForColumn(gridModel()->columnOf(QStringLiteral("USERPASS")),
                                              new PasswordColumnDelegate(this));
    for (int c = 0; c < gridModel()->columnCount(); ++c)
        GrdBaseDmView()->setColumnWidth(c, gridModel()->columnWidth(c, GrdBaseDmView()->fontMetrics()));
    // The full name takes the room the other columns leave.
    GrdBaseDmView()->horizontalHeader()->setStretchLastSection(false);
    GrdBaseDmView()->horizontalHeader()->setSectionResizeMode(gridModel()->columnOf(QStringLiteral("HO_TEN")),
                                                              QHeaderView::Stretch);
}

// Sends the password of the current row only. The order matters: commit the cell, read the text,
// let the server store it, then clear it locally. If the server refuses, the exception skips the
// clearing, so the typed text is still there for another try.
void TDOIMKForm::DBZKNavigator1BtnPost()
{
    if (!qdDOIMK.isActive() || qdDOIMK.isEmpty())
        return;
    try {
        GrdBaseDmView()->setFocus();  // a cell being typed in commits its text
        orv::data::postFocusedEditValue();
        qdDOIMK.edit();
        // Spaces at the ends are not part of the password: " abc " is sent as "abc", and a cell
        // holding only spaces counts as empty.
        const QString password = qdDOIMK.fieldByName(QStringLiteral("USERPASS")).asString().trimmed();
        if (password.isEmpty()) {
            // Leaves the edit state entered just above, so that the refused attempt changes
            // nothing in the row.
            qdDOIMK.cancel();
            Attention(QStringLiteral("Chưa nhập mật khẩu"));
            return;
        }
        UserAdminRequests::SetPassword(qdDOIMK.connection, qdDOIMK.fieldByName(QStringLiteral("USERID")).asLargeInt(),
                                       password);
        // The typed text goes as soon as the server has the hash.
        qdDOIMK.fieldByName(QStringLiteral("USERPASS")).setValue(QVariant());
        qdDOIMK.post();
        // Takes the local change into the base data, so that the emptied USERPASS does not stay
        // behind as a pending update of USERS.
        qdDOIMK.mergeChangeLog();
    } catch (...) {
        Attention(ErrorText(std::current_exception()));
        return;
    }
    ShowPlainMessage(QStringLiteral("Đã thực hiện xong!"));
}
