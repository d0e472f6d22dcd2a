/*
 * Keeps the opening balances of tools as one flat list, edited in place. The navigator's buttons
 * drive a single query: insert and new item append a row, the code fields fill codes and names
 * from the lookups, and Save checks the rows before the resolver sends them. Search replaces the
 * query's statement, and the list window shows that same query with more columns. The dataset's
 * state decides whether the grid may be used, so a row being inserted cannot be left through it.
 */
#include "tools/DUCCDC.h"

#include "tools/TimCCDC.h"
#include "tools/ToolCodeField.h"
#include "tools/ToolDialogs.h"
#include "tools/ToolSearch.h"

#include "core/TSDMD.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lists/DanhSach2.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_DUCCDC.h"

#include <QFocusEvent>
#include <QPushButton>
#include <QVBoxLayout>

using FormSteps::focusIfPossible;

namespace {

const QStringList kEdits{QStringLiteral("txtMa_Dvsd"), QStringLiteral("txtMa_Pb"), QStringLiteral("txtMa_Ccdc"),
                         QStringLiteral("txtSl"), QStringLiteral("txtTien")};
// Display names that come with the rows but are not stored in the balances; afterOpen takes them
// out of the update.
const QStringList kJoined{QStringLiteral("ten_pb"), QStringLiteral("ten_dvsd"), QStringLiteral("ten_ccdc"), QStringLiteral("dvt")};

// Copies the values of a built search into the query's parameters. They are looked up by name, so
// the matching statement must be set first.
void bindParams(orv::data::Params& params, const BoundQuery& q)
{
    for (const auto& [name, value] : q.params) {
        orv::data::Param& p = params.param(name);
        // A 64-bit value is passed as a number; a value of another type, a plain int included,
        // goes as its text.
        if (value.metaType().id() == QMetaType::LongLong)
            p.setAsLargeInt(value.toLongLong());
        else
            p.setAsString(value.toString());
    }
}

}  // namespace

VoucherLineRules TDUCCDCForm::balanceRules()
{
    VoucherLineRules r;
    // Only names followed by ";" are left out: the tool code counts.
    r.blankExclude = QStringLiteral("MA_DV2;ID;MA_CCDC");
    r.keepOneWhenAllBlank = false;
    // The order matters: it is the order in which a row's gaps are reported, and refuseRow uses
    // the failure's number as an index into this list. The second text is the object name of the
    // box to focus.
    r.checks = {
        {QStringLiteral("Chưa vào đơn vị quản lý"), QStringLiteral("txtMa_Pb"),
         [](const orv::data::Dataset& d) { return isBlank(d, QStringLiteral("MA_PB")); }},
        {QStringLiteral("Chưa vào mã công cụ, dụng cụ"), QStringLiteral("txtMa_CCDC"),
         [](const orv::data::Dataset& d) { return isBlank(d, QStringLiteral("MA_CCDC")); }},
        {QStringLiteral("Chưa vào số lượng"), QStringLiteral("txtSl"),
         [](const orv::data::Dataset& d) { return isZero(d, QStringLiteral("SL")); }},
    };
    return r;
}

