/*
 * Runs the shared life of an asset card: opening its catalogs, adding or editing one row, checking
 * codes and saving. FormCreate opens the catalogs and leaves the controls disabled; Insert or Edit
 * enables them and resets the flags that describe the current row. As the cursor leaves a code
 * box, codeBoxExit posts the text, validates it through ValidMa and fills dependent fields. Save
 * then runs its checks on the row, numbers the asset if the code box is blank, checks again and
 * sends. A refusal leaves by exception, so nothing after it runs. `m_numbered` carries the fact
 * that a number was generated from the numbering step to the sending step.
 */
#include "register/AssetCard.h"

#include "register/AssetNumbering.h"
#include "register/NumberedSave.h"
#include "register/ReasonRadioGroup.h"
#include "register/VoucherDateRules.h"

#include "core/TSDMD.h"
#include "framework/forms/ExitEvent.h"
#include "framework/messages/FormSteps.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/navigator/RowSend.h"
#include "framework/catalogs/DMPBEdit.h"
#include "framework/lists/DanhSach.h"
#include "framework/lists/DBGridEh.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/SilentAbort.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

using orv::data::Dataset;

// Sets up only what needs no descendant: cardQuery() is still pure virtual while this runs, so
// work that depends on the card's widgets or query waits for FormCreate. LuLTS gets no OnDoEdit
// handler here, unlike the other two lookups.
TAssetCard::TAssetCard(QWidget* owner)
    : TRegisterEditForm(owner), m_source(new orv::data::DataSource(this))
{
    m_source->setObjectName(QStringLiteral("DataSource1"));
    TSDMDF->Attach(qdDMLTS);
    LuLTS = makeLookup(this, "LuLTS", &qdDMLTS);
    LuPB = makeLookup(this, "LuPB", &TSDMDF->qdDmpb);
    luDVTS = makeLookup(this, "luDVTS", &TSDMDF->qdDMDVTS);
    LuPB->OnDoEdit = [](short mode) {
        editCatalogRow(TSDMDF->qdDmpb, mode, QStringLiteral("Mã đơn vị SD"), QStringLiteral("Tên đơn vị SD"),
                       QStringLiteral("Thêm đơn vị sử dụng mới"), QStringLiteral("Sửa đơn vị sử dụng "), true);
    };
    luDVTS->OnDoEdit = [](short mode) {
        editCatalogRow(TSDMDF->qdDMDVTS, mode, QStringLiteral("Mã đối tượng SD"), QStringLiteral("Tên đối tượng SD"),
                       QStringLiteral("Thêm đối tượng sử dụng mới"), QStringLiteral("Sửa đối tượng sử dụng "), false);
    };

    TDBZKNavigator* bar = DBZKNavigator1();
    bar->OnBtnInsert = [this](TDBZKNavigator*) { DBZKNavigator1BtnInsert(); };
    bar->OnBtnEdit = [this](TDBZKNavigator*) { DBZKNavigator1BtnEdit(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DBZKNavigator1BtnDelete(); };
    bar->OnBtnList = [this](TDBZKNavigator*) { DBZKNavigator1BtnList(); };
    bar->OnBtnPost = [this](TDBZKNavigator*) { DBZKNavigator1BtnPost(); };
}

TAssetCard::~TAssetCard()
{
    // The exit checks capture `this` and reach the pure virtual cardQuery(), so they must not run
    // once destruction has begun.
    stopExitChecks();
}

TZkLookup* TAssetCard::makeLookup(QObject* owner, const char* name, Dataset* catalog)
{
    auto* lu = new TZkLookup(owner);
    lu->setObjectName(QString::fromLatin1(name));
    lu->setLookupDataSet(catalog);
    lu->KeyField = QStringLiteral("MA_HIEU");
    lu->SearchField = QStringLiteral("MA_HIEU");
    lu->LookupType = 11;
    lu->FindMode = TZkFindMode::fmAnyPos;
    return lu;
}

// Puts the catalog into insert or edit state before the dialog opens, so its boxes work on a row
// that is already editable. Any `mode` other than 1 edits the current row. Nothing is posted or
// cancelled here; that is left to the dialog.
void TAssetCard::editCatalogRow(Dataset& catalog, short mode, const QString& codeLabel, const QString& nameLabel,
                                const QString& addCaption, const QString& editCaption, bool withId)
{
    TDMPBEditForm editor(qApp->activeWindow());
    editor.Ds()->setDataset(&catalog);
    editor.lbMa_Hieu()->setText(codeLabel);
    editor.lbTen_Hieu()->setText(nameLabel);
    editor.setWindowTitle(mode == 1 ? addCaption : editCaption);
    if (mode == 1) {
        catalog.append();
        catalog.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        // Departments are added with an ID from the G_ID counter, using units without one: the two
        // OnDoEdit handlers pass true and false.
        if (withId)
            catalog.fieldByName(QStringLiteral("ID")).setAsInteger(TSDMDF->GetAutoInc(QStringLiteral("G_ID")));
    } else {
        catalog.edit();
    }
    editor.exec();
}

void TAssetCard::placePanel(QWidget* panel)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

// A length of 0 leaves the box's own limit untouched. `upper` counts only for text boxes and
// `format` only for number boxes; a box of another kind gets just its data source and field.
void TAssetCard::bindBoxes(std::initializer_list<BoxBinding> boxes)
{
    for (const BoxBinding& b : boxes) {
        auto* editor = orv::data::dataAwareEditorOf(b.box);
        editor->setDataSource(m_source);
        editor->setFieldName(QString::fromLatin1(b.field));
        if (auto* text = qobject_cast<orv::data::DbEdit*>(b.box)) {
            text->setUpperCase(b.upper);
            if (b.length > 0)
                text->setMaxTextLength(b.length);
        } else if (auto* number = qobject_cast<orv::data::DbNumberEdit*>(b.box)) {
            if (b.length > 0)
                number->setMaxLength(b.length);
            number->setDisplayFormat(QString::fromLatin1(b.format));
        }
    }
}

// Both sides use their current row: the catalog must already stand on the wanted record and the
// card row must be in edit state. A `copy` hook run from codeBoxExit has the latter, since edit()
// is called before the hook.
void TAssetCard::copyFromCatalog(const char* to, Dataset& catalog, const char* from)
{
    cardQuery().fieldByName(QString::fromLatin1(to)).setValue(catalog.fieldByName(QString::fromLatin1(from)).value());
}

bool TAssetCard::userTypesAssetCodes()
{
    // The disk is asked at each call, so adding or removing the file takes effect at the next
    // Insert or Edit without a restart.
    return QFileInfo::exists(AppDir() + QStringLiteral("MATS.txt"));
}

ClientQuery& TAssetCard::usingUnits()
{
    ClientQuery& units = TSDMDF->qdDMDVTS;
    // An open query is reused as it is. FormCreate closes it, so the first call after a card is
    // created reads the current unit's rows again.
    if (!units.isActive()) {
        units.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        units.open();
    }
    return units;
}

void TAssetCard::FormCreate()
{
    // Closed first, because these catalogs are shared through TSDMDF and may be open with another
    // unit's parameter; the new value counts only from the next open.
    for (ClientQuery* catalog : {&TSDMDF->qdDmpb, &TSDMDF->qdDMCLK}) {
        catalog->close();
        catalog->params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        catalog->open();
    }
    // Closed, so that the card reads the using units afresh when it first needs them.
    TSDMDF->qdDMDVTS.close();
    DBZKNavigator1()->setDataSource(m_source);
    // A freshly opened card shows its row read-only.
    EnableContainerControls(opNgay, {}, false);
    EnableContainerControls(opThong_Tin, {}, false);
    DBZKNavigator1()->GetButtons(nbNewItem)->setEnabled(false);
    // Leaving the last data field forward goes to the reason group, else to Save; leaving
    // the reason group forward goes to Save.
    QWidget* post = DBZKNavigator1()->GetButtons(nbPost);
    if (QWidget* last = lastDataField())
        handOnWhenLeft(last, {RgLY_DO_TANG, post});
    if (RgLY_DO_TANG)
        handOnWhenLeft(RgLY_DO_TANG, {post});
    if (txtNgay_Ct)
        addExitCheck(txtNgay_Ct, [this] { checkVoucherDateBox(); });
}

// An opening balance has no voucher or reason, so those controls are hidden; a card may lack some
// of them, hence the null test. The queued Edit goes through runGuarded because an exception must
// not escape into Qt's event loop.
void TAssetCard::FormShow()
{
    TRegisterEditForm::FormShow();
    if (lLoai_Nhap == 2) {
        for (QWidget* w : {opNgay, reasonBand, static_cast<QWidget*>(RgLY_DO_TANG)})
            if (w)
                w->hide();
        // The window is laid out already: without what was just hidden, it may be lower.
        if (layout())
            layout()->activate();
        if (const int shorter = openingBalanceShowShortening())
            resize(width(), height() - shorter);
    }
    // Once the card is on the screen, a search result goes into Edit by itself.
    if (lKqTim)
        QMetaObject::invokeMethod(this, [this] { runGuarded([this] { DBZKNavigator1BtnEdit(); }); },
                                  Qt::QueuedConnection);
}

void TAssetCard::showEvent(QShowEvent* event)
{
    TRegisterEditForm::showEvent(event);
    m_shown = true;
}

// Enables the data panel except for the boxes the card keeps disabled. Without MATS.txt the asset
// code box joins them, so a new row reaches Save with a blank code and is numbered there.
void TAssetCard::applyAssetCodeRule()
{
    QList<QWidget*> keep = boxesKeptDisabled();
    if (!userTypesAssetCodes())
        keep.append(txtMa_Ts);
    EnableContainerControls(opThong_Tin, keep, true);
}

// --- navigator ---------------------------------------------------------------------------

void TAssetCard::DBZKNavigator1BtnInsert()
{
    addAssetRow(false);
}

void TAssetCard::addAssetRow(bool newLine)
{
    ClientQuery& ds = cardQuery();
    if (lLoai_Nhap == 1)
        EnableContainerControls(opNgay, {}, true);
    applyAssetCodeRule();
    // What the new row inherits is read before append(), which makes the new row current. With the
    // cursor on a row dated 15 March, the next acquisition starts at 15 March; on an empty query,
    // or a row without a valid date, it starts at today.
    QDate noted = QDate::currentDate();
    QString notedPb, notedVoucher, notedText;
    if (!ds.isEmpty()) {
        const QDate d = ds.fieldByName(QStringLiteral("NGAY_CT")).asDate();
        if (d.isValid())
            noted = d;
        notedPb = ds.fieldByName(QStringLiteral("MA_PB")).asString();
    }
    if (newLine) {
        notedVoucher = txtSo_Ct ? txtSo_Ct->text() : QString();
        notedText = ds.fieldByName(QStringLiteral("DIEN_GIAI")).asString();
    }
    ds.append();
    ds.fieldByName(QStringLiteral("ID")).setAsInteger(TSDMDF->GetID(QStringLiteral("G_ID")));
    ds.fieldByName(QStringLiteral("LOAI_SL")).setAsInteger(lLoai_Nhap);
    ds.fieldByName(QStringLiteral("PHAN_LOAI")).setAsInteger(lPhan_Loai);
    ds.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    // Runs after the identifying fields and before the date, reason and department. A descendant
    // can therefore override the former, while the values set below replace its own; the
    // department does so only when one was noted.
    insertDefaults();
    if (lLoai_Nhap == 1) {
        ds.fieldByName(QStringLiteral("NGAY_CT")).setAsDate(noted);
        ds.fieldByName(QStringLiteral("MA_LY_DO")).setAsString(firstReason());
        if (newLine) {
            ds.fieldByName(QStringLiteral("SO_CT")).setAsString(notedVoucher);
            ds.fieldByName(QStringLiteral("DIEN_GIAI")).setAsString(notedText);
        }
    } else {
        ds.fieldByName(QStringLiteral("MA_LY_DO")).setAsString(QStringLiteral("001"));
    }
    if (!notedPb.trimmed().isEmpty())
        ds.fieldByName(QStringLiteral("MA_PB")).setAsString(notedPb);
    // A new row has no generated number yet. Leaving the flag from an earlier row would let a
    // conflict renumber a code the user typed.
    m_numbered = false;
    lIsNew = true;
    FormSteps::focusIfPossible(lLoai_Nhap == 1 && !newLine ? static_cast<QWidget*>(txtSo_Ct) : txtMa_LTS);
}

void TAssetCard::DBZKNavigator1BtnEdit()
{
    if (lLoai_Nhap == 1)
        EnableContainerControls(opNgay, {}, true);
    applyAssetCodeRule();
    cardQuery().edit();
    // An existing asset keeps its code: with the flag down, the send step is told that the number
    // was not generated here.
    m_numbered = false;
    lIsNew = false;
    FormSteps::focusIfPossible(lLoai_Nhap == 1 ? static_cast<QWidget*>(txtSo_Ct) : txtMa_LTS);
}

void TAssetCard::DBZKNavigator1BtnDelete()
{
    ClientQuery& ds = cardQuery();
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không")) || ds.isEmpty())
        return;
    deleteAndApply(ds);   // refused while the asset has changes or wear
}

void TAssetCard::DBZKNavigator1BtnList()
{
    TDanhSachForm list(this);
    list.DBGridEh1()->setColumnOrder(listColumns);
    // The list is bound to the card's own data source, so both share one current row.
    list.DBGridEh1()->setDataSource(m_source);
    list.exec();
}

// The checks come before the try block, so a refusal leaves `lIsNew` as it was and the user can
// correct the row and save again. Once sending starts, the flag drops whether it succeeds or
// fails.
void TAssetCard::DBZKNavigator1BtnPost()
{
    ClientQuery& ds = cardQuery();
    if (!ds.isEditing())
        ds.edit();
    saveChecks();
    // The box decides whether to number, the row decides whether a code exists. Numbering writes
    // to the row, so the second test covers both a generated and a typed code.
    if (isBlank(txtMa_Ts))
        numberTheAsset();
    if (rowText(QStringLiteral("MA_TAI_SAN")).trimmed().isEmpty())
        refuse(missingCodeText(), txtMa_Ts);
    checksAfterNumbering();
    try {
        postAndSend();
    } catch (...) {
        lIsNew = false;
        throw;
    }
    lIsNew = false;
    FormSteps::doneNotice();
    FormSteps::focusIfPossible(DBZKNavigator1()->GetButtons(nbInsert));
    // Reached only after a successful send; a failed save in search mode leaves the card open.
    if (lKqTim)
        accept();
}

void TAssetCard::saveChecks()
{
    checkVoucher();
    checkAssetType();
    checkName();
    checkDepartment();
    ownChecks();
}

void TAssetCard::checkVoucher()
{
    if (lLoai_Nhap != 1)
        return;
    if (isBlank(txtSo_Ct))
        refuse(QStringLiteral("Chưa vào số chứng từ"), txtSo_Ct);
    // The date is taken from the row, not from the text in the box.
    const QString late =
        VoucherDateRules::saveRefusal(cardQuery().fieldByName(QStringLiteral("NGAY_CT")).asDate(), TSDMDF->M_Nam);
    if (!late.isEmpty())
        refuse(late, txtNgay_Ct);
}

void TAssetCard::checkAssetType()
{
    if (isBlank(txtMa_LTS))
        refuse(QStringLiteral("Chưa vào loại tài sản"), txtMa_LTS);
    // The value compared is the one stored in the row, which is what will be sent. The asset type
    // list must be open for the class in `lPhan_Loai`, or every code is refused.
    if (!inCatalog(qdDMLTS, QStringLiteral("MA_HIEU"), rowText(QStringLiteral("MA_LOAI_TAI_SAN"))))
        refuse(QStringLiteral("Mã loại tài sản không có trong danh mục ") + rowText(QStringLiteral("MA_LOAI_TAI_SAN")),
               txtMa_LTS);
}

void TAssetCard::checkName()
{
    if (isBlank(txtTen_Ts))
        refuse(QStringLiteral("Chưa vào tên tài sản"), txtTen_Ts);
}

void TAssetCard::checkDepartment()
{
    if (isBlank(txtMa_Pb))
        refuse(missingDepartmentText(), txtMa_Pb);
    if (!inCatalog(TSDMDF->qdDmpb, QStringLiteral("MA_HIEU"), rowText(QStringLiteral("MA_PB"))))
        refuse(QStringLiteral("Mã đối tượng quản lý không có trong danh mục ") + rowText(QStringLiteral("MA_PB")),
               txtMa_Pb);
}

void TAssetCard::openAssetTypes()
{
    // The class parameter takes effect only on opening, so call this again after `lPhan_Loai`
    // changes.
    qdDMLTS.close();
    qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(lPhan_Loai);
    qdDMLTS.open();
}

void TAssetCard::openSearchResult(qint64 id, int phanLoai)
{
    // Tested before anything is altered, so a card without a search mode throws with its buttons
    // and query untouched.
    const QString sql = singleAssetSql();
    if (sql.isEmpty())
        throw std::logic_error("this card has no search mode");
    lKqTim = true;
    TButtonSet shown = DBZKNavigator1()->VisibleButtons();
    for (TZKNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbNewItem, nbEdit, nbDelete})
        shown.remove(b);
    if (!keepsListInSearchMode())
        for (TZKNavigateBtn b : {nbBatch, nbList, nbSearch})
            shown.remove(b);
    DBZKNavigator1()->setVisibleButtons(shown);
    ClientQuery& q = cardQuery();
    q.close();
    q.setSql(sql);
    q.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    q.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(phanLoai);
    q.params().param(QStringLiteral("PID")).setAsInteger(id);
    q.open();
    // The row's own mode and class replace the opener's values. This must precede openAssetTypes,
    // which filters by `lPhan_Loai`, and the mode test below.
    lLoai_Nhap = qint16(q.fieldByName(QStringLiteral("LOAI_SL")).asInteger());
    lPhan_Loai = qint16(q.fieldByName(QStringLiteral("PHAN_LOAI")).asInteger());
    openAssetTypes();
    if (lLoai_Nhap == 2) {
        opNgay->hide();
        // This cut comes before the one in FormShow, and the two add up. With the defaults of 100
        // and 0, a card 600 pixels high opens at 500 and stays there.
        resize(width(), height() - openingBalanceOpenerShortening());
    }
}

