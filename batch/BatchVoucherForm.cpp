/*
 * Runs the entry form shared by the four batch vouchers, with m_kind deciding its tables, boxes,
 * columns and buttons. The header row in qdTL_H is the master of the lines in qdTL_D; the
 * constructor links them and openQueries loads them. New, edit and pick steps change these
 * datasets in memory, and saving checks the header, posts both and writes them in one transaction.
 * Deleting from a voucher that is already stored is written at once.
 */
#include "batch/BatchVoucherForm.h"

#include "batch/BatchPick.h"
#include "batch/BatchPrint.h"

#include "core/TSDMD.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lists/GridView.h"
#include "framework/lists/viewTim.h"
#include "framework/lookup/ValidateEditByLookup.h"
#include "framework/lookup/zkLookup.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "ui_BatchVoucherForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QVBoxLayout>

using FormSteps::focusIfPossible;
using FormSteps::refuse;

namespace {

const QString kMoney = QStringLiteral(",0;(,0)");

}  // namespace

// Sets everything up but opens only the department list. Header and lines wait for openQueries,
// because a vehicle voucher gets its lo_to from the opener after construction.
BatchVoucherForm::BatchVoucherForm(BatchKind kind, QWidget* owner)
    : TRegisterEditForm(owner), qdTL_H(QStringLiteral("qdTL_H")), qdTL_D(QStringLiteral("qdTL_D")), m_kind(kind),
      ui(new Ui::BatchVoucherPanel), dsrTS(new orv::data::DataSource(this)), dsTL_D(new orv::data::DataSource(this)),
      Resolver1(TSDMDF->Connection())
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    dsrTS->setObjectName(QStringLiteral("dsrTS"));
    dsTL_D->setObjectName(QStringLiteral("dsTL_D"));
    ui->opThong_Tin->setTitle(QString());

    const QString h = m_kind.headerTable(), d = m_kind.lineTable();
    TSDMDF->Attach(qdTL_H);
    TSDMDF->Attach(qdTL_D);
    // For vehicles %2 adds the o_to condition, so cars and motorbikes, which share one table, are
    // listed apart. With tl_lo_oto the filter reads tl_lo_oto.ma_dv2=:pma_dv2 and
    // tl_lo_oto.o_to=:po_to.
    qdTL_H.setSql(QStringLiteral("SELECT * FROM public.%1 where %1.ma_dv2=:pma_dv2%2 order by ngay_bien_dong")
                      .arg(h, m_kind.vehicles ? QStringLiteral(" and %1.o_to=:po_to").arg(h) : QString()));
    qdTL_H.keyFields = QStringLiteral("MA_DV2;ID");
    qdTL_H.updateTableName = h;
    qdTL_D.setSql(QStringLiteral("SELECT * FROM public.%1 where %1.ma_dv2=:ma_dv2 and %1.id=:id ORDER BY ma_tai_san").arg(d));
    // A line has its own identifier in ID0, while its ID repeats the header's; ID alone would not
    // tell two lines of a voucher apart.
    qdTL_D.keyFields = QStringLiteral("MA_DV2;ID0");
    qdTL_D.updateTableName = d;
    qdTL_D.setMaster(&qdTL_H, QStringLiteral("ma_dv2;id"), QStringLiteral("ma_dv2;id"), orv::data::MasterLinkMode::Requery);
    // The department's name is looked up from its code in MA_PB and is no column of the voucher
    // table, so its box stays disabled at all times.
    qdTL_H.addLookupField(QStringLiteral("Ten_pb"), 360, QStringLiteral("MA_PB"), TSDMDF->qdDmpb, QStringLiteral("MA_HIEU"),
                          QStringLiteral("TEN_HIEU"));
    // The keys are set as the row starts, so the lines follow them from the first: set later,
    // the lines would be fetched again for the new keys and the picked ones lost.
    qdTL_H.on.onNewRecord = [](orv::data::Dataset& ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(TSDMDF->GetID(QStringLiteral("G_ID")));
        ds.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    };
    dsrTS->setDataset(&qdTL_H);
    dsTL_D->setDataset(&qdTL_D);

    const struct { orv::data::DataAwareEditor* box; const char* field; } bound[] = {
        {ui->txtSo_Ct, "SO_CT"}, {ui->txtNgay_Ct, "NGAY_BIEN_DONG"}, {ui->txtDien_Giai, "DIEN_GIAI"},
        {ui->txtMa_Pb, "MA_PB"}, {ui->txtTen_Pb, "Ten_pb"}};
    for (const auto& b : bound) {
        b.box->setDataSource(dsrTS);
        b.box->setFieldName(QString::fromLatin1(b.field));
    }
    ui->txtMa_Pb->setUpperCase(true);
    ui->txtMa_Pb->setMaxTextLength(20);
    if (m_kind.disposal) {
        QVector<orv::data::DbRadioGroup::Item> items;
        // The order of reasons() is kept, so item 3 of the group is the sale that reasonIndex is
        // compared with. The code, not the caption, goes into MA_LY_DO.
        for (const auto& [caption, code] : m_kind.reasons())
            items.append({code, caption});
        ui->opLy_Do->setItems(items, 3);
        ui->opLy_Do->setDataSource(dsrTS);
        ui->opLy_Do->setFieldName(QStringLiteral("MA_LY_DO"));
        ui->txtGia_ban->setDataSource(dsrTS);
        ui->txtGia_ban->setFieldName(QStringLiteral("TIEN_BAN"));
        ui->txtGia_ban->setDisplayFormat(kMoney);
        ui->txtGia_ban->setEditFormat(kMoney);
        // Qt sends clicked for the user's choice but not when code checks a button, so moving to
        // another voucher does not pull the focus into the price box.
        for (int i = 0; i < items.size(); ++i)
            connect(ui->opLy_Do->button(i), &QAbstractButton::clicked, this, [this] { opLy_DoClick(); });
    } else {
        // A transfer has no reason or price: the department box takes the receiving unit instead,
        // and the disposal's boxes are hidden.
        ui->lbMa_Pb->setText(QStringLiteral("Điều chuyển đến đơn vị QL"));
        for (QWidget* w : {static_cast<QWidget*>(ui->lbLy_Do), static_cast<QWidget*>(ui->opLy_Do),
                           static_cast<QWidget*>(ui->lbGia_ban), static_cast<QWidget*>(ui->txtGia_ban)})
            w->hide();
    }

    TDBGridEh* grid = ui->DBGridEh2;
    grid->setDataSource(dsTL_D);
    QStringList columns{QStringLiteral("ma_loai_tai_san"), QStringLiteral("ma_tai_san"), QStringLiteral("ten_tai_san")};
    if (m_kind.disposal)
        columns << QStringLiteral("nam_sd") << QStringLiteral("nguyen_gia") << QStringLiteral("gia_tri_con_lai");
    grid->setColumnOrder(columns);
    grid->setFooterText(QStringLiteral("ma_loai_tai_san"), QStringLiteral("Cộng"));
    grid->setFooterAggregate(QStringLiteral("ma_tai_san"), orv::data::Aggregate::Count);
    if (m_kind.disposal) {
        grid->setFooterAggregate(QStringLiteral("nguyen_gia"), orv::data::Aggregate::Sum);
        grid->setFooterAggregate(QStringLiteral("gia_tri_con_lai"), orv::data::Aggregate::Sum);
    }
    // Three of the four kinds get a filter row; the transfer of other assets shows a text in its
    // empty grid instead.
    if (m_kind.disposal || m_kind.vehicles)
        grid->setFilterRow(true);
    if (!m_kind.disposal && !m_kind.vehicles)
        grid->grid()->setEmptyText(QStringLiteral("Chưa có dữ liệu"));
    // Runs at each opening of the lines, long after the constructor has returned, which is why
    // columns is captured by value.
    qdTL_D.on.afterOpen = [this, columns](orv::data::Dataset& ds) {
        static const QHash<QString, QString> titles{
            {QStringLiteral("MA_LOAI_TAI_SAN"), QStringLiteral("Mã nhóm TS")}, {QStringLiteral("MA_TAI_SAN"), QStringLiteral("Mã tài sản")},
            {QStringLiteral("TEN_TAI_SAN"), QStringLiteral("Tên tài sản")}, {QStringLiteral("NAM_SD"), QStringLiteral("Năm SD")},
            {QStringLiteral("NGUYEN_GIA"), QStringLiteral("Nguyên giá")}, {QStringLiteral("GIA_TRI_CON_LAI"), QStringLiteral("Giá trị còn lại")}};
        for (int i = 0; i < ds.fieldCount(); ++i) {
            orv::data::Field* f = ds.field(i);
            const QString key = f->name().toUpper();
            // A field shows only when it has a title here and belongs to this kind's columns:
            // NAM_SD has a title but stays hidden on a transfer.
            f->visible = titles.contains(key) && columns.contains(f->name(), Qt::CaseInsensitive);
            f->setDisplayLabel(titles.value(key));
            if (key == QLatin1String("NGUYEN_GIA") || key == QLatin1String("GIA_TRI_CON_LAI"))
                f->displayFormat = kMoney;
        }
        // The grids lay their columns out again for the captions and visibility set here.
        ds.disableControls();
        ds.enableControls();
    };

    LuPB = new TZkLookup(this);
    LuPB->setObjectName(QStringLiteral("LuPB"));
    LuPB->setLookupDataSet(&TSDMDF->qdDmpb);
    LuPB->KeyField = LuPB->SearchField = QStringLiteral("MA_HIEU");
    LuPB->LookupType = 11;
    LuPB->FindMode = TZkFindMode::fmAnyPos;
    // Through the form's one exit-check step, like every data-entry form's boxes.
    addExitCheck(ui->txtNgay_Ct, [this] { txtNgay_CtExit(); });
    addExitCheck(ui->txtMa_Pb, [this] {
        ui->txtMa_Pb->postEditValue();
        txtMa_PbExit();
    });

    // Picking and deleting can fail with an exception, which must not escape from a Qt slot, so
    // both clicks go through runGuarded.
    connect(ui->btThem, &QPushButton::clicked, this, [this] { runGuarded([this] { btThemClick(); }); });
    connect(ui->btXoa, &QPushButton::clicked, this, [this] { runGuarded([this] { btXoaClick(); }); });

    TDBZKNavigator* bar = DBZKNavigator1();
    TButtonSet buttons{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbClose};
    // The printed annex exists for disposals only.
    if (m_kind.disposal)
        buttons.insert(nbPrint);
    bar->setVisibleButtons(buttons);
    bar->setDataSource(dsrTS);
    bar->OnBtnInsert = [this](TDBZKNavigator*) { NewBatchVoucher(); };
    bar->OnBtnEdit = [this](TDBZKNavigator*) { DBZKNavigator1BtnEdit(); };
    bar->OnBtnPost = [this](TDBZKNavigator*) { DBZKNavigator1BtnPost(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DBZKNavigator1BtnDelete(); };
    bar->OnBtnList = [this](TDBZKNavigator*) { ShowBatchVoucherList(); };
    bar->OnBtnPrint = [this](TDBZKNavigator*) { DBZKNavigator1BtnPrint(); };

    // The department list belongs to the data module, not to this form, so it is reopened for the
    // current unit. Saving needs it open: with the list closed, every code that is typed in would
    // be refused.
    TSDMDF->qdDmpb.close();
    TSDMDF->qdDmpb.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    TSDMDF->qdDmpb.open();
    // The form starts locked; New and Edit unlock it.
    setEditControls(false);
    resize(900, 600);
}