TDUCCDCForm::TDUCCDCForm(QWidget* owner)
    : TbaseEditForm(owner), ui(new Ui::TDUCCDCPanel), m_source(new orv::data::DataSource(this)), m_lookups(this),
      m_rules(balanceRules()), m_resolver(TSDMDF->Connection())
{
    setObjectName(QStringLiteral("TDUCCDCForm"));
    setWindowTitle(QStringLiteral("Nhập số dư công cụ dụng cụ"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    m_source->setObjectName(QStringLiteral("dsDuccdc"));

    TSDMDF->Attach(qdDuccdc);
    const BoundQuery all = buildToolSearch({QStringLiteral("duccdc"), QString()}, {}, TSDMDF->M_MA_DV2);
    qdDuccdc.setSql(all.sql);
    // The select brings in names from other tables, so the key and the table to update are named
    // explicitly.
    qdDuccdc.keyFields = QStringLiteral("ma_dv2;id");
    qdDuccdc.updateTableName = QStringLiteral("duccdc");
    // Fills both parts of the key as soon as a row is begun; neither has a box on the form.
    qdDuccdc.on.onNewRecord = [](orv::data::Dataset& ds) {
        ds.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(TSDMDF->GetAutoInc(QStringLiteral("G_ID")));
    };
    // Set at each opening because a search closes the query and opens it with another statement. A
    // joined field missing from the result is passed over.
    qdDuccdc.on.afterOpen = [this](orv::data::Dataset& ds) {
        for (const QString& f : kJoined)
            if (orv::data::Field* field = ds.findField(f))
                field->inUpdate = false;
        showForGrid();
    };
    // A row being inserted keeps the cursor: the grid is closed until it is saved.
    qdDuccdc.on.afterInsert = [this](orv::data::Dataset&) { ui->GrdBaseDm->setEnabled(false); };

    m_source->setDataset(&qdDuccdc);
    bindToolEditors(m_source, {{ui->txtMa_Pb, "MA_PB"}, {ui->txtTen_Pb, "TEN_PB"}, {ui->txtMA_DVSD, "MA_DVSD"},
                               {ui->txtTEN_DVSD, "TEN_DVSD"}, {ui->txtMa_CCDC, "MA_CCDC"}, {ui->txtTen_CCDC, "TEN_CCDC"},
                               {ui->txtDvt, "DVT"}, {ui->txtSl, "SL"}, {ui->txtTien, "TIEN"}});
    for (orv::data::DbEdit* code : {ui->txtMa_Pb, ui->txtMA_DVSD, ui->txtMa_CCDC})
        code->setUpperCase(true);
    // These texts follow from the chosen codes and are written by the code fields below, not
    // typed.
    for (orv::data::DbEdit* name : {ui->txtTen_Pb, ui->txtTEN_DVSD, ui->txtTen_CCDC, ui->txtDvt})
        name->setEditorReadOnly(true);
    // The part after the semicolon is for negative numbers: 1234.5 shows as 1,234.50 and -1234.5
    // as (1,234.50). While being edited the number has no grouping, 1234.50.
    ui->txtSl->setDisplayFormat(QStringLiteral(",0.00;(,0.00)"));
    ui->txtSl->setEditFormat(QStringLiteral("0.00"));
    ui->txtTien->setDisplayFormat(QStringLiteral(",0;(,0)"));
    ui->txtTien->setEditFormat(QStringLiteral("0"));
    ui->GrdBaseDm->searchEdit()->hide();
    ui->GrdBaseDm->setDataSource(m_source);
    ui->GrdBaseDm->setColumnOrder({QStringLiteral("ma_ccdc"), QStringLiteral("ten_ccdc"), QStringLiteral("ten_pb"),
                                   QStringLiteral("sl"), QStringLiteral("tien")});
    ui->GrdBaseDm->setFooterAggregate(QStringLiteral("tien"), orv::data::Aggregate::Sum);

    // One row for each code box; the loop below turns it into a ToolCodeField, so the three boxes
    // share one behaviour and differ in caption, fields and whether a code is required.
    struct Code {
        QLineEdit* box;
        TZkLookup* lookup;
        const char* caption;
        bool required;
        const char* code;
        const char* name;
    };
    for (const Code& c : {Code{ui->txtMa_Pb, m_lookups.LuPB, "Chọn đơn vị quản lý", true, "MA_PB", "TEN_PB"},
                          Code{ui->txtMA_DVSD, m_lookups.luDVTS, "Chọn đối tượng sử dụng", false, "MA_DVSD", "TEN_DVSD"},
                          Code{ui->txtMa_CCDC, m_lookups.luCCDC, "Chọn công cụ, dụng cụ", true, "MA_CCDC", "TEN_CCDC"}}) {
        ToolCodeField::Spec spec;
        spec.caption = QString::fromUtf8(c.caption);
        spec.required = c.required;
        // Puts the current row in edit before a code is written to it. It refuses when the query
        // is closed or has no row, but a first row still being inserted is accepted even if the
        // list counts as empty.
        spec.prepare = [this] {
            if (!qdDuccdc.isActive() || (qdDuccdc.isEmpty() && !qdDuccdc.isEditing()))
                return false;
            if (!qdDuccdc.isEditing())
                qdDuccdc.edit();
            return true;
        };
        const QString codeField = QString::fromLatin1(c.code), nameField = QString::fromLatin1(c.name);
        // The code is written only when it differs, so a stored "PB01 " is left alone when "PB01"
        // is chosen. The name is written regardless, which refreshes it if it has changed in its
        // catalog.
        spec.accepted = [this, codeField, nameField](const QString& code, const QString& name) {
            orv::data::Field& f = qdDuccdc.fieldByName(codeField);
            if (f.asString().trimmed() != code)
                f.setAsString(code);
            qdDuccdc.fieldByName(nameField).setAsString(name);
        };
        // Code and name go together; otherwise the row would show a name for a code it no longer
        // has.
        spec.cleared = [this, codeField, nameField] {
            qdDuccdc.fieldByName(codeField).clear();
            qdDuccdc.fieldByName(nameField).clear();
        };
        // Kept in a list so that the insert and new-item buttons can settle whichever code box has
        // the cursor.
        m_codeFields << new ToolCodeField(c.box, c.lookup, spec, this);
    }

    TDBZKNavigator* bar = DBZKNavigator1();
    bar->setDataSource(m_source);
    bar->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbNewItem, nbEdit, nbDelete, nbPost, nbList, nbSearch,
                            nbClose});
    bar->OnBtnInsert = [this](TDBZKNavigator*) { DBZKNavigator1BtnInsert(); };
    bar->OnBtnNewItem = [this](TDBZKNavigator*) { DBZKNavigator1BtnNewItem(); };
    bar->OnBtnEdit = [this](TDBZKNavigator*) { DBZKNavigator1BtnEdit(); };
    bar->OnBtnPost = [this](TDBZKNavigator*) { DBZKNavigator1BtnPost(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DBZKNavigator1BtnDelete(); };
    bar->OnBtnList = [this](TDBZKNavigator*) { DBZKNavigator1BtnList(); };
    bar->OnBtnSearch = [this](TDBZKNavigator*) { DBZKNavigator1BtnSearch(); };
    resize(900, 600);
}

TDUCCDCForm::~TDUCCDCForm()
{
    delete ui;
}

// Locks the boxes at the first showing only; later showings leave an edit in progress as it is.
void TDUCCDCForm::FormShow()
{
    if (!lShowed) {
        SetEditControls(false);
        pPosting = false;
        lShowed = true;
    }
}

// Sets captions, formats and widths of all nine columns, then hides the four the form has no room
// for. It runs after each opening and again after the list window, which turns those four on.
void TDUCCDCForm::showForGrid()
{
    showToolColumns(qdDuccdc, {{"ma_pb", "Mã đơn vị QL", nullptr}, {"ten_pb", "Tên đơn vị quản lý", nullptr, 24},
                               {"ma_dvsd", "Mã đối tượng SD", nullptr}, {"ten_dvsd", "Tên đối tượng sử dụng", nullptr},
                               {"ma_ccdc", "Mã CCDC", nullptr, 12}, {"ten_ccdc", "Tên CCDC", nullptr, 30},
                               {"dvt", "Đơn vị tính", nullptr}, {"sl", "Số lượng", ",0.00", 10},
                               {"tien", "Thành tiền", ",0", 16}});
    // The form's grid shows five of them; the list window all.
    for (const char* f : {"ma_pb", "ma_dvsd", "ten_dvsd", "dvt"})
        qdDuccdc.fieldByName(QString::fromLatin1(f)).visible = false;
    // The grids lay their columns out again for the captions and visibility set here.
    qdDuccdc.disableControls();
    qdDuccdc.enableControls();
}

// Opens or closes the entry boxes. The grid does not follow the argument but the dataset: with
// enabled true it stays closed during an insert and open during an edit.
void TDUCCDCForm::SetEditControls(bool enabled)
{
    EnableNamedControls(this, kEdits, enabled);
    ui->GrdBaseDm->setEnabled(qdDuccdc.state() != orv::data::DatasetState::Insert);
}

void TDUCCDCForm::DBZKNavigator1BtnInsert()
{
    // Settled before the append, because the code typed belongs to the row that is still current.
    if (!ToolCodeField::leaveFocused(m_codeFields, DBZKNavigator1()->GetButtons(nbInsert)))
        return;
    qdDuccdc.append();
    SetEditControls(true);
    focusIfPossible(ui->txtMa_Pb);
}

// Starts a row that repeats the units of the current one, for entering several tools held in the
// same place. After a row with unit PB01, the new row already has PB01 and its name, and the
// cursor goes to the tool code.
void TDUCCDCForm::DBZKNavigator1BtnNewItem()
{
    if (!ToolCodeField::leaveFocused(m_codeFields, DBZKNavigator1()->GetButtons(nbNewItem)))
        return;
    // Read before the append, which moves the cursor to the new row. With no row to copy from, the
    // new one starts blank.
    QHash<QString, QVariant> copied;
    if (!qdDuccdc.isEmpty() || qdDuccdc.isEditing())
        for (const char* f : {"MA_PB", "TEN_PB", "MA_DVSD", "TEN_DVSD"})
            copied.insert(QString::fromLatin1(f), qdDuccdc.fieldByName(QString::fromLatin1(f)).value());
    // The new-record handler gives the row its own ID here; the copied fields do not include it,
    // so the key stays distinct.
    qdDuccdc.append();
    for (auto it = copied.cbegin(); it != copied.cend(); ++it)
        qdDuccdc.fieldByName(it.key()).setValue(it.value());
    SetEditControls(true);
    focusIfPossible(ui->txtMa_CCDC);
}

void TDUCCDCForm::DBZKNavigator1BtnEdit()
{
    if (qdDuccdc.isEmpty())
        return;
    qdDuccdc.edit();
    SetEditControls(true);
    focusIfPossible(ui->txtMa_Pb);
}

// Brings the user to the row and box that failed a check. The cursor moves before the message
// appears, so the row in question is the one in view.
void TDUCCDCForm::refuseRow(const VoucherLineFailure& failure)
{
    const VoucherLineCheck& check = m_rules.checks.at(failure.check);
    qdDuccdc.gotoBookmark(failure.line);
    ToolDialogs::lineRefused(check.message);
    QWidget* w = findChild<QWidget*>(check.focus);
    focusIfPossible(w);
    FormSteps::focusLater(w);
}

// Writes the box in use to its row, checks the rows, posts the open one and sends the pending
// changes. The window is frozen and the controls are detached meanwhile, so the checks can walk
// the rows without the display following.
bool TDUCCDCForm::DBZKNavigator1BtnPost()
{
    orv::data::postFocusedEditValue();
    ToolDialogs::FrozenWindow frozen(this);
    pPosting = true;
    qdDuccdc.disableControls();
    // Every way out clears pPosting and gives the controls back, once.
    struct Restore {
        // The flag lets controls be given back early, before a message or focus change, without
        // the destructor enabling them a second time.
        TDUCCDCForm* f;
        bool controlsBack = false;
        void giveControlsBack()
        {
            if (!controlsBack)
                f->qdDuccdc.enableControls();
            controlsBack = true;
        }
        ~Restore()
        {
            f->pPosting = false;
            giveControlsBack();
        }
    } restore{this};
    if (!qdDuccdc.isEditing() && !qdDuccdc.isEmpty())
        qdDuccdc.edit();
    if (const auto failure = m_rules.check(qdDuccdc)) {
        // Both are undone before refuseRow, whose cursor move and focus have to be visible to the
        // user.
        restore.giveControlsBack();
        frozen.release();
        refuseRow(*failure);
        return false;
    }
    try {
        // With an empty list no row was put in edit, so there is nothing to post and the resolver
        // runs alone.
        if (qdDuccdc.isEditing())
            qdDuccdc.post();
        m_resolver.resolve({&qdDuccdc});
    } catch (const SilentAbort&) {
        // Passed on without a message. This clause comes first so that the general one below does
        // not report it.
        throw;
    } catch (const std::exception& e) {
        // The message needs a live window. Rethrowing then lets Restore clear pPosting and give
        // the controls back on the way out.
        frozen.release();
        ToolDialogs::serviceRefused(e);
        throw;
    }
    restore.giveControlsBack();
    // A row that was being inserted had closed the grid; it is saved now.
    ui->GrdBaseDm->setEnabled(true);
    FormSteps::doneNotice(100);
    frozen.release();
    focusIfPossible(DBZKNavigator1()->GetButtons(nbNewItem));
    return true;
}

// Deletes the current row after a confirmation and sends the change at once, without waiting for
// Save. If another row fails the checks, the user is taken to it and nothing is deleted.
void TDUCCDCForm::DBZKNavigator1BtnDelete()
{
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không?")))
        return;
    orv::data::postFocusedEditValue();
    // A row begun and left untouched is only dropped.
    if (qdDuccdc.state() == orv::data::DatasetState::Insert && !qdDuccdc.isModified()) {
        qdDuccdc.cancel();
        SetEditControls(false);
        return;
    }
    // Ends any open edit, so the bookmark below is taken on a settled row.
    qdDuccdc.checkBrowseMode();
    if (qdDuccdc.isEmpty())
        return;
    const orv::data::Bookmark current = qdDuccdc.bookmark();
    // The deletion goes with every other pending row: they must pass the save's checks first.
    if (const auto failure = m_rules.check(qdDuccdc, current)) {
        refuseRow(*failure);
        return;
    }
    // The checks may have moved the cursor, and deleteRecord removes the row it stands on.
    qdDuccdc.gotoBookmark(current);
    qdDuccdc.deleteRecord();
    m_resolver.resolve({&qdDuccdc});
    SetEditControls(false);
}

// Shows the form's own query in a maximized modal window, so a row chosen there is also the
// current row here afterwards.
void TDUCCDCForm::DBZKNavigator1BtnList()
{
    TDanhSach2Form list(this);
    for (const char* f : {"ma_pb", "ma_dvsd", "ten_dvsd", "dvt"})
        qdDuccdc.fieldByName(QString::fromLatin1(f)).visible = true;
    list.Ds2()->setDataset(&qdDuccdc);
    list.DBGridEh2()->hide();
    list.btExp()->hide();
    list.setWindowState(list.windowState() | Qt::WindowMaximized);
    list.exec();
    // Disconnected before showForGrid hides the four columns again, so the list does not react to
    // that.
    list.Ds2()->setDataset(nullptr);
    showForGrid();
    focusIfPossible(DBZKNavigator1()->GetButtons(nbEdit));
}

void TDUCCDCForm::DBZKNavigator1BtnSearch()
{
    TTimCCDCForm dialog(this);
    // A balance has no date field, so the period cannot be a condition.
    dialog.txtTu_Ngay()->setEnabled(false);
    dialog.txtDen_Ngay()->setEnabled(false);
    if (dialog.exec() != QDialog::Accepted) {
        focusIfPossible(DBZKNavigator1()->GetButtons(nbSearch));
        return;
    }
    const BoundQuery q = buildToolSearch({QStringLiteral("duccdc"), QString()}, dialog.criteria(), TSDMDF->M_MA_DV2);
    // The order is fixed: close, change the statement, bind its parameters, open. The new
    // statement stays in force afterwards, even when it finds nothing.
    qdDuccdc.close();
    qdDuccdc.setSql(q.sql);
    bindParams(qdDuccdc.params(), q);
    qdDuccdc.open();
    if (!qdDuccdc.isEmpty()) {
        DBZKNavigator1BtnList();
        return;
    }
    Attention(QStringLiteral("Không có dữ liệu cho điều kiện tìm kiếm"));
    focusIfPossible(DBZKNavigator1()->GetButtons(nbInsert));
}

bool TDUCCDCForm::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the amount posts it and goes to Save.
    if (watched == ui->txtTien && event->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup also takes the focus, but the user has
        // not finished with the amount then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            ui->txtTien->postEditValue();
            QWidget* save = DBZKNavigator1()->GetButtons(nbPost);
            if (save->isEnabled())
                ToolCodeField::focusPassingBy(save);
        }
    }
    return TbaseEditForm::eventFilter(watched, event);
}
