/*
 * Runs the money block of an asset card together with its shared code boxes, catalogues and
 * checks. Leaving a money editor posts its value to the row; a handler then copies the row's
 * amounts, lets FundingSplit recompute the copy and writes back what differs. setUpMoney() has to
 * come before the handlers and checks, since it sets the panel and the in-use date editor they
 * use. The residual estimate also needs the wear rates that openWearRates() loads. A failed check
 * inside the depreciation panel passes its editor through FocusControl to the code that opens the
 * panel.
 */
#include "register/MoneyAssetCard.h"

#include "register/FundingSplitPanel.h"
#include "register/WearRateQueries.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include <QGroupBox>
#include <QLineEdit>

using orv::data::Currency;
using orv::data::DbNumberEdit;
using Amounts = FundingSplit::Amounts;

// The two rate queries just get their SQL here; openWearRates() opens them once the parameters are
// known. The lookups point at catalogues of the shared TSDMDF, so that object must exist before a
// card is built.
TMoneyAssetCard::TMoneyAssetCard(QWidget* owner) : TAssetCard(owner)
{
    TSDMDF->Attach(qMaxNam);
    qMaxNam.setSql(WearRateQueries::maxYearSql());
    TSDMDF->Attach(qDSLTS);
    qDSLTS.setSql(WearRateQueries::ratesOfYearSql());
    luLL = makeLookup(this, "luLL", &TSDMDF->qdDMLLE);
    luDT1 = makeLookup(this, "luDT1", &TSDMDF->qdDMDT1);
    luDT2 = makeLookup(this, "luDT2", &TSDMDF->qdDmdt2);
    luDT1->OnDoEdit = [](short mode) {
        editCatalogRow(TSDMDF->qdDMDT1, mode, QStringLiteral("Mã đối tượng TD1"), QStringLiteral("Tên đối tượng TD1"),
                       QStringLiteral("Thêm đối tượng theo dõi 1 mới"), QStringLiteral("Sửa đối tượng theo dõi 1"), false);
    };
    luDT2->OnDoEdit = [](short mode) {
        editCatalogRow(TSDMDF->qdDmdt2, mode, QStringLiteral("Mã đối tượng TD2"), QStringLiteral("Tên đối tượng TD2"),
                       QStringLiteral("Thêm đối tượng theo dõi 2 mới"), QStringLiteral("Sửa đối tượng theo dõi 2"), false);
    };
}

void TMoneyAssetCard::addCommonCodeBoxes(orv::data::DbEdit* pb, bool pbReadOnly, orv::data::DbEdit* dvsd,
                                         orv::data::DbEdit* ll, orv::data::DbEdit* dt1, orv::data::DbEdit* dt2,
                                         const QString& pbCaption)
{
    // Kept for checkForce(), which tests this editor and sends the focus back to it.
    m_force = ll;
    const QString key = QStringLiteral("MA_HIEU");
    // Builds a handler that clears the name when its code is empty, so that emptying MA_DT1 does
    // not leave the old TEN_DT1 in the row. The lambda keeps the pointers and not the text, so
    // pass string literals, which outlive it.
    const auto clearWhenEmpty = [this](const char* code, const char* name) {
        return [this, code, name] {
            if (rowText(QString::fromLatin1(code)).isEmpty())
                cardQuery().fieldByName(QString::fromLatin1(name)).clear();
        };
    };
    // Choosing a row here copies the catalogue's ID as well as its name, while the other boxes
    // copy the name alone.
    addCodeBox({pb, LuPB, pbReadOnly, key, true, pbCaption, {},
                [this] {
                    copyFromCatalog("ID_PB", TSDMDF->qdDmpb, "ID");
                    copyFromCatalog("TEN_PB", TSDMDF->qdDmpb, "TEN_HIEU");
                },
                {}});
    addCodeBox({dvsd, luDVTS, false, key, false, QStringLiteral("Chọn đối tượng sử dụng"), [] { usingUnits(); },
                [this] { copyFromCatalog("TEN_DVSD", TSDMDF->qdDMDVTS, "TEN_HIEU"); },
                clearWhenEmpty("MA_DVSD", "TEN_DVSD")});
    addCodeBox({ll, luLL, true, key, true, QStringLiteral("Chọn lực lượng"), {},
                [this] { copyFromCatalog("TEN_LL", TSDMDF->qdDMLLE, "TEN_HIEU"); }, {}});
    addCodeBox({dt1, luDT1, false, key, false, QStringLiteral("Chọn đối tượng theo dõi 1"), {},
                [this] { copyFromCatalog("TEN_DT1", TSDMDF->qdDMDT1, "TEN_HIEU"); },
                clearWhenEmpty("MA_DT1", "TEN_DT1")});
    addCodeBox({dt2, luDT2, false, key, false, QStringLiteral("Chọn đối tượng theo dõi 2"), {},
                [this] { copyFromCatalog("TEN_DT2", TSDMDF->qdDmdt2, "TEN_HIEU"); },
                clearWhenEmpty("MA_DT2", "TEN_DT2")});
}