BatchVoucherForm::~BatchVoucherForm()
{
    // Stopped first, so that a box losing the focus during teardown does not start a check on a
    // form that is going away.
    stopExitChecks();
    // Members are destroyed before the base class deletes the child widgets, so the grid would
    // outlive qdTL_D; it lets go of the lines here.
    ui->DBGridEh2->setDataSource(nullptr);
    qdTL_D.clearMaster();
    delete ui;
}

// For a vehicle voucher lo_to must be set before this call: 1 lists cars, 0 motorbikes. The header
// opens first, because the lines take their keys from its current row.
void BatchVoucherForm::openQueries()
{
    qdTL_H.close();
    qdTL_H.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    if (m_kind.vehicles)
        qdTL_H.params().param(QStringLiteral("PO_TO")).setAsInteger(lo_to);
    qdTL_H.open();
    qdTL_D.open();
}

orv::data::DbEdit* BatchVoucherForm::txtSo_Ct() const { return ui->txtSo_Ct; }
orv::data::DbDateEdit* BatchVoucherForm::txtNgay_Ct() const { return ui->txtNgay_Ct; }
orv::data::DbEdit* BatchVoucherForm::txtMa_Pb() const { return ui->txtMa_Pb; }
orv::data::DbRadioGroup* BatchVoucherForm::opLy_Do() const { return ui->opLy_Do; }
QWidget* BatchVoucherForm::txtGia_ban() const { return ui->txtGia_ban; }
QPushButton* BatchVoucherForm::btThem() const { return ui->btThem; }
QPushButton* BatchVoucherForm::btXoa() const { return ui->btXoa; }
TDBGridEh* BatchVoucherForm::DBGridEh2() const { return ui->DBGridEh2; }

