/*
 * Carries the shared life of a voucher that edits one change row: binding its boxes, checking the
 * date when its box is left, and saving. The descendant's constructor calls setUpCommon, and the
 * opener then attaches the datasets and fills the query parameters. Date exits go through the
 * descendant's txtNgay_CtExit, which combines the helpers here; they share the row's
 * NGAY_BIEN_DONG and the queries qdOldTs and qdMaxNgay. Save runs its checks first and only then
 * posts the row and sends it. Refusals throw, so a step is reached only if those before it passed.
 */
#include "changes/VoucherForm.h"

#include "changes/ChangeDateRules.h"

#include "core/TSDMD.h"
#include "framework/forms/ExitEvent.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace ChangeKinds;
using orv::data::Dataset;

TVoucherForm::TVoucherForm(AssetKind kind, int changeKind, QWidget* owner)
    : TRegisterEditForm(owner),
      dsBD(new orv::data::DataSource(this)),
      dsTS(new orv::data::DataSource(this)),
      dsOldTs(new orv::data::DataSource(this)),
      m_kind(kind),
      m_change(changeKind)
{
    dsBD->setObjectName(kind == AssetKind::Land ? QStringLiteral("dsBD_DAT") : QStringLiteral("dsBD"));
    dsTS->setObjectName(QStringLiteral("dsTS_") + suffix(kind));
    dsOldTs->setObjectName(QStringLiteral("dsOldTs"));
    dsOldTs->setDataset(&qdOldTs);
    TSDMDF->Attach(qdOldTs);
    TSDMDF->Attach(qdMaxNgay);
    // The column maxngay has two meanings. In a disposal it is what the kind's database function
    // returns for the asset, and later dates are measured against it; elsewhere it is the latest
    // date among the asset's rows of change kind 5, that is, its disposal.
    if (changeKind == Disposal) {
        // Indexed by the kind's numeric value, so the order has to follow that of the AssetKind
        // enum.
        static const char* const fn[] = {"PMAX_NGAY_DAT", "PMAX_NGAY_NHA", "PMAX_NGAY_OTO", "pmax_ngay_khac"};
        qdMaxNgay.setSql(QStringLiteral("SELECT %1(:pid_ts, :pma_dv2)  as maxngay").arg(QLatin1String(fn[int(kind)])));
    } else {
        // MAX over no rows still yields one row, holding null, so an asset that was not disposed
        // of gives a null date rather than an empty result.
        qdMaxNgay.setSql(QStringLiteral("SELECT MAX(NGAY_BIEN_DONG) AS MAXNGAY FROM %1 WHERE MA_DV2 = :pma_dv2 "
                                        "AND ID_TS = :PID_TS AND loai_bien_dong = 5")
                             .arg(changeTable(kind).toUpper()));
    }
    DBZKNavigator1()->OnBtnPost = [this](TDBZKNavigator*) { DBZKNavigator1BtnPost(); };
    // With CustomizeWindowHint only the hints named here apply: the window gets a title but no
    // close button, which leaves closing to the bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

TVoucherForm::~TVoucherForm()
{
    // The checks hold this object, so they are stopped before its queries and other members are
    // destroyed.
    stopExitChecks();
}

bool TVoucherForm::hasMaxNgay() const
{
    // So value, transfer and change-of-use vouchers of houses and land do without the query.
    return m_change == Disposal || m_kind == AssetKind::Other || m_kind == AssetKind::Vehicle;
}

void TVoucherForm::setUpCommon(const CommonBoxes& boxes)
{
    // Kept as members because the exit checks, the save and the refusals use them long after this
    // call.
    txtSo_Ct = boxes.txtSo_Ct;
    txtNgay_Ct = boxes.txtNgay_Ct;
    const struct { orv::data::DataAwareEditor* editor; const char* field; } own[] = {
        {boxes.txtSo_Ct, "SO_CT"}, {boxes.txtNgay_Ct, "NGAY_BIEN_DONG"}, {boxes.txtDIEN_GIAI, "DIEN_GIAI"}};
    for (const auto& b : own) {
        b.editor->setDataSource(dsBD);
        b.editor->setFieldName(QString::fromLatin1(b.field));
    }
    boxes.txtSo_Ct->setMaxTextLength(20);
    boxes.txtDIEN_GIAI->setMaxTextLength(360);
    for (const auto& [box, field] : boxes.asset) {
        orv::data::DataAwareEditor* editor = orv::data::dataAwareEditorOf(box);
        // The box's object name decides its source: a name ending in "Old" shows the state before
        // the voucher date, others the asset row. Renaming a box in the form file can therefore
        // change what it shows.
        editor->setDataSource(box->objectName().endsWith(QLatin1String("Old")) ? dsOldTs : dsTS);
        editor->setFieldName(field);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }

    TDBZKNavigator* bar = DBZKNavigator1();
    bar->setDataSource(dsBD);
    bar->setVisibleButtons({nbPost, nbClose});
    bar->GetButtons(nbNewItem)->setEnabled(false);
    // Save makes the same check, so a voucher that turns this one off still can't be saved without
    // a number.
    if (checksNumberOnExit())
        addExitCheck(txtSo_Ct, [this] {
            if (isBlank(txtSo_Ct))
                refuse(QStringLiteral("Chưa vào số chứng từ"), txtSo_Ct);
        });
    addExitCheck(txtNgay_Ct, [this] { txtNgay_CtExit(); });
}

void TVoucherForm::stackSections(const QList<QWidget*>& sections, QWidget* stretch)
{
    // A widget holds one layout at a time, so this is to be called once per voucher.
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : sections)
        layout->addWidget(w, w == stretch ? 1 : 0);
    if (!stretch)
        layout->addStretch(1);
}