// Also serves as the callback with which sendNumbered takes a fresh number, so it must be
// repeatable: it asks for the maximum again each time and reopens the row for editing if needed.
void TAssetCard::numberTheAsset()
{
    ClientQuery& ds = cardQuery();
    // The asset type is an argument of the query, so it has to be checked before numbering. If the
    // largest number is 41, MA_TS0 becomes 42 and the code is built from 42.
    const qint64 n = TSDMDF->GetMAXTS(kindDigit(), rowText(QStringLiteral("MA_LOAI_TAI_SAN"))) + 1;
    if (!ds.isEditing())
        ds.edit();
    ds.fieldByName(QStringLiteral("MA_TS0")).setAsInteger(n);
    ds.fieldByName(QStringLiteral("MA_TAI_SAN")).setAsString(AssetNumbering::assetCode(lPhan_Loai, kindDigit(), n));
    m_numbered = true;
}

void TAssetCard::postAndSend()
{
    ClientQuery& ds = cardQuery();
    if (!ds.isEditing())
        ds.edit();
    // Bound controls are held still while the row is posted and perhaps renumbered. Each
    // disableControls() needs its enableControls(), so the failure path calls it too before
    // rethrowing.
    ds.disableControls();
    try {
        sendOrEditAgain(ds, [&] { sendNumbered(ds, assetTable(), m_numbered, [this] { numberTheAsset(); }); });
    } catch (...) {
        ds.enableControls();
        throw;
    }
    ds.enableControls();
    // Cleared only on success. After a failed send the generated code stays in the row, so the
    // next Save skips numbering, but the flag still allows a conflict to renumber it.
    m_numbered = false;
}

