/*
 * Gives change-of-use vouchers their code boxes, the catalogs behind them and the checks made on
 * leaving a box. The constructor makes the lookups; a descendant then calls setUpUseCodes, which
 * builds the widgets, binds them to the change row through dsBD and registers codeExit for each
 * code box. The accessors for those widgets may be used only after that call. Tracked objects can
 * also be added or edited from their lookups, directly in the shared catalogs of TSDMDF.
 */
#include "changes/ChangeOfUseForm.h"

#include "core/TSDMD.h"
#include "framework/catalogs/DMPBEdit.h"
#include "framework/lookup/ValidateEditByLookup.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbMemo.h"

#include "ui_UseCodes.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The lookup matches on MA_HIEU, with the text found at any position in the code. It is parented
// to the voucher, which deletes it.
TZkLookup* makeLookup(QObject* owner, const char* name, orv::data::Dataset* catalog)
{
    auto* lu = new TZkLookup(owner);
    lu->setObjectName(QString::fromLatin1(name));
    lu->setLookupDataSet(catalog);
    lu->KeyField = lu->SearchField = QStringLiteral("MA_HIEU");
    lu->LookupType = 11;
    lu->FindMode = TZkFindMode::fmAnyPos;
    return lu;
}

}  // namespace

TChangeOfUseForm::TChangeOfUseForm(ChangeKinds::AssetKind kind, QWidget* owner)
    : TVoucherForm(kind, ChangeKinds::ChangeOfUse, owner), m_codes(new Ui::TUseCodesPanel)
{
    luDVTS = makeLookup(this, "luDVTS", &TSDMDF->qdDMDVTS);
    luLL = makeLookup(this, "luLL", &TSDMDF->qdDMLLE);
    luDT1 = makeLookup(this, "luDT1", &TSDMDF->qdDMDT1);
    luDT2 = makeLookup(this, "luDT2", &TSDMDF->qdDmdt2);
    // Only the two tracked-object lookups get an edit handler; using units and forces are merely
    // chosen here.
    luDT1->OnDoEdit = [this](short mode) { luDT1DoEdit(mode); };
    luDT2->OnDoEdit = [this](short mode) { luDT2DoEdit(mode); };
}

TChangeOfUseForm::~TChangeOfUseForm()
{
    // Frees only the Ui structure, which holds pointers; the widgets themselves belong to the
    // panel and go with it.
    delete m_codes;
}