void TVoucherForm::FormShow()
{
    TRegisterEditForm::FormShow();
    fisrtshow = false;
    FormSteps::focusIfPossible(txtSo_Ct);
}

Dataset& TVoucherForm::changeRow() const
{
    Dataset* ds = dsBD->dataset();
    if (!ds)
        throw orv::data::DataError(QStringLiteral("Chưa gán Dataset"));
    return *ds;
}

ClientQuery& TVoucherForm::changeQuery() const
{
    // Only a ClientQuery can send its changes on with resolve; another kind of dataset raises the
    // same error as having none.
    auto* q = dynamic_cast<ClientQuery*>(&changeRow());
    if (!q)
        throw orv::data::DataError(QStringLiteral("Chưa gán Dataset"));
    return *q;
}

orv::data::Field& TVoucherForm::rowField(const QString& name) const
{
    return changeRow().fieldByName(name);
}

QWidget* TVoucherForm::saveButton() const
{
    return DBZKNavigator1()->GetButtons(nbPost);
}

void TVoucherForm::editRow()
{
    if (!changeRow().isEditing())
        changeRow().edit();
}

void TVoucherForm::bindStateAndChange(orv::data::DbNumberEdit* now, orv::data::DbNumberEdit* old, const QString& field,
                                      const QString& format)
{
    for (orv::data::DbNumberEdit* e : {now, old}) {
        if (!e)
            continue;
        // Both boxes use the same field name in different datasets, so the query for the old state
        // must return its columns under the change row's names.
        e->setDataSource(e == old ? dsOldTs : dsBD);
        e->setFieldName(field);
        e->setDisplayFormat(format);
        e->setEditFormat(format);
    }
    if (old) {
        old->setReadOnly(true);
        old->setFocusPolicy(Qt::NoFocus);
    }
}

void TVoucherForm::refuseUnknownUsingUnit(QWidget* box)
{
    if (isBlank(box))
        return;
    // The code is read from the row, not from the box, so the typed text must have been written to
    // the field by now. A catalog that is not open refuses a filled box as well.
    const QString code = rowField(QStringLiteral("MA_DVSD")).asString();
    if (!TSDMDF->qdDMDVTS.isActive() || !TSDMDF->qdDMDVTS.locate(QStringLiteral("MA_HIEU"), code))
        refuse(QStringLiteral("Mã đơn vị sử dụng không có trong danh mục ") + code, box);
}

// --- save ----------------------------------------------------------------------------------