orv::data::Field& BatchVoucherForm::header(const char* name) const
{
    return qdTL_H.fieldByName(QString::fromLatin1(name));
}

// Two states mean that the database does not have the voucher yet: a row still being entered
// (Insert), and a new row already posted here but not yet written (Inserted).
bool BatchVoucherForm::headerStored() const
{
    return qdTL_H.isActive() && !qdTL_H.isEmpty() && qdTL_H.state() != orv::data::DatasetState::Insert
           && qdTL_H.rowStatus() != orv::data::RowStatus::Inserted;
}

// A transfer gets -1, which can never equal SaleIndex.
int BatchVoucherForm::reasonIndex() const
{
    return m_kind.disposal ? ui->opLy_Do->itemIndex() : -1;
}

void BatchVoucherForm::setPickButtons(bool on)
{
    ui->btThem->setEnabled(on);
    ui->btXoa->setEnabled(on);
}

void BatchVoucherForm::setEditControls(bool on)
{
    // findChildren also returns nested widgets; the parent test keeps to the direct children of
    // the group, so the inner parts of an editor are not switched one by one. Labels are left
    // alone.
    for (QWidget* w : ui->opThong_Tin->findChildren<QWidget*>())
        if (!qobject_cast<QLabel*>(w) && w != ui->txtTen_Pb && w->parentWidget() == ui->opThong_Tin)
            w->setEnabled(on);
    ui->txtTen_Pb->setEnabled(false);
    // Even in editing the price is open only while the reason is the sale.
    if (m_kind.disposal)
        ui->txtGia_ban->setEnabled(on && reasonIndex() == BatchKind::SaleIndex);
    setPickButtons(on);
}