void TMoneyAssetCard::setUpReasonChoices(ReasonRadioGroup* stateOfUse)
{
    // The first code comes from firstReason() and the other four are fixed. The codes are the
    // values matched with the row's field, so changing one affects rows already stored with it;
    // the captions can change freely.
    RgLY_DO_TANG->setChoices({{firstReason(), QStringLiteral("Mua mới")},
                              {QStringLiteral("010"), QStringLiteral("Tiếp nhận")},
                              {QStringLiteral("071"), QStringLiteral("Trang cấp")},
                              {QStringLiteral("072"), QStringLiteral("Thu hồi")},
                              {QStringLiteral("079"), QStringLiteral("Tăng khác")}},
                             3);
    stateOfUse->setChoices({{QStringLiteral("1"), QStringLiteral("QLNN")},
                            {QStringLiteral("2"), QStringLiteral("HĐ sự nghiệp  - Kinh doanh")},
                            {QStringLiteral("3"), QStringLiteral("HĐ sự nghiệp  - Không kinh doanh")},
                            {QStringLiteral("4"), QStringLiteral("Cho thuê")},
                            {QStringLiteral("5"), QStringLiteral("Liên doanh, liên kết")},
                            {QStringLiteral("6"), QStringLiteral("Sử dụng khác")}},
                           1);
}

void TMoneyAssetCard::bindReasonChoices(ReasonRadioGroup* stateOfUse)
{
    RgLY_DO_TANG->setDataSource(DataSource1());
    RgLY_DO_TANG->setFieldName(QStringLiteral("MA_LY_DO"));
    stateOfUse->setDataSource(DataSource1());
    stateOfUse->setFieldName(QStringLiteral("HIEN_TRANG_SU_DUNG"));
}

void TMoneyAssetCard::setUpGroupCatalog()
{
    // Sets the text and the column captions without opening the query. Both parameters are filled
    // by openGroupCatalog().
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE (ChiTiet='C') AND PHAN_LOAI=:PPHAN_LOAI "
                                  "and loai_ts=:ploai_ts order by MA_HIEU"));
    FieldLayout{{{QStringLiteral("ma_hieu"), QStringLiteral("Mã LTS"), 0, {}},
                 {QStringLiteral("ten_hieu"), QStringLiteral("Tên loại tài sản"), 0, {}}},
                true, {}, {}}
        .attach(qdDMLTS);
}

void TMoneyAssetCard::openGroupCatalog(int groupType)
{
    // The query is closed first so that the new parameters take effect on opening. The wear rates
    // are filtered by lPhan_Loai too and are therefore reloaded with it.
    qdDMLTS.close();
    qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(lPhan_Loai);
    qdDMLTS.params().param(QStringLiteral("PLOAI_TS")).setAsInteger(groupType);
    qdDMLTS.open();
    openWearRates();
}

void TMoneyAssetCard::addRowsFromNavigator()
{
    TDBZKNavigator* bar = DBZKNavigator1();
    bar->OnBtnInsert = [this](TDBZKNavigator*) { AddAssetRecord(1); };
    bar->OnBtnNewItem = [this](TDBZKNavigator*) { AddAssetRecord(2); };
}

