/*
 * Drives the value change voucher for three kinds of asset from one form, with the differences
 * kept in lookOf(), saveRules(), setUpHouseRows() and the date exit. The change row is the single
 * store: exit checks read a split of the cost or of its depreciable part from the row, let the
 * CostSplit functions work on that copy, and write it back. The depreciable amounts sit in a
 * drop-down panel, which openBox() prepares each time it opens. A refused save either points at a
 * cost box or opens that panel on the depreciable amount at fault.
 */
#include "changes/TG_KHAC.h"

#include "changes/StateQueries.h"
#include "changes/VoucherHeader.h"

#include "framework/forms/cxPopupEdit.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbNumberEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "ui_TG_KHAC.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace ChangeKinds;
using namespace CostSplit;
using orv::data::DbNumberEdit;

namespace {
const QString money = QStringLiteral(",0;(,0)");
}

namespace {

// What differs in appearance between the kinds: the smallest form size and the reasons offered for
// an increase and for a decrease, each with the code stored in MA_LY_DO.
struct KindLook {
    QSize size;
    QList<orv::data::DbRadioGroup::Item> increase, decrease;
};

KindLook lookOf(AssetKind kind)
{
    const auto item = [](const char* value, const char* caption) {
        return orv::data::DbRadioGroup::Item{QString::fromLatin1(value), QString::fromUtf8(caption)};
    };
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added. Other and Land leave the switch and take the values returned
    // after it.
    switch (kind) {
    case AssetKind::Vehicle:
        return {{739, 498},
                {item("017", "Đánh giá lại nguyên giá"), item("018", "Sửa chữa lớn")},
                {item("025", "Đánh giá lại nguyên giá")}};
    case AssetKind::House:
        // Taller than its 541 pixels: the floor rows and the use areas must fit this font.
        return {{818, 660},
                {item("015", "Đánh giá lại nguyên giá"), item("016", "Nâng cấp, mở rộng diện tích")},
                {item("023", "Đánh giá lại nguyên giá"), item("024", "Cải tạo, thu hẹp diện tích")}};
    case AssetKind::Other:
    case AssetKind::Land:
        break;
    }
    return {{740, 502},
            {item("019", "Đánh giá lại nguyên giá"), item("020", "Sửa chữa lớn")},
            {item("026", "Đánh giá lại nguyên giá"), item("027", "Tháo dỡ một phần")}};
}

}  // namespace

TTG_Form::TTG_Form(AssetKind kind, QWidget* owner) : TVoucherForm(kind, Increase, owner), ui(new Ui::TTG_KHACPanel)
{
    // The name is built from the kind because the three voucher classes share this constructor and
    // would otherwise get the same one.
    setObjectName(QStringLiteral("TTG_%1Form").arg(suffix(kind)));
    m_header = new TVoucherHeader(kind, clientArea());
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel}, panel);
    RgLY_DO_TANG = ui->RgLY_DO_TANG;
    RgLY_DO_GIAM = ui->RgLY_DO_GIAM;
    cxPopupEdit1 = ui->cxPopupEdit1;
    pnlTTKH = ui->pnlTTKH;

    // The vehicle voucher's old residual value is after the wear of the voucher's own year.
    qdOldTs.setSql(StateQueries::oldState(kind, kind == AssetKind::Vehicle));
    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});
    const KindLook look = lookOf(kind);
    RgLY_DO_TANG->setItems(look.increase, 1);
    RgLY_DO_GIAM->setItems(look.decrease, 1);
    // Both groups write the same column, and only one is visible at a time. The codes of a kind
    // differ between the groups, so 017 and 025 keep a vehicle's revaluation upwards apart from
    // one downwards.
    for (orv::data::DbRadioGroup* g : {RgLY_DO_TANG, RgLY_DO_GIAM}) {
        g->setDataSource(dsBD);
        g->setFieldName(QStringLiteral("MA_LY_DO"));
        handOnWhenLeft(g, {saveButton()});
    }
    RgLY_DO_GIAM->hide();
    setUpAmounts();
    setUpDepreciationBox();
    // Has to run before the size is taken: rows hidden for a vehicle or another asset then no
    // longer count in the layout's minimum.
    setUpHouseRows();
    // At least what its rows need in this font: squeezed, the old and new values drift apart.
    setFixedSize(look.size.expandedTo(minimumSizeHint()));
}