void BatchVoucherForm::FormShow()
{
    // The queued step has this form as its context, so Qt drops it if the form is gone before it
    // runs. lKqTim is read at that later moment.
    TRegisterEditForm::FormShow();
    // The form's own show step runs after the base's, once the window is up.
    QMetaObject::invokeMethod(this, [this] {
        if (lKqTim)
            runGuarded([this] { DBZKNavigator1BtnEdit(); });
    }, Qt::QueuedConnection);
}

void BatchVoucherForm::NewBatchVoucher()
{
    // Read before append, which moves to the new, empty row. A voucher entered after one dated 5
    // March thus starts with 5 March; with no voucher to copy from, it starts with today.
    QDate date = qdTL_H.isActive() && !qdTL_H.isEmpty() ? header("NGAY_BIEN_DONG").asDate() : QDate();
    if (!date.isValid())
        date = QDate::currentDate();
    // onNewRecord fills in ID and MA_DV2 during this call.
    qdTL_H.append();
    header("NGAY_BIEN_DONG").setAsDate(date);
    if (m_kind.disposal)
        header("MA_LY_DO").setAsString(m_kind.saleCode());
    if (m_kind.vehicles)
        header("O_TO").setAsInteger(lo_to);
    // Comes after the reason is set, since it looks at the chosen reason to decide whether the
    // price box opens.
    setEditControls(true);
    focusIfPossible(ui->txtSo_Ct);
    lIsNew = true;
}

void BatchVoucherForm::DBZKNavigator1BtnEdit()
{
    if (!qdTL_H.isActive() || qdTL_H.isEmpty())
        return;
    qdTL_H.edit();
    setEditControls(true);
    focusIfPossible(ui->txtSo_Ct);
    lIsNew = false;
}