// Type 2 posts a row still being edited before the new one is added; an exception from the post
// leaves the method before addAssetRow(). Type 1 goes straight to addAssetRow().
void TMoneyAssetCard::AddAssetRecord(int type)
{
    // An unchecked row never reaches the database, and a new line never leaves one behind.
    if (type == 2 && cardQuery().isEditing())
        DBZKNavigator1BtnPost();
    addAssetRow(type == 2);
}

// The empty code is tested first so that the user is told it is missing, rather than that an empty
// code is not in the catalogue.
void TMoneyAssetCard::checkForce()
{
    if (isBlank(m_force))
        refuse(QStringLiteral("Chưa vào lực lượng"), m_force);
    if (!inCatalog(TSDMDF->qdDMLLE, QStringLiteral("MA_HIEU"), rowText(QStringLiteral("MA_LL"))))
        refuse(QStringLiteral("Mã lực lượng không có trong danh mục ") + rowText(QStringLiteral("MA_LL")), m_force);
}

// The using unit may stay empty; a code that was entered has to exist in the catalogue.
void TMoneyAssetCard::checkUsingUnit()
{
    if (!isBlank(txtMA_DVSD)
        && !inCatalog(usingUnits(), QStringLiteral("MA_HIEU"), rowText(QStringLiteral("MA_DVSD"))))
        refuse(QStringLiteral("Mã đơn vị sử dụng không có trong danh mục ") + rowText(QStringLiteral("MA_DVSD")),
               txtMA_DVSD);
}

// Takes the voucher date as the in-use date when that editor is still blank, and leaves a date
// already entered alone. The row must be in edit mode before the field is set.
void TMoneyAssetCard::voucherDateAccepted()
{
    if (!isBlank(m_inUse))
        return;
    ClientQuery& ds = cardQuery();
    if (!ds.isEditing())
        ds.edit();
    ds.fieldByName(QStringLiteral("THOI_GIAN_SU_DUNG")).setValue(ds.fieldByName(QStringLiteral("NGAY_CT")).value());
}

void TMoneyAssetCard::openWearRates()
{
    // The order matters: the year read by qMaxNam is the PNAM parameter of qDSLTS. Reopening both
    // picks up a newer year, so if NAM has moved from 2022 to 2023, the rates of 2023 are loaded.
    qMaxNam.close();
    qMaxNam.open();
    qDSLTS.close();
    qDSLTS.params().param(QStringLiteral("PNAM")).setAsInteger(qMaxNam.fieldByName(QStringLiteral("NAM")).asInteger());
    qDSLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(lPhan_Loai);
    qDSLTS.open();
}

// Reloads the rates whenever the asset types are reopened, because EstimateResidualValues() looks
// up the rate by the type's code.
void TMoneyAssetCard::openAssetTypes()
{
    TAssetCard::openAssetTypes();
    openWearRates();
}

// Call it once per card, as a second call would add the exit handlers and the click connection
// again. A part's handler works on its whole split, because one changed part also moves the
// remainder.
void TMoneyAssetCard::setUpMoney(FundingSplitPanel* money, orv::data::DbDateEdit* inUse)
{
    m_money = money;
    m_inUse = inUse;
    money->bind(DataSource1());
    const QString cost = FundingSplit::Cost, residual = FundingSplit::Residual;
    const QString depCost = FundingSplit::DepreciableCost, depResidual = FundingSplit::DepreciableResidual;
    addMoneyExit(editorOf(cost), &TMoneyAssetCard::txtNguyen_GiaExit);
    addMoneyExit(editorOf(residual), &TMoneyAssetCard::txtGIA_TRI_CON_LAIExit);
    addMoneyExit(editorOf(depCost), &TMoneyAssetCard::BalanceDepreciableCostSplit);
    addMoneyExit(editorOf(depResidual), &TMoneyAssetCard::BalanceDepreciableResidualSplit);
    for (const QString& s : FundingSplit::sources()) {
        // In the cost and residual splits `_ns` is the computed remainder, so leaving its editor
        // has nothing to balance.
        if (s != QLatin1String("_ns")) {
            addMoneyExit(editorOf(cost + s), &TMoneyAssetCard::txtNGUYEN_GIA_KHACExit);
            addMoneyExit(editorOf(residual + s), &TMoneyAssetCard::BalanceResidualSplit);
        }
        addMoneyExit(editorOf(depCost + s), &TMoneyAssetCard::BalanceDepreciableCostSplit);
        // The disabled other-sources residual is bound like a depreciable cost part.
        addMoneyExit(editorOf(depResidual + s), s == QLatin1String("_khac")
                                                    ? &TMoneyAssetCard::BalanceDepreciableCostSplit
                                                    : &TMoneyAssetCard::BalanceDepreciableResidualSplit);
    }
    addMoneyExit(m_inUse, &TMoneyAssetCard::txtTHOI_GIAN_SU_DUNGExit);
    addMoneyExit(money->txtTY_LE_PB_KHAU_HAO(), &TMoneyAssetCard::txtTY_LE_PB_KHAU_HAOPropertiesValidate);
    connect(money, &FundingSplitPanel::clicked, this, [this] { chkTINH_KHAU_HAOClick(); });
}

