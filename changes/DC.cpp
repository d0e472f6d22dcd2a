/*
 * The voucher that moves an asset to another department, with the old department shown beside the
 * box for the new one. The old side is a separate query that follows the voucher's date, so
 * leaving the date box reloads it; the new side is the change row itself. That row carries the
 * department both as a code and as an identifier, and the two must agree: leaving the code box
 * sets the identifier from the catalog, and ownChecks sets it again before saving.
 */
#include "changes/DC.h"

#include "changes/StateQueries.h"
#include "changes/VoucherHeader.h"

#include "core/TSDMD.h"
#include "framework/lookup/ValidateEditByLookup.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DC.h"

using namespace ChangeKinds;

TDC_Form::TDC_Form(AssetKind kind, QWidget* owner) : TVoucherForm(kind, Transfer, owner), ui(new Ui::TDC_Panel)
{
    setObjectName(QStringLiteral("TDC_") + suffix(kind) + QStringLiteral("Form"));
    m_header = new TVoucherHeader(kind, clientArea());
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel});

    qdOldTs.setSql(StateQueries::oldState(kind));
    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});
    // The old department and the address read the old state, the new department the change row.
    const struct { orv::data::DbEdit* box; orv::data::DataSource* source; const char* field; } bound[] = {
        {ui->txtMa_PbOld, dsOldTs, "MA_PB"}, {ui->txtTen_PbOld, dsOldTs, "TEN_PB"},
        {ui->txtMa_Pb, dsBD, "MA_PB"}, {ui->txtTen_Pb, dsBD, "TEN_PB"}, {m_header->txtDia_Chi(), dsOldTs, "DIA_CHI"}};
    for (const auto& b : bound) {
        b.box->setDataSource(b.source);
        b.box->setFieldName(QString::fromLatin1(b.field));
        // Only the new code is typed. The other boxes show what follows from it or from the date,
        // and without focus the Tab key passes them by.
        if (b.box != ui->txtMa_Pb) {
            b.box->setReadOnly(true);
            b.box->setFocusPolicy(Qt::NoFocus);
        }
    }
    ui->txtMa_Pb->setMaxTextLength(20);

    LuPB = new TZkLookup(this);
    LuPB->setObjectName(QStringLiteral("LuPB"));
    LuPB->setLookupDataSet(&TSDMDF->qdDmpb);
    LuPB->KeyField = LuPB->SearchField = QStringLiteral("MA_HIEU");
    LuPB->LookupType = 11;
    LuPB->FindMode = TZkFindMode::fmAnyPos;
    addExitCheck(ui->txtMa_Pb, [this] { txtMa_PbExit(); });
    handOnWhenLeft(ui->txtMa_Pb, {saveButton()});

    // Land opens the department catalog here if it is closed, with the unit set first as the query
    // needs it. The other kinds count on finding it open: ownChecks refuses any code while it is
    // closed. A catalog already open is not read again.
    if (kind == AssetKind::Land && !TSDMDF->qdDmpb.isActive()) {
        TSDMDF->qdDmpb.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        TSDMDF->qdDmpb.open();
    }
    resize(640, 400);
}

TDC_Form::~TDC_Form()
{
    // Frees only the Ui object; the widgets it set up go with their Qt parents.
    delete ui;
}

QString TDC_Form::lookupCaption() const
{
    // The two captions differ only in a capital letter.
    const AssetKind k = assetKind();
    return k == AssetKind::Other || k == AssetKind::House ? QStringLiteral("Chọn Đơn vị quản lý")
                                                          : QStringLiteral("Chọn đơn vị quản lý");
}

void TDC_Form::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    refuseOutsideYear(date);
    // The old department follows the date, also when the next step refuses it.
    reloadOldState(date);
    // The disposal limit is tested only when there is a disposal date to compare with.
    if (hasMaxNgay())
        refuseOnOrAfterDisposal(date);
}

void TDC_Form::txtMa_PbExit()
{
    // The typed text is posted to the row first, so that the row and the lookup work on the same
    // code.
    ui->txtMa_Pb->postEditValue();
    editRow();
    // The identifier is read from the catalog's current row, so it relies on the lookup having
    // left the cursor on the accepted code. If the lookup fails, the row keeps its former
    // identifier until ownChecks.
    if (ValidateEditByLookup(ui->txtMa_Pb, LuPB, false, QStringLiteral("MA_HIEU"), ui->txtMa_Pb->text().trimmed(),
                             lookupCaption(), true, F5Press))
        rowField(QStringLiteral("ID_PB")).setValue(TSDMDF->qdDmpb.fieldByName(QStringLiteral("ID")).value());
    // Cleared after the lookup so that one key press counts for one exit only.
    F5Press = false;
}

void TDC_Form::ownChecks()
{
    const bool other = assetKind() == AssetKind::Other;
    // A blank code is tested apart so that it gets its own message instead of "not in the
    // catalog".
    if (isBlank(ui->txtMa_Pb))
        refuse(other ? QStringLiteral("Chưa vào đơn vị quản lý") : QStringLiteral("Chưa vào đối tượng quản lý"), ui->txtMa_Pb);
    const QString code = rowField(QStringLiteral("MA_PB")).asString();
    orv::data::Dataset& catalog = TSDMDF->qdDmpb;
    // Besides testing the code, locate moves the catalog to its row, which the identifier below is
    // read from.
    if (!catalog.isActive() || !catalog.locate(QStringLiteral("MA_HIEU"), code))
        refuse((other ? QStringLiteral("Mã đơn vị quản lý không có trong danh mục ")
                      : QStringLiteral("Mã đối tượng quản lý không có trong danh mục ")) + code,
               ui->txtMa_Pb);
    // The identifier of the code being saved, also when the cursor never left the box.
    rowField(QStringLiteral("ID_PB")).setValue(catalog.fieldByName(QStringLiteral("ID")).value());
}