// --- code boxes and exit checks -------------------------------------------------------------

void TAssetCard::addCodeBox(const CodeBox& codeBox)
{
    m_codeBoxes.append(codeBox);
    // The check holds its own copy, because a reference into `m_codeBoxes` would dangle once a
    // later append reallocates the vector.
    const CodeBox stored = codeBox;
    addExitCheck(codeBox.box, [this, stored] { codeBoxExit(stored); });
}

// `F5Press` is good for one check only, so it is lowered when the check is skipped, when it ends,
// and in ValidMa when the lookup is cancelled. Otherwise the next box left would open its lookup
// as if F5 had been pressed.
void TAssetCard::codeBoxExit(const CodeBox& cb)
{
    if (cb.when && !cb.when()) {
        F5Press = false;
        return;
    }
    // The typed text must reach the row first, since ValidMa compares the chosen code with the
    // field's stored value.
    cb.box->postEditValue();
    ClientQuery& ds = cardQuery();
    if (!ds.isEditing())
        ds.edit();
    // Runs before validation so that the lookup searches the list as the hook has narrowed it.
    if (cb.prepare)
        cb.prepare();
    const bool found = ValidMa(cb.box, cb.lookup, cb.readOnly, cb.locateBy, cb.box->text().trimmed(), cb.caption,
                               cb.blankOpens);
    // `copy` relies on the catalog standing on the record that ValidMa just found. A cancelled
    // lookup throws and reaches neither hook.
    if (found && cb.copy)
        cb.copy();
    else if (!found && cb.clear)
        cb.clear();
    F5Press = false;
}