void TMoneyAssetCard::addMoneyExit(QWidget* editor, void (TMoneyAssetCard::*handler)())
{
    addExitCheck(editor, [this, editor, handler] {
        // The handlers read the row and not the editor, so the typed value has to be posted first.
        // With 300 in the row and 500 just typed, the split would otherwise be balanced on 300. An
        // editor that is not data-aware goes straight to its handler.
        if (auto* data = orv::data::dataAwareEditorOf(editor))
            data->postEditValue();
        (this->*handler)();
    });
}

DbNumberEdit* TMoneyAssetCard::editorOf(const QString& column) const
{
    return m_money->editorOf(column);
}

void TMoneyAssetCard::insertDefaults()
{
    // A new row starts without depreciation: moneyChecks() then skips the depreciation checks, and
    // a click on the drop-down field does not open the panel until the box is ticked.
    cardQuery().fieldByName(QStringLiteral("TINH_KHAU_HAO")).setAsInteger(0);
    cardQuery().fieldByName(QStringLiteral("PHUONG_PHAP_KHAU_HAO")).setAsInteger(1);
}

// --- the row's amounts ------------------------------------------------------------------------

Amounts TMoneyAssetCard::rowAmounts()
{
    // The result is a copy in which empty fields count as 0. Changes to it reach the row through
    // writeAmounts() alone.
    Amounts a;
    for (const QString& column : FundingSplit::columns())
        a.set(column, FundingSplit::amountOf(cardQuery().fieldByName(column).value()));
    return a;
}

// Writes back just the amounts that differ, so leaving an editor without a change does not put the
// row into edit mode. A stored 1000 that is still 1000 is skipped, while an empty field that
// becomes 250 is written. The hash has no fixed order, so nothing may depend on which field is set
// first.
void TMoneyAssetCard::writeAmounts(const Amounts& amounts)
{
    ClientQuery& ds = cardQuery();
    for (auto it = amounts.values().cbegin(); it != amounts.values().cend(); ++it) {
        orv::data::Field& field = ds.fieldByName(it.key());
        if (!field.isNull() && FundingSplit::amountOf(field.value()) == it.value())
            continue;
        // An empty field stays empty when its amount is 0, as both read back as 0.
        if (field.isNull() && it.value().isZero())
            continue;
        if (!ds.isEditing())
            ds.edit();
        field.setAsCurrency(it.value());
    }
}

// --- balancing on leaving an editor ---------------------------------------------------------------

void TMoneyAssetCard::BalanceCostSplit()
{
    // With a cost of 1000 and typed parts of 700 and 600, neither part exceeds the cost, yet `_ns`
    // becomes 1000 - 1300 = -300. That value stays in the row until the checks of saving meet it.
    Amounts a = rowAmounts();
    FundingSplit::balanceCost(a);
    writeAmounts(a);
}

void TMoneyAssetCard::BalanceResidualSplit()
{
    Amounts a = rowAmounts();
    FundingSplit::balanceResidual(a);
    writeAmounts(a);
}