void TVoucherForm::DBZKNavigator1BtnPost()
{
    // The row must be in edit before it can be posted, even when the user changed nothing. The
    // checks come before post, so a refusal leaves the row in edit with nothing sent.
    editRow();
    if (isBlank(txtSo_Ct))
        refuse(QStringLiteral("Chưa vào số chứng từ"), txtSo_Ct);
    const QString outside = ChangeDateRules::saveWindowRefusal(rowField(QStringLiteral("NGAY_BIEN_DONG")).asDate(),
                                                               TSDMDF->M_Nam);
    if (!outside.isEmpty())
        refuse(outside, txtNgay_Ct);
    ownChecks();
    lIsNew = false;
    changeRow().post();
    // A refusal raises with the server's text (shown by the program's error display); the
    // row stays posted with its change pending, and the next Save sends it again.
    changeQuery().resolve();
    FormSteps::doneNotice();
    done(QDialog::Accepted);
}

// --- date exit ------------------------------------------------------------------------------

QDate TVoucherForm::dateLeft()
{
    // Text that is no date is refused as a blank date, with the voucher's own message.
    if (!txtNgay_Ct->typedDate().isValid())
        refuse(ChangeDateRules::blankRefusal(), txtNgay_Ct);
    txtNgay_Ct->postEditValue();
    return rowField(QStringLiteral("NGAY_BIEN_DONG")).asDate();
}

void TVoucherForm::refuseOutsideYear(const QDate& date)
{
    const QString refusal = ChangeDateRules::yearRefusal(date, TSDMDF->M_Nam);
    if (!refusal.isEmpty())
        refuse(refusal, txtNgay_Ct);
}

void TVoucherForm::reloadOldState(const QDate& date)
{
    // The query is closed so that it runs again for the new date. PNGAY is required, while the
    // other two are filled only if the query has them: 15/03/2024 gives PNAM 2024 and PTHANG 3.
    qdOldTs.close();
    orv::data::Params& p = qdOldTs.params();
    p.param(QStringLiteral("PNGAY")).setAsDate(date);
    if (orv::data::Param* year = p.find(QStringLiteral("PNAM")))
        year->setAsInteger(date.year());
    if (orv::data::Param* month = p.find(QStringLiteral("PTHANG")))
        month->setAsInteger(date.month());
    qdOldTs.open();
}

void TVoucherForm::refuseOnOrAfterDisposal(const QDate& date)
{
    // Once open, the query is kept, so later exits compare with the date read first. The
    // parameters are filled here for the case that it has not been opened yet.
    if (!qdMaxNgay.isActive()) {
        qdMaxNgay.params().param(QStringLiteral("PID_TS")).setAsLargeInt(rowField(QStringLiteral("ID_TS")).asLargeInt());
        qdMaxNgay.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        qdMaxNgay.open();
    }
    const QString refusal = ChangeDateRules::onOrAfterDisposal(date, qdMaxNgay.fieldByName(QStringLiteral("MAXNGAY")).asDate());
    if (!refusal.isEmpty())
        refuse(refusal, txtNgay_Ct);
}

void TVoucherForm::reopenMaxNgay()
{
    // Runs with the parameters it already has; the opener must have set the asset and the unit
    // before the first date exit.
    qdMaxNgay.close();
    qdMaxNgay.open();
}

void TVoucherForm::refuseBeforeLastChange(const QDate& date)
{
    // Reads the open query's current row, so reopenMaxNgay has to come first.
    const QString refusal = ChangeDateRules::beforeLastChange(date, qdMaxNgay.fieldByName(QStringLiteral("maxngay")).asDate());
    if (!refusal.isEmpty())
        refuse(refusal, txtNgay_Ct);
}

QDate TVoucherForm::storedDate() const
{
    // The old value is needed because the exit check has already written the typed date into the
    // field's current value.
    const QVariant stored = rowField(QStringLiteral("NGAY_BIEN_DONG")).oldValue();
    return stored.isNull() ? QDate(2010, 1, 1) : stored.toDate();
}

// --- exit checks ----------------------------------------------------------------------------

void TVoucherForm::exitCheckStarts(QWidget* box)
{
    // The box's own text first: its editor writes it only after this check has run.
    if (orv::data::DataAwareEditor* editor = orv::data::dataAwareEditorOf(box))
        editor->postEditValue();
}

void TVoucherForm::refuse(const QString& text, QWidget* focus)
{
    FormSteps::refuse(text, focus);
}

bool TVoucherForm::isBlank(const QWidget* box)
{
    // A box that is null or not a QLineEdit counts as blank, and so does text made of spaces only.
    const auto* edit = qobject_cast<const QLineEdit*>(box);
    return !edit || edit->text().trimmed().isEmpty();
}