void TChangeOfUseForm::setUpUseCodes(QWidget* placeholder)
{
    auto* layout = new QVBoxLayout(placeholder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(placeholder);
    m_codes->setupUi(panel);
    layout->addWidget(panel);

    // Code boxes and name boxes alternate. A code is typed in upper case up to its length; a name
    // is filled in by codeExit, so its box is read-only, takes no focus and leaves the length 0
    // unused.
    const struct { orv::data::DbEdit* box; const char* field; int length; bool code; } boxes[] = {
        {m_codes->txtMA_DVSD, "MA_DVSD", 20, true}, {m_codes->txtTEN_DVSD, "TEN_DVSD", 0, false},
        {m_codes->txtMA_LL, "ma_ll", 30, true},     {m_codes->txtTen_LL, "ten_ll", 0, false},
        {m_codes->txtMA_DT1, "ma_dt1", 30, true},   {m_codes->txtTen_Dt1, "ten_dt1", 0, false},
        {m_codes->txtMa_Dt2, "ma_dt2", 30, true},   {m_codes->txtTen_Dt2, "ten_dt2", 0, false}};
    for (const auto& b : boxes) {
        b.box->setDataSource(dsBD);
        b.box->setFieldName(QString::fromLatin1(b.field));
        b.box->setUpperCase(b.code);
        if (b.code) {
            b.box->setMaxTextLength(b.length);
        } else {
            b.box->setReadOnly(true);
            b.box->setFocusPolicy(Qt::NoFocus);
        }
    }
    m_codes->txtTHONG_SO_KT->setDataSource(dsBD);
    m_codes->txtTHONG_SO_KT->setFieldName(QStringLiteral("THONG_SO_KT"));
    m_codes->chkNgung_Hm->setDataSource(dsBD);
    m_codes->chkNgung_Hm->setFieldName(QStringLiteral("ngung_hm"));

    // The last flag tells codeExit to write the catalog's own MA_HIEU into the row. For ma_ll it
    // is false, so the code stays as the box posted it and only the name is copied.
    const CodeBox codes[] = {
        {m_codes->txtMA_DVSD, luDVTS, true, QStringLiteral("MA_DVSD"), QStringLiteral("TEN_DVSD"), QStringLiteral("Chọn đối tượng sử dụng"), true},
        {m_codes->txtMA_LL, luLL, true, QStringLiteral("ma_ll"), QStringLiteral("ten_ll"), QStringLiteral("Chọn lực lượng"), false},
        {m_codes->txtMA_DT1, luDT1, false, QStringLiteral("ma_dt1"), QStringLiteral("ten_dt1"), QStringLiteral("Chọn đối tượng theo dõi 1"), true},
        {m_codes->txtMa_Dt2, luDT2, false, QStringLiteral("ma_dt2"), QStringLiteral("ten_dt2"), QStringLiteral("Chọn đối tượng theo dõi 2"), true}};
    // Each check captures its CodeBox by value, because the array is gone once this method
    // returns.
    for (const CodeBox& cb : codes)
        addExitCheck(cb.box, [this, cb] { codeExit(cb); });

    // The shared catalogs the lookups need; the tracked objects are the unit's.
    for (ClientQuery* catalog : {&TSDMDF->qdDMLLE, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}) {
        // A catalog that is already open is shared as it stands and not fetched again.
        if (catalog->isActive())
            continue;
        // A catalog without this parameter is not limited to a unit and opens as it is.
        if (orv::data::Param* unit = catalog->params().find(QStringLiteral("PMA_DV2")))
            unit->setAsString(TSDMDF->M_MA_DV2);
        catalog->open();
    }
}

orv::data::DbEdit* TChangeOfUseForm::txtMA_DVSD() const { return m_codes->txtMA_DVSD; }
QWidget* TChangeOfUseForm::txtTHONG_SO_KT() const { return m_codes->txtTHONG_SO_KT; }
QString TChangeOfUseForm::technicalDataText() const { return m_codes->txtTHONG_SO_KT->toPlainText(); }

QList<QWidget*> TChangeOfUseForm::useCodeBoxes() const
{
    return {m_codes->txtMA_DVSD, m_codes->txtMA_LL, m_codes->txtMA_DT1, m_codes->txtMa_Dt2, m_codes->txtTHONG_SO_KT,
            m_codes->chkNgung_Hm};
}

void TChangeOfUseForm::chainCursorOrder(QList<QWidget*> order)
{
    // The list is taken by value, so adding the button leaves the caller's list alone. With boxes
    // A and B the links are A to B and B to Save.
    order << saveButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Runs when the cursor leaves a code box. A blank code clears the name; any other is checked
// against the catalog, and the row's name changes only if that check succeeds.
void TChangeOfUseForm::codeExit(const CodeBox& cb)
{
    // The typed text is posted to the row first, so that row and box agree before the check.
    cb.box->postEditValue();
    const QString code = cb.box->text().trimmed();
    if (code.isEmpty()) {
        // The row goes into edit only if there is a name to clear, so passing through an empty box
        // does not mark the voucher as changed.
        if (!rowField(cb.nameField).isNull()) {
            editRow();
            rowField(cb.nameField).clear();
        }
        return;
    }
    editRow();
    if (ValidateEditByLookup(cb.box, cb.lookup, cb.readOnly, QStringLiteral("MA_HIEU"), code, cb.caption, false, F5Press)) {
        // On success the catalog stands on the found or chosen row, from which code and name are
        // read.
        orv::data::Dataset* catalog = cb.lookup->LookupDataSet();
        if (cb.copyCode)
            rowField(cb.codeField).setValue(catalog->fieldByName(QStringLiteral("MA_HIEU")).value());
        rowField(cb.nameField).setValue(catalog->fieldByName(QStringLiteral("TEN_HIEU")).value());
    }
    // The F5 request holds for one check only; left set, it would carry over to the next box.
    F5Press = false;
}

void TChangeOfUseForm::luDT1DoEdit(short Editmode) { editTrackedObject(1, Editmode); }
void TChangeOfUseForm::luDT2DoEdit(short Editmode) { editTrackedObject(2, Editmode); }

// Mode 1 adds a tracked object and any other mode edits the catalog's current row. The catalog is
// put into that state before the dialog opens on it.
void TChangeOfUseForm::editTrackedObject(int which, short mode)
{
    ClientQuery& catalog = which == 1 ? TSDMDF->qdDMDT1 : TSDMDF->qdDmdt2;
    const QString n = QString::number(which);
    TDMPBEditForm editor(qApp->activeWindow());
    editor.Ds()->setDataset(&catalog);
    editor.lbMa_Hieu()->setText(QStringLiteral("Mã đối tượng TD") + n);
    editor.lbTen_Hieu()->setText(QStringLiteral("Tên đối tượng TD") + n);
    if (mode == 1) {
        editor.setWindowTitle(QStringLiteral("Thêm đối tượng theo dõi %1 mới").arg(n));
        catalog.append();
        // A new object is given the working unit, since the tracked-object catalogs are kept per
        // unit.
        catalog.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    } else {
        editor.setWindowTitle(QStringLiteral("Sửa đối tượng theo dõi %1").arg(n));
        catalog.edit();
    }
    editor.exec();
}