// Another reason only locks the price box; a price already typed stays there until saving sets it
// to 0.
void BatchVoucherForm::opLy_DoClick()
{
    const bool sale = reasonIndex() == BatchKind::SaleIndex;
    ui->txtGia_ban->setEnabled(sale);
    if (sale)
        focusIfPossible(ui->txtGia_ban);
}

// Gives the message to show, or an empty string for a good date. With M_Nam at 2024, 31 December
// 2023 is refused and 1 January 2024 passes. Leaving the date box and saving share this test.
QString BatchVoucherForm::dateRefusal(const QDate& date) const
{
    if (!date.isValid())
        return QStringLiteral("Chưa vào ngày chứng từ");
    if (date.year() != TSDMDF->M_Nam)
        return QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ phải trong năm %1").arg(TSDMDF->M_Nam);
    return {};
}

void BatchVoucherForm::txtNgay_CtExit()
{
    // In Browse nothing is being entered, so leaving the box checks nothing.
    if (!qdTL_H.isActive() || qdTL_H.state() == orv::data::DatasetState::Browse)
        return;
    // Text that is no date is refused with the voucher's own message, not the editor's.
    const QDate typed = ui->txtNgay_Ct->typedDate();
    if (typed.isValid())
        ui->txtNgay_Ct->postEditValue();
    // The field is read only after a valid date was posted to it. Otherwise an empty QDate goes
    // in, which gives the message for a missing date even if the field still holds an older one.
    const QString refusal = dateRefusal(typed.isValid() ? header("NGAY_BIEN_DONG").asDate() : QDate());
    if (!refusal.isEmpty())
        refuse(refusal, ui->txtNgay_Ct);
}

void BatchVoucherForm::txtMa_PbExit()
{
    if (!qdTL_H.isActive() || qdTL_H.state() == orv::data::DatasetState::Browse)
        return;
    const QString code = ui->txtMa_Pb->text().trimmed();
    // A disposal may go without a department: leaving the box empty clears the field and skips the
    // lookup, unless F5Press is set. On a transfer an empty box goes on to the lookup.
    if (m_kind.disposal && code.isEmpty() && !F5Press) {
        header("MA_PB").clear();
        return;
    }
    if (!qdTL_H.isEditing())
        qdTL_H.edit();
    ValidateEditByLookup(ui->txtMa_Pb, LuPB, false, QStringLiteral("MA_HIEU"), code,
                         m_kind.disposal ? QStringLiteral("Chọn mã đơn vị quản lý") : QStringLiteral("Chọn đơn vị quản lý"),
                         true, F5Press);
}

// Returns false only when there is no voucher to save. Each check relies on refuse not returning:
// no return follows it, and the steps below take the values as valid.
bool BatchVoucherForm::DBZKNavigator1BtnPost()
{
    orv::data::postFocusedEditValue();
    if (!qdTL_H.isActive() || qdTL_H.isEmpty())
        return false;
    // The checks write to header fields, so the row must be in edit state even when only lines
    // were changed.
    if (!qdTL_H.isEditing())
        qdTL_H.edit();
    if (ui->txtSo_Ct->text().trimmed().isEmpty())
        refuse(QStringLiteral("Chưa vào số chứng từ"), ui->txtSo_Ct);
    // The date is checked here too: a new voucher takes the current one's date, which may
    // lie in another year, and F2 in the date box saves without leaving it.
    const QString dateRefused = dateRefusal(header("NGAY_BIEN_DONG").asDate());
    if (!dateRefused.isEmpty())
        refuse(dateRefused, ui->txtNgay_Ct);
    const QString code = ui->txtMa_Pb->text().trimmed();
    if (code.isEmpty()) {
        if (!m_kind.disposal)
            refuse(QStringLiteral("Chưa vào đơn vị sử dụng"), ui->txtMa_Pb);
        // Stores null, not an empty text, for a disposal without a department.
        header("MA_PB").clear();
    } else {
        // The trimmed code is stored. It is looked up again here because saving from within the
        // box skips its exit check.
        header("MA_PB").setAsString(code);
        if (!TSDMDF->qdDmpb.isActive() || !TSDMDF->qdDmpb.locate(QStringLiteral("MA_HIEU"), code))
            refuse(QStringLiteral("Mã đối đơn vị không có trong danh mục ") + code, ui->txtMa_Pb);
    }
    // Drops a price left from an earlier choice: with the sale chosen and 5000000 typed, a switch
    // to 031 saves TIEN_BAN as 0.
    if (m_kind.disposal && reasonIndex() != BatchKind::SaleIndex)
        header("TIEN_BAN").setAsInteger(0);

    qdTL_H.disableControls();
    qdTL_D.disableControls();
    // The write below can throw; the guard enables both datasets again on that path as well as on
    // a normal return.
    struct Enable {
        BatchVoucherForm* f;
        ~Enable()
        {
            f->qdTL_H.enableControls();
            f->qdTL_D.enableControls();
        }
    } enable{this};
    lIsNew = false;
    // A line still in edit is posted first, so that its values are part of what is written.
    if (qdTL_D.isEditing())
        qdTL_D.post();
    qdTL_H.post();
    // Header and lines in one transaction: a line the database refuses leaves no header.
    Resolver1.resolve({&qdTL_H, &qdTL_D});
    FormSteps::doneNotice();
    focusIfPossible(DBZKNavigator1()->GetButtons(nbInsert));
    return true;
}