void TMoneyAssetCard::BalanceDepreciableCostSplit()
{
    Amounts a = rowAmounts();
    // refuse() must not return here, or the unbalanced amounts would go on to writeAmounts(). The
    // typed value was already posted by addMoneyExit(), so it remains in the row while the other
    // parts keep their values.
    if (const auto refusal = FundingSplit::balanceDepreciableCost(a))
        refuse(refusal->message, editorOf(refusal->column));
    writeAmounts(a);
}

void TMoneyAssetCard::BalanceDepreciableResidualSplit()
{
    Amounts a = rowAmounts();
    FundingSplit::balanceDepreciableResidual(a);
    writeAmounts(a);
}

void TMoneyAssetCard::EstimateResidualValues()
{
    // The age in years is the working year less the year of first use. With M_Nam 2024, first use
    // in 2020, a rate of 10 and a cost of 1000, an empty residual value becomes 1000 × (1 - 0.10 ×
    // 4) = 600. Residual amounts other than 0 are not estimated again, though balancing may still
    // change them.
    Amounts a = rowAmounts();
    const QDate inUse = cardQuery().fieldByName(QStringLiteral("THOI_GIAN_SU_DUNG")).asDate();
    // Stays unset without a valid date, an asset type, open rates or a matching rate;
    // estimateResidual() then just balances the split.
    std::optional<Currency> rate;
    int years = 0;
    if (inUse.isValid()) {
        years = TSDMDF->M_Nam - inUse.year();
        const QString type = txtMa_LTS->text();
        if (qDSLTS.isActive() && !type.isEmpty()) {
            const QVariant t = qDSLTS.lookup(QStringLiteral("MA_HIEU"), {type}, QStringLiteral("TL_HM"));
            if (t.isValid() && !t.isNull())
                rate = FundingSplit::amountOf(t);
        }
    }
    FundingSplit::estimateResidual(a, rate, years);
    writeAmounts(a);
}

void TMoneyAssetCard::txtNguyen_GiaExit()
{
    // The cost split comes first, because the estimate at the end fills the zero residual parts
    // from the cost parts.
    BalanceCostSplit();
    ClientQuery& ds = cardQuery();
    const Currency cost = FundingSplit::amountOf(ds.fieldByName(FundingSplit::Cost).value());
    const QDate inUse = ds.fieldByName(QStringLiteral("THOI_GIAN_SU_DUNG")).asDate();
    // A new acquisition put into use this year starts with its residual value at its cost.
    if (lLoai_Nhap == 1 && inUse.isValid() && inUse.year() == TSDMDF->M_Nam
        && FundingSplit::amountOf(ds.fieldByName(FundingSplit::Residual).value()) != cost) {
        // This replaces a residual value typed earlier too, not just an empty one. With a cost of
        // 5000 and a residual of 4000, the residual becomes 5000 and its `_ns` part takes up the
        // difference.
        Amounts a = rowAmounts();
        a.set(FundingSplit::Residual, cost);
        FundingSplit::balanceResidual(a);
        writeAmounts(a);
    }
    // For an asset put into use this year the age is 0, so the factor is 1 and a zero residual
    // part takes its full cost part.
    EstimateResidualValues();
}

// Serves the nine typed cost parts, not just `_khac`. Changing one also moves `_ns`, so the split
// is balanced before the residual parts are estimated from it.
void TMoneyAssetCard::txtNGUYEN_GIA_KHACExit()
{
    BalanceCostSplit();
    EstimateResidualValues();
}

void TMoneyAssetCard::txtGIA_TRI_CON_LAIExit()
{
    // On cards that ask for it, a residual of 1200 against a cost of 1000 is lowered to 1000. It
    // must be written before BalanceResidualSplit(), which reads the row afresh and limits the
    // parts to the total it finds there.
    if (lowersResidualToCost()) {
        Amounts a = rowAmounts();
        if (a.get(FundingSplit::Residual) > a.get(FundingSplit::Cost)) {
            a.set(FundingSplit::Residual, a.get(FundingSplit::Cost));
            writeAmounts(a);
        }
    }
    BalanceResidualSplit();
}