bool TAssetCard::ValidMa(orv::data::DbEdit* box, TZkLookup* lookup, bool readOnly, const QString& locateBy,
                         const QString& code, const QString& caption, bool blankOpens)
{
    // Only an optional code left blank without F5 ends here. With F5, or when `blankOpens` is set,
    // a blank code goes on to the lookup.
    if (!F5Press && code.isEmpty() && !blankOpens)
        return false;
    QString chosen = code;
    if (!ValidateByLookup(lookup, readOnly, locateBy, chosen, caption, F5Press, blankOpens)) {
        // Cancelled: the cursor stays in the box.
        F5Press = false;
        // The focus request is queued because the cursor is still on its way out of the box. By
        // the time it runs the card may be gone, and QPointer then yields null instead of a
        // dangling pointer.
        QPointer<QWidget> keep = box;
        QMetaObject::invokeMethod(this, [keep] { FormSteps::focusIfPossible(keep); }, Qt::QueuedConnection);
        throw SilentAbort();
    }
    orv::data::Field& field = cardQuery().fieldByName(box->dataLink()->fieldName());
    // Written only when it differs apart from outer spaces: "A01 " in the row and "A01" chosen
    // count as equal, so the field is not touched.
    if (field.asString().trimmed() != chosen.trimmed()) {
        if (!cardQuery().isEditing())
            cardQuery().edit();
        field.setAsString(chosen);
    }
    return true;
}