void BatchVoucherForm::btThemClick()
{
    BatchPick::run(*this);
}

void BatchVoucherForm::btXoaClick()
{
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không")))
        return;
    if (!qdTL_D.isActive() || qdTL_D.isEmpty())
        return;
    qdTL_D.deleteRecord();
    // A voucher not stored yet keeps its lines here until it is saved.
    if (headerStored())
        qdTL_D.resolve();
}

void BatchVoucherForm::DBZKNavigator1BtnDelete()
{
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không")))
        return;
    if (qdTL_H.isActive() && !qdTL_H.isEmpty()) {
        // Asked before anything is cancelled or deleted, because those steps change the state it
        // is read from.
        const bool stored = headerStored();
        // Lines picked for this voucher go with it; the database removes the stored ones.
        qdTL_D.cancelUpdates();
        // A voucher still being entered is simply cancelled. One that was posted is first taken
        // out of edit, then deleted; the deletion goes to the database only if the row is stored
        // there, else it is settled in the local change log.
        if (qdTL_H.state() == orv::data::DatasetState::Insert) {
            qdTL_H.cancel();
        } else {
            if (qdTL_H.isEditing())
                qdTL_H.cancel();
            qdTL_H.deleteRecord();
            if (stored)
                qdTL_H.resolve();
            else
                qdTL_H.mergeChangeLog();
        }
        lIsNew = false;
    }
    setEditControls(false);
    // setEditControls has just switched the pick buttons off; they come back on if the navigator
    // still offers a delete.
    setPickButtons(DBZKNavigator1()->deleteAvailable());
}

void BatchVoucherForm::ShowBatchVoucherList()
{
    // The list shows every column of both queries; the form's grid its own again after.
    QList<orv::data::Field*> hidden;
    // Only the fields that were hidden are remembered, so the visible ones are not touched when
    // the list closes.
    for (int i = 0; i < qdTL_D.fieldCount(); ++i)
        if (!qdTL_D.field(i)->visible) {
            hidden << qdTL_D.field(i);
            qdTL_D.field(i)->visible = true;
        }
    struct Hide {
        QList<orv::data::Field*>& fields;
        ~Hide()
        {
            for (orv::data::Field* f : fields)
                f->visible = false;
        }
    } hide{hidden};
    // Declared after the guard, so the list is destroyed before the columns are hidden again.
    TViewTimForm list(this);
    list.dsSrc1()->setDataset(&qdTL_H);
    list.dsSrc2()->setDataset(&qdTL_D);
    list.setWindowState(list.windowState() | Qt::WindowMaximized);
    list.exec();
    // The datasets belong to the form and stay in use, so the list is detached from them before it
    // goes.
    list.dsSrc1()->setDataset(nullptr);
    list.dsSrc2()->setDataset(nullptr);
}

void BatchVoucherForm::DBZKNavigator1BtnPrint()
{
    // Prints the lines held in the dataset, so the voucher need not be saved first.
    BatchPrint::preview(qdTL_D, this);
}