TTG_Form::~TTG_Form()
{
    delete ui;
}

// Binds the cost, depreciable and old-value boxes and hangs the splitting on their exits. Leaving
// a cost box recomputes the cost split only, leaving a depreciable box the depreciable split only.
void TTG_Form::setUpAmounts()
{
    // Both arrays must follow the order of the Source enumeration, since position i is paired with
    // suffix(Source(i)) below. A box out of place would show and store the amount of another
    // funding source.
    DbNumberEdit* const cost[] = {ui->txtNGUYEN_GIA_NS, ui->txtNguyen_gia_vien_tro, ui->txtNguyen_gia_plp,
                                  ui->txtNguyen_gia_qpl, ui->txtNguyen_gia_qptsn, ui->txtNguyen_gia_bhxh,
                                  ui->txtnguyen_gia_bhyt, ui->txtnguyen_gia_nsdp, ui->txtNguyen_gia_sxkd,
                                  ui->txtNGUYEN_GIA_KHAC};
    DbNumberEdit* const dep[] = {ui->txtKH_NGUYEN_GIA_NS, ui->txtkh_nguyen_gia_vien_tro, ui->txtkh_nguyen_gia_plp,
                                 ui->txtkh_nguyen_gia_qpl, ui->txtkh_nguyen_gia_qptsn, ui->txtkh_nguyen_gia_bhxh,
                                 ui->txtkh_nguyen_gia_bhyt, ui->txtkh_nguyen_gia_nsdp, ui->txtkh_nguyen_gia_sxkd,
                                 ui->txtKH_NGUYEN_GIA_KHAC};
    const auto bind = [this](DbNumberEdit* e, orv::data::DataSource* src, const QString& field) {
        e->setDataSource(src);
        e->setFieldName(field);
        e->setDisplayFormat(money);
        e->setEditFormat(money);
    };
    for (int i = 0; i < SourceCount; ++i) {
        m_cost[i] = cost[i];
        m_dep[i] = dep[i];
        // The same columns are named in lower case here and with an upper-case prefix in
        // readSplit() and writeSplit(), so the code relies on field names being matched without
        // regard to case.
        bind(cost[i], dsBD, QStringLiteral("nguyen_gia") + suffix(Source(i)));
        bind(dep[i], dsBD, QStringLiteral("kh_nguyen_gia") + suffix(Source(i)));
        addExitCheck(dep[i], [this] { SplitKhNguyenGia(); });
        // The budget part is the result of the cost split, not an input to it, so leaving its box
        // starts nothing.
        if (i != Ns)
            addExitCheck(cost[i], [this] { SplitNguyenGia(); });
    }
    bind(ui->txtNguyen_Gia, dsBD, QStringLiteral("NGUYEN_GIA"));
    addExitCheck(ui->txtNguyen_Gia, [this] { SplitNguyenGia(); });
    bind(ui->txtKH_NGUYEN_GIA, dsBD, QStringLiteral("KH_NGUYEN_GIA"));
    addExitCheck(ui->txtKH_NGUYEN_GIA, [this] { SplitKhNguyenGia(); });
    // The budget part and the depreciable other part are computed.
    for (DbNumberEdit* computed : {ui->txtNGUYEN_GIA_NS, ui->txtKH_NGUYEN_GIA_KHAC}) {
        computed->setReadOnly(true);
        computed->setFocusPolicy(Qt::NoFocus);
    }
    // One height for every row, so that the old and the new value of a source stand side by side.
    for (QWidget* group : {static_cast<QWidget*>(ui->gbOld), static_cast<QWidget*>(ui->gbNguyen_Gia)})
        for (QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            w->setFixedHeight(20);
    // The old values, read-only.
    const QStringList oldFields{QStringLiteral("NGUYEN_GIA"), QStringLiteral("NGUYEN_GIA_NS"), QStringLiteral("nguyen_gia_nsdp"),
                                QStringLiteral("nguyen_gia_plp"), QStringLiteral("nguyen_gia_bhxh"),
                                QStringLiteral("nguyen_gia_bhyt"), QStringLiteral("nguyen_gia_qpl"),
                                QStringLiteral("nguyen_gia_qptsn"), QStringLiteral("nguyen_gia_sxkd"),
                                QStringLiteral("nguyen_gia_vien_tro"), QStringLiteral("NGUYEN_GIA_KHAC"),
                                QStringLiteral("GIA_TRI_CON_LAI")};
    for (const QString& f : oldFields) {
        // The field name is also the end of the box's object name, which explains the mixed case
        // in the list: findChild() compares names case-sensitively, so each entry must be spelled
        // as in the form.
        auto* e = ui->gbOld->findChild<DbNumberEdit*>(QStringLiteral("txtOld_") + f);
        bind(e, dsOldTs, f);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
}

// Ties the drop-down to the state of the asset: OnInitPopup answers with depreciated(), evaluated
// at each attempt to open, so the answer follows the state last read for the voucher date. OnPopup
// then lets openBox() adjust the boxes.
void TTG_Form::setUpDepreciationBox()
{
    ui->txtTY_LE_PB_KHAU_HAO->setDataSource(dsBD);
    ui->txtTY_LE_PB_KHAU_HAO->setFieldName(QStringLiteral("TY_LE_PB_KHAU_HAO"));
    addExitCheck(ui->txtTY_LE_PB_KHAU_HAO, [this] { rateValidated(); });
    cxPopupEdit1->setPopupControl(pnlTTKH);
    cxPopupEdit1->OnInitPopup = [this] { return depreciated(); };
    cxPopupEdit1->OnPopup = [this] { openBox(); };
    connect(ui->btQuay_RaKh, &QPushButton::clicked, cxPopupEdit1, &TcxPopupEdit::ClosePopup);
}

bool TTG_Form::depreciated() const
{
    // A query that is closed or found no row counts as not depreciated. Both tests stand before
    // the field access, which needs a current row.
    return qdOldTs.isActive() && !qdOldTs.isEmpty() && qdOldTs.fieldByName(QStringLiteral("TINH_KHAU_HAO")).asInteger() == 1;
}

// Swaps the title and the reason group only; the amounts stay bound as they are, and the row is
// not touched.
void TTG_Form::applyDecreaseLook()
{
    ui->gbNguyen_Gia->setTitle(QStringLiteral("Giá trị giảm"));
    RgLY_DO_GIAM->show();
    RgLY_DO_TANG->hide();
}

// The prefix alone names the total, the prefix with a source's suffix names that source's part.
// Values come from the row, so text still being typed in a box is not seen until it has been
// posted.
Split TTG_Form::readSplit(const QString& prefix) const
{
    Split s;
    s.total = rowField(prefix).asCurrency();
    for (int i = 0; i < SourceCount; ++i)
        s.part[std::size_t(i)] = rowField(prefix + suffix(Source(i))).asCurrency();
    return s;
}

// The callers put the row into edit mode first. A field is set only if it is null or differs: 500
// over 500 is left alone, while 0 over null is written, so that after a split no amount stays
// null.
void TTG_Form::writeSplit(const QString& prefix, const Split& split)
{
    const auto put = [this](const QString& name, Currency v) {
        orv::data::Field& f = rowField(name);
        if (f.isNull() || f.asCurrency() != v)
            f.setAsCurrency(v);
    };
    put(prefix, split.total);
    for (int i = 0; i < SourceCount; ++i)
        put(prefix + suffix(Source(i)), split.part[std::size_t(i)]);
}

QWidget* TTG_Form::editOf(int source, bool depreciable) const
{
    // The total, source -1, must be handled before the arrays are indexed.
    if (source < 0)
        return depreciable ? static_cast<QWidget*>(ui->txtKH_NGUYEN_GIA) : ui->txtNguyen_Gia;
    return depreciable ? m_dep[source] : m_cost[source];
}

// Leaves the depreciable amounts as they are, even if they no longer fit the new cost; ownChecks()
// passes both splits to the save check together.
void TTG_Form::SplitNguyenGia()
{
    editRow();
    Split cost = readSplit(QStringLiteral("NGUYEN_GIA"));
    splitCost(cost);
    writeSplit(QStringLiteral("NGUYEN_GIA"), cost);
}

void TTG_Form::SplitKhNguyenGia()
{
    const Split cost = readSplit(QStringLiteral("NGUYEN_GIA"));
    Split dep = readSplit(QStringLiteral("KH_NGUYEN_GIA"));
    // A refusal comes before editRow() and writeSplit(), so the split at fault, held in the local
    // copy, never gets written to the row. The cursor goes to the box of the source that the
    // refusal names.
    if (const auto refusal = splitDepreciable(cost, dep))
        refuse(refusal->message, editOf(refusal->source, true));
    editRow();
    writeSplit(QStringLiteral("KH_NGUYEN_GIA"), dep);
}

// Turns a new depreciation rate into depreciable amounts. The typed text is posted first because
// the rate is then read from the field, not from the box.
void TTG_Form::rateValidated()
{
    ui->txtTY_LE_PB_KHAU_HAO->postEditValue();
    editRow();
    orv::data::Field& rateField = rowField(QStringLiteral("TY_LE_PB_KHAU_HAO"));
    Currency rate = rateField.asCurrency();
    // The rate is a share: at most 100 %.
    if (rate > Currency::fromUnits(100)) {
        rate = Currency::fromUnits(100);
        rateField.setAsCurrency(rate);
    }
    const Split cost = readSplit(QStringLiteral("NGUYEN_GIA"));
    Split dep = readSplit(QStringLiteral("KH_NGUYEN_GIA"));
    // The rate after the cap is used here, together with the cost now in the row and whether the
    // voucher is new.
    applyRate(cost, dep, rate, lIsNew);
    writeSplit(QStringLiteral("KH_NGUYEN_GIA"), dep);
    pnlTTKH->update();
}

// Runs each time the drop-down opens, so that sources which have lost their cost since the last
// time are caught too.
void TTG_Form::openBox()
{
    const Split cost = readSplit(QStringLiteral("NGUYEN_GIA"));
    bool zeroed = false;
    for (int i = 0; i < SourceCount; ++i) {
        if (!cost.part[std::size_t(i)].isZero())
            continue;
        // A source without cost has no depreciable part; once disabled, it stays so.
        m_dep[i]->setEnabled(false);
        orv::data::Field& f = rowField(QStringLiteral("kh_nguyen_gia") + suffix(Source(i)));
        // Null is replaced by 0 as well. The row enters edit mode at the first field that needs
        // writing, so merely opening the box does not start an edit when there is nothing to
        // clear.
        if (f.isNull() || !f.asCurrency().isZero()) {
            if (!zeroed)
                editRow();
            zeroed = true;
            f.setAsCurrency(Currency());
        }
    }
    // Comes after the loop, which may just have disabled the wanted box. The request is used up
    // once it is met; while the box is disabled it is kept. As a QPointer it turns null if the
    // widget is destroyed.
    if (FocusControl && FocusControl->isEnabled()) {
        FocusControl->setFocus(Qt::OtherFocusReason);
        FocusControl = nullptr;
    }
}

void TTG_Form::setUpHouseRows()
{
    const bool house = assetKind() == AssetKind::House;
    const QList<QWidget*> rows{ui->lbOld_SO_TANG, ui->txtOld_SO_TANG, ui->lbOld_TONG_DIEN_TICH_SAN, ui->txtOld_TONG_DIEN_TICH_SAN,
                               ui->txtSO_TANG, ui->txtTONG_DIEN_TICH_SAN, ui->gbHien_Trang};
    // The form file holds these rows for all kinds. For anything but a house they are hidden and,
    // through the return below, left unbound.
    for (QWidget* w : rows)
        w->setVisible(house);
    if (!house)
        return;
    const QString area = QStringLiteral(",0.00;(,0.00)");
    const auto bind = [](DbNumberEdit* e, orv::data::DataSource* src, const QString& field, const QString& format) {
        e->setDataSource(src);
        e->setFieldName(field);
        e->setDisplayFormat(format);
        e->setEditFormat(format);
    };
    bind(ui->txtOld_SO_TANG, dsOldTs, QStringLiteral("SO_TANG"), QStringLiteral("0"));
    bind(ui->txtOld_TONG_DIEN_TICH_SAN, dsOldTs, QStringLiteral("TONG_DIEN_TICH_SAN"), area);
    for (DbNumberEdit* old : {ui->txtOld_SO_TANG, ui->txtOld_TONG_DIEN_TICH_SAN}) {
        old->setReadOnly(true);
        old->setFocusPolicy(Qt::NoFocus);
    }
    bind(ui->txtSO_TANG, dsBD, QStringLiteral("SO_TANG"), QStringLiteral("0"));
    // Three characters, so at most 999 floors.
    ui->txtSO_TANG->setMaxLength(3);
    bind(ui->txtTONG_DIEN_TICH_SAN, dsBD, QStringLiteral("TONG_DIEN_TICH_SAN"), area);
    // The floor area by use of the change: the columns the house's state adds up.
    const struct { DbNumberEdit* edit; const char* field; } uses[] = {
        {ui->txtLAM_TRU_SO_LV, "LAM_TRU_SO_LV"}, {ui->txtHD_SN, "HD_SN"}, {ui->txtKHAC_KD, "KHAC_KD"},
        {ui->txtKHAC_CHO_THUE, "KHAC_CHO_THUE"}, {ui->txtKHAC_LDLK, "KHAC_LDLK"}, {ui->txtKHAC_HONHOP, "KHAC_HONHOP"},
        {ui->txtKHAC, "KHAC"}};
    for (const auto& u : uses)
        bind(u.edit, dsBD, QString::fromLatin1(u.field), area);
    for (QWidget* w : {static_cast<QWidget*>(ui->txtOld_SO_TANG), static_cast<QWidget*>(ui->txtOld_TONG_DIEN_TICH_SAN),
                       static_cast<QWidget*>(ui->txtSO_TANG), static_cast<QWidget*>(ui->txtTONG_DIEN_TICH_SAN),
                       static_cast<QWidget*>(ui->lbOld_SO_TANG), static_cast<QWidget*>(ui->lbOld_TONG_DIEN_TICH_SAN)})
        w->setFixedHeight(20);
}

// A zero total is refused for other assets only, and only a house brings its own text for parts
// that do not match the total. A vehicle keeps the defaults of SaveRules in both.
CostSplit::SaveRules TTG_Form::saveRules() const
{
    CostSplit::SaveRules rules;
    rules.zeroTotalRefused = assetKind() == AssetKind::Other;
    if (assetKind() == AssetKind::House)
        rules.partsMismatch = QStringLiteral("Tổng các nguyên giá chia ra lớn hơn nguyên giá");
    return rules;
}

void TTG_Form::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    refuseOutsideYear(date);
    if (assetKind() == AssetKind::House) {
        // A house may be dated after its disposal; its state is read again only for a new date.
        if (date != storedDate())
            reloadOldState(date);
        return;
    }
    // Other assets and vehicles read the state at every exit, even for an unchanged date.
    reloadOldState(date);
    refuseOnOrAfterDisposal(date);
}

// Checks both splits as they stand in the row. What happens on a refusal depends on where the
// amount at fault is: a cost box is on the form itself, a depreciable one is in the closed
// drop-down.
void TTG_Form::ownChecks()
{
    const auto refusal = saveRefusal(readSplit(QStringLiteral("NGUYEN_GIA")), readSplit(QStringLiteral("KH_NGUYEN_GIA")),
                                     depreciated(), saveRules());
    if (!refusal)
        return;
    QWidget* box = editOf(refusal->source, refusal->depreciable);
    // The budget box is computed and takes no input, so no box is named for it. The code below is
    // meant for depreciable amounts only and relies on refuse() not returning.
    if (!refusal->depreciable)
        refuse(refusal->message, box == ui->txtNGUYEN_GIA_NS ? nullptr : box);
    // A depreciable amount: the box opens with the cursor on it.
    FormSteps::attention(refusal->message);
    // Must be set before the box drops down, because openBox() reads it while opening.
    FocusControl = box;
    cxPopupEdit1->DroppedDown();
    // Stops the save; the message has already been shown by attention().
    throw SilentAbort();
}