void TAssetCard::checkVoucherDateBox()
{
    // Text that is no date is refused with the card's own message, not the editor's.
    QDate date = txtNgay_Ct->typedDate();
    // An invalid date is not posted and goes to boxRefusal as it is. A valid one is posted and
    // read back, so the rule judges the date the row really holds.
    if (date.isValid()) {
        txtNgay_Ct->postEditValue();
        date = cardQuery().fieldByName(QStringLiteral("NGAY_CT")).asDate();
    }
    const QString refusal = VoucherDateRules::boxRefusal(date, TSDMDF->M_Nam);
    if (!refusal.isEmpty())
        refuse(refusal, txtNgay_Ct);
    voucherDateAccepted();
}

// --- helpers -----------------------------------------------------------------------------

void TAssetCard::refuse(const QString& text, QWidget* focus)
{
    FormSteps::refuse(text, focus);
}

bool TAssetCard::isBlank(const QWidget* box)
{
    const auto* edit = qobject_cast<const QLineEdit*>(box);
    // A null pointer or a widget that is not a QLineEdit counts as blank, so a required box the
    // card does not have is refused as missing.
    return !edit || edit->text().trimmed().isEmpty();
}

bool TAssetCard::inCatalog(Dataset& catalog, const QString& column, const QString& value)
{
    // The lookup returns the searched column itself, so an invalid result means no row matched. A
    // closed catalog answers false, and a check against it refuses.
    return catalog.isActive() && catalog.lookup(column, {value}, column).isValid();
}

QString TAssetCard::rowText(const QString& field) const
{
    // cardQuery() is not const, hence the cast; the row is only read.
    return const_cast<TAssetCard*>(this)->cardQuery().fieldByName(field).asString();
}