void TMoneyAssetCard::txtTHOI_GIAN_SU_DUNGExit()
{
    const QDate inUse = cardQuery().fieldByName(QStringLiteral("THOI_GIAN_SU_DUNG")).asDate();
    // The check precedes the estimate because a later year would make the age negative: at a rate
    // of 10, one year ahead gives a factor of 1.1 and a residual above the cost.
    if (inUse.isValid() && inUse.year() > TSDMDF->M_Nam)
        refuse(QStringLiteral("Năm đưa vào sử dụng không được lớn hơn năm ") + QString::number(TSDMDF->M_Nam), m_inUse);
    EstimateResidualValues();
}

// Runs on leaving the editor, like the other money handlers. A typed 150 is cut to 100 in the row
// as well, so the stored rate is the one the amounts are computed with.
void TMoneyAssetCard::txtTY_LE_PB_KHAU_HAOPropertiesValidate()
{
    orv::data::Field& field = cardQuery().fieldByName(QStringLiteral("TY_LE_PB_KHAU_HAO"));
    Currency rate = FundingSplit::amountOf(field.value());
    // The editor takes at most 100 %.
    if (rate > Currency::fromUnits(100)) {
        rate = Currency::fromUnits(100);
        field.setAsCurrency(rate);
    }
    Amounts a = rowAmounts();
    FundingSplit::applyAllocationRate(a, rate, lIsNew, allocationSources());
    writeAmounts(a);
}

// --- the depreciation panel -------------------------------------------------------------------

void TMoneyAssetCard::chkTINH_KHAU_HAOClick()
{
    // The drop-down field and both check boxes end up here, so while the row's value is 1 a click
    // on any of them opens the panel. The row is read and not the box, so the box must have passed
    // its value on before its click is handled.
    if (cardQuery().fieldByName(QStringLiteral("TINH_KHAU_HAO")).asInteger() == 1)
        cxPopupEdit1PropertiesPopup();
}

void TMoneyAssetCard::cxPopupEdit1PropertiesPopup()
{
    // Sources without cost have their depreciable amounts set to 0 and written before the panel
    // shows. If `nguyen_gia_plp` is 0, both `_plp` amounts in the panel become 0 and their editors
    // are disabled.
    Amounts a = rowAmounts();
    const QStringList locked = FundingSplit::lockZeroCostSources(a);
    writeAmounts(a);
    // Each opening sets the editors from the current row, so an editor a check points at is
    // never left locked by an earlier row.
    for (const QString& s : FundingSplit::sources()) {
        // `_khac` is the computed remainder of both depreciable splits, so its editors stay
        // disabled whatever its cost part.
        const bool typed = s != QLatin1String("_khac") && !locked.contains(s);
        editorOf(FundingSplit::DepreciableCost + s)->setEnabled(typed);
        editorOf(FundingSplit::DepreciableResidual + s)->setEnabled(typed);
    }
    m_money->showPanel();
    // Tested after showPanel(), because an editor in a hidden panel is not visible and would not
    // get the focus. Clearing the pointer lets the next ordinary opening leave the focus where it
    // is.
    if (FocusControl && FocusControl->isVisible() && FocusControl->isEnabled()) {
        FocusControl->setFocus(Qt::OtherFocusReason);
        FocusControl = nullptr;
    }
}

void TMoneyAssetCard::moneyChecks()
{
    // A row without depreciation can hold leftover depreciable amounts; they are not checked then.
    const bool depreciated = cardQuery().fieldByName(QStringLiteral("TINH_KHAU_HAO")).asInteger() == 1;
    const auto refusal = FundingSplit::check(rowAmounts(), depreciated);
    if (!refusal)
        return;
    // This too relies on refuse() not returning; otherwise the panel would open for a column that
    // lies outside it.
    if (!refusal->inPanel)
        refuse(refusal->message, editorOf(refusal->column));
    FormSteps::attention(refusal->message);
    // Set before the panel opens, since cxPopupEdit1PropertiesPopup() uses it to place the focus.
    // The exception then stops the caller, the message having been shown already.
    FocusControl = editorOf(refusal->column);
    cxPopupEdit1PropertiesPopup();
    throw SilentAbort();
}
