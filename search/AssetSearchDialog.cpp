/*
 * Runs an asset search from the dialog's boxes to the result form. The constructor wires the
 * boxes, the code lookups and two queries, `qdBD` being the detail of `qdTS` over `ID_TS`. Leaving
 * a box, or F5 in a code box, reaches its check through `eventFilter`. The accept button runs
 * `btChapNhanClick`, which gathers a `Criteria`, checks its dates, builds and fetches the
 * statement, then opens the changes and shows both. Steps that give up throw `SilentAbort`, so the
 * handlers enter them through `runGuarded`.
 */
#include "search/AssetSearchDialog.h"

#include "core/ChangeKinds.h"
#include "framework/forms/SearchBoxes.h"
#include "core/TSDMD.h"
#include "framework/forms/ExitEvent.h"
#include "framework/lookup/CodeFieldLookup.h"
#include "framework/lookup/zkLookup.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "framework/messages/Wait.h"
#include "framework/utility/AmountText.h"
#include "platform/data/Field.h"
#include "search/KqTimForm.h"

#include "ui_AssetSearchDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

using AssetSearch::Compare;
using AssetSearch::Kind;

namespace {

// House is returned after the switch rather than inside it, so every path has a value. A new
// `Kind` left out of the switch would therefore be treated as a house.
ChangeKinds::AssetKind assetKindOf(Kind kind)
{
    switch (kind) {
    case Kind::Vehicle: return ChangeKinds::AssetKind::Vehicle;
    case Kind::Other: return ChangeKinds::AssetKind::Other;
    case Kind::House: break;
    }
    return ChangeKinds::AssetKind::House;
}

// Passed to `ShowAfter` in `btChapNhanClick`: a fetch that ends within 300 ms shows no wait
// window.
constexpr std::chrono::milliseconds kWaitWindowDelay{300};

QString calculatedChangeName(int kind)
{
    return AssetSearch::changeKindName(kind);
}

}  // namespace

AssetSearchDialog::AssetSearchDialog(Kind kind, QWidget* owner)
    : TBaseForm(owner), m_kind(kind), ui(new Ui::AssetSearchPanel)
{
    hostUi(ui);
    dsrTS = new orv::data::DataSource(this);
    dsrTS->setObjectName(QStringLiteral("dsrTS"));
    dsrTS->setDataset(&qdTS);
    dsrBD = new orv::data::DataSource(this);
    dsrBD->setObjectName(QStringLiteral("dsrBD"));
    dsrBD->setDataset(&qdBD);
    btChapNhan()->setText(QStringLiteral("&Chấp nhận"));
    btHuyBo()->setText(QStringLiteral("&Quay ra"));

    m_phanLoai = new QButtonGroup(this);
    // Each id is the count of buttons already in the group, so `opPhan_loai0` gets 0 and
    // `opPhan_loai3` gets 3. These ids become `lPhan_Loai`, so the order of this list is the class
    // numbering.
    for (QRadioButton* r : {ui->opPhan_loai0, ui->opPhan_loai1, ui->opPhan_loai2, ui->opPhan_loai3})
        m_phanLoai->addButton(r, m_phanLoai->buttons().size());
    ui->opPhan_loai0->setChecked(true);
    m_tinhKh = new QButtonGroup(this);
    // Numbered the same way, 0 to 2. `criteria()` passes the checked id on as `tinhKhauHao`, and
    // the default 2 means both depreciated and not depreciated.
    for (QRadioButton* r : {ui->opTinh_Kh0, ui->opTinh_Kh1, ui->opTinh_Kh2})
        m_tinhKh->addButton(r, m_tinhKh->buttons().size());
    ui->opTinh_Kh2->setChecked(true);
    // `idClicked` also comes when the button already chosen is clicked again; the comparison keeps
    // that from reopening the group list. It does not come from `setChecked`, so the default above
    // runs no handler.
    connect(m_phanLoai, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != lPhan_Loai)
            runGuarded([&] { classChosen(id); });
    });

    fillComparison(ui->cboLocTien);
    for (QLineEdit* b : {ui->txtMa_LTS, ui->txtMa_Pb, ui->txtMA_DVSD, ui->txtMa_Ts, ui->txtTen_ts})
        SearchBoxes::upperCaseAsTyped(b);
    SearchBoxes::dateBoxes({ui->txtNgay1, ui->txtNgay2});
    SearchBoxes::amountBoxes({ui->txtTien1, ui->txtTien2});

    qdDMLTS.setReadOnly(true);
    TSDMDF->Attach(qdDMLTS);
    LuLTS = codeLookup(this, "LuLTS", &qdDMLTS);
    LuPB = codeLookup(this, "LuPB", &TSDMDF->qdDmpb);
    luDVTS = codeLookup(this, "luDVTS", &TSDMDF->qdDMDVTS);
    // `eventFilter` finds a box's lookup and caption by its code field in this list. A code box
    // missing here would get no check when left and no list on F5.
    m_codeBoxes = {{ui->txtMa_LTS, ui->txtTen_Lts, LuLTS, QStringLiteral("Chọn nhóm tài sản")},
                   {ui->txtMa_Pb, ui->txtTen_Pb, LuPB, QStringLiteral("Chọn đơn vị quản lý")},
                   {ui->txtMA_DVSD, ui->txtTEN_DVSD, luDVTS, QStringLiteral("Chọn đối tượng sử dụng")}};

    // Unticking only disables the dates and keeps their texts. `criteria()` still reads them, with
    // `byDate` telling whether they were asked for.
    connect(ui->chkTim_Ngay, &QCheckBox::toggled, this, [this](bool on) {
        ui->txtNgay1->setEnabled(on);
        ui->txtNgay2->setEnabled(on);
        if (on)
            FormSteps::focusLater(ui->txtNgay1);
    });
    // The order must be that of `AssetSearch::changeBoxes()`: `criteria()` copies entry i to
    // `changes[i]`, and a refusal's `range` indexes this list. `changes` holds five entries, so a
    // sixth here would be written past its end.
    m_changes = {{ui->chkTNG, ui->chkTim_NgayTNG, ui->txtNgay_TNG1, ui->txtNgay_TNG2},
                 {ui->chkGNG, ui->chkTim_NgayGNG, ui->txtNgay_GNG1, ui->txtNgay_GNG2},
                 {ui->chkTHANHLY, ui->chkTim_NgayTL, ui->txtNgay_TL1, ui->txtNgay_TL2},
                 {ui->chkDC, ui->chkTim_NgayDC, ui->txtNgay_DC1, ui->txtNgay_DC2},
                 {ui->chkTDHT, ui->chkTim_NgayTDHT, ui->txtNgay_TDHT1, ui->txtNgay_TDHT2}};
    for (const ChangeBoxes& b : m_changes) {
        SearchBoxes::dateBoxes({b.from, b.to});
        // The kind box enables its date-range box and leaves its tick; the range box
        // enables its dates.
        connect(b.wanted, &QCheckBox::toggled, b.byDate, &QWidget::setEnabled);
        // `b` is captured by value: the lambda keeps its own copies of the widget pointers and
        // does not depend on the vector's storage.
        connect(b.byDate, &QCheckBox::toggled, this, [b](bool on) {
            b.from->setEnabled(on);
            b.to->setEnabled(on);
            if (on)
                FormSteps::focusLater(b.from);
        });
    }

    // The search changes the rows' texts, ordering and fields each time: the changes of
    // the current asset follow the asset grid's cursor.
    qdTS.setReadOnly(false);
    TSDMDF->Attach(qdTS);
    TSDMDF->Attach(qdBD);
    qdBD.setSql(AssetSearch::changeRowsSql(kind));
    qdBD.keyFields = ChangeKinds::changeKeyFields(assetKindOf(kind));
    qdBD.updateTableName = ChangeKinds::changeTable(assetKindOf(kind)).toUpper();
    // Not a column of the change table: `onCalcFields` below fills it from `loai_bien_dong`. The
    // result form shows it under this name, as it does the lookup field `ten_ld`.
    orv::data::Field& changeName = qdBD.addField(QStringLiteral("ten_loai_bd"), orv::data::FieldType::String, 80,
                                                 orv::data::FieldKind::Calculated);
    changeName.setDisplayLabel(QStringLiteral("Loại biến động"));
    qdBD.addLookupField(QStringLiteral("ten_ld"), 80, QStringLiteral("MA_LY_DO"), TSDMDF->qdDMLD, QStringLiteral("MA_HIEU"),
                        QStringLiteral("TEN_HIEU"))
        .setDisplayLabel(QStringLiteral("Lý do"));
    qdBD.addLookupField(QStringLiteral("ten_pb"), 360, QStringLiteral("MA_PB"), TSDMDF->qdDmpb, QStringLiteral("MA_HIEU"),
                        QStringLiteral("TEN_HIEU"));
    qdBD.on.onCalcFields = [](orv::data::Dataset& ds) {
        ds.fieldByName(QStringLiteral("ten_loai_bd"))
            .setAsString(calculatedChangeName(ds.fieldByName(QStringLiteral("loai_bien_dong")).asInteger()));
    };
    // With `Requery` the changes are fetched again when the cursor of `qdTS` moves, rather than
    // filtered from rows already held. The destructor undoes this link.
    qdBD.setMaster(&qdTS, QStringLiteral("ID_TS"), QStringLiteral("ID_TS"), orv::data::MasterLinkMode::Requery);

    // What the creation step reopens: the system variables and the unit's catalogs.
    TSDMDF->qdSysvar.close();
    TSDMDF->OpenSYSVAR();
    // The unit is bound between close and open, so that the reopened catalogs are those of the
    // current unit. `qdDMLD` below takes no unit.
    for (ClientQuery* q : {&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS}) {
        q->close();
        q->params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        q->open();
    }
    TSDMDF->qdDMLD.close();
    TSDMDF->qdDMLD.open();

    connect(btChapNhan(), &QPushButton::clicked, this, [this] { runGuarded([this] { btChapNhanClick(); }); });
}

// The result form goes first, since its grids are bound to the sources of both queries. The master
// link is cut while `qdTS` still exists. `delete ui` frees only the struct of pointers; the
// widgets belong to the dialog as its children.
AssetSearchDialog::~AssetSearchDialog()
{
    m_results.reset();
    qdBD.clearMaster();
    delete ui;
}

// The kind's form gets a child widget of its own because `pnKind` already carries the layout made
// here, and a widget takes only one. For the same reason this is called once per dialog.
QWidget* AssetSearchDialog::addKindPanel()
{
    auto* layout = new QVBoxLayout(ui->pnKind);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(ui->pnKind);
    layout->addWidget(panel);
    return panel;
}
QLineEdit* AssetSearchDialog::txtMa_LTS() const { return ui->txtMa_LTS; }
QLineEdit* AssetSearchDialog::txtMa_Pb() const { return ui->txtMa_Pb; }
QLineEdit* AssetSearchDialog::txtMA_DVSD() const { return ui->txtMA_DVSD; }

void AssetSearchDialog::fillComparison(QComboBox* combo)
{
    // Only the five items: a typed text would mean nothing the search could tell.
    combo->setEditable(false);
    // `AmountCondition::modeOf` turns the item's index into the mode, so the items must stay in
    // the order of `Compare`. Reordering them would change what a choice means without any error.
    combo->addItems({QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("Trong khoảng"),
                     QStringLiteral("Bỏ qua")});
    combo->setCurrentIndex(int(Compare::Ignore));
}

void AssetSearchDialog::comparisonExit(QComboBox* combo, QLineEdit* bound1, QLineEdit* bound2)
{
    const Compare mode = AmountCondition::modeOf(combo->currentIndex());
    // Between enables both bounds, a one-sided comparison such as ">=" only the first, Ignore
    // neither. Texts in disabled bounds stay and are still read by `criteria()`, next to the mode.
    bound1->setEnabled(mode != Compare::Ignore);
    bound2->setEnabled(mode == Compare::Between);
    FormSteps::focusLater(mode == Compare::Ignore ? ui->txtMa_LTS : bound1);
}

// Called by `classChosen` after the kind's statement is set and before it is opened. A kind whose
// group list takes other parameters overrides this together with `groupListSql`.
void AssetSearchDialog::bindGroupList(int index)
{
    qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(index);
}

void AssetSearchDialog::classChosen(int index)
{
    FormSteps::focusLater(ui->cboLocTien);
    lPhan_Loai = index;
    // Class 0 covers every class, so no single group list applies: the box is emptied and closed
    // to input, and `criteria()` passes no group code.
    if (index == 0) {
        ui->txtMa_LTS->clear();
        ui->txtTen_Lts->clear();
        ui->txtMa_LTS->setEnabled(false);
        return;
    }
    // The order matters: the query is closed before its text changes, and the class is bound to
    // the new statement's parameter before the open reads it.
    qdDMLTS.close();
    qdDMLTS.setSql(groupListSql());
    bindGroupList(index);
    qdDMLTS.open();
    ui->txtMa_LTS->setEnabled(true);
}

// The base knows no kind boxes. `eventFilter` calls this for any widget of the dialog that is
// neither a code box nor the cost comparison, so an override must expect widgets it does not own.
bool AssetSearchDialog::kindExit(QWidget* box)
{
    Q_UNUSED(box);
    return false;
}

bool AssetSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    // Only widgets inside this window count; events of other windows, such as a lookup's list,
    // give `None` and go to the base class.
    const ExitEvent exit = w && w->window() == this ? exitEventOf(this, event) : ExitEvent::None;
    // While a check's list is open the focus moves to it: that is not the user leaving a box.
    if (exit == ExitEvent::None || m_checking)
        return TBaseForm::eventFilter(watched, event);
    const CodeBox* code = nullptr;
    for (const CodeBox& b : m_codeBoxes)
        if (b.code == w)
            code = &b;
    // F5 has a meaning here only in a code box. Elsewhere it is left to the base class.
    if (exit == ExitEvent::F5 && !code)
        return TBaseForm::eventFilter(watched, event);
    // `codeExit` reads `F5Press` to open the list even for an empty or valid code. Both flags are
    // cleared after `runGuarded` returns, which relies on it stopping the `SilentAbort` that a
    // cancelled lookup throws.
    F5Press = exit == ExitEvent::F5;
    m_checking = true;
    runGuarded([&] {
        if (code)
            codeExit(*code);
        else if (w == ui->cboLocTien)
            comparisonExit(ui->cboLocTien, ui->txtTien1, ui->txtTien2);
        else
            kindExit(w);
    });
    m_checking = false;
    F5Press = false;
    // F5 is consumed once handled. An ordinary exit still goes on to the base class, so the focus
    // change itself is not blocked.
    return exit == ExitEvent::F5 || TBaseForm::eventFilter(watched, event);
}

void AssetSearchDialog::codeExit(const CodeBox& box)
{
    QString typed = box.code->text().trimmed();
    box.code->setText(typed);
    // Leaving an empty box is accepted and clears the name beside it; F5 in an empty box goes on
    // to the list instead.
    if (typed.isEmpty() && !F5Press) {
        box.name->clear();
        return;
    }
    if (!ValidateByLookup(box.lookup, true, QStringLiteral("MA_HIEU"), typed, box.caption, F5Press, true)) {
        // Cancelled: the text stays as typed, and so does what the search will use.
        FormSteps::focusLater(box.code);
        throw SilentAbort();
    }
    // Written again because `typed` went through the lookup, which can replace it with the code
    // picked from the list. The name is then read from the row the lookup stands on.
    box.code->setText(typed);
    box.name->setText(box.lookup->LookupDataSet()->fieldByName(QStringLiteral("TEN_HIEU")).asString());
}

// Takes a snapshot without changing or checking a box. Disabled boxes are read too, so the flags
// and modes beside the values decide whether they count.
AssetSearch::Criteria AssetSearchDialog::criteria() const
{
    AssetSearch::Criteria c;
    c.unit = TSDMDF->M_MA_DV2;
    c.year = TSDMDF->M_Nam;
    c.phanLoai = lPhan_Loai;
    c.byDate = ui->chkTim_Ngay->isChecked();
    c.from = SearchBoxes::dateIn(ui->txtNgay1);
    c.to = SearchBoxes::dateIn(ui->txtNgay2);
    c.maLts = lPhan_Loai != 0 ? ui->txtMa_LTS->text().trimmed() : QString();
    c.maTs = ui->txtMa_Ts->text().trimmed();
    c.tenTs = ui->txtTen_ts->text().trimmed();
    c.maPb = ui->txtMa_Pb->text().trimmed();
    c.maDvsd = ui->txtMA_DVSD->text().trimmed();
    c.costMode = AmountCondition::modeOf(ui->cboLocTien->currentIndex());
    c.cost1 = AmountText::wholeOf(ui->txtTien1->text());
    c.cost2 = AmountText::wholeOf(ui->txtTien2->text());
    for (int i = 0; i < m_changes.size(); ++i) {
        const ChangeBoxes& b = m_changes[i];
        c.changes[std::size_t(i)] = {b.wanted->isChecked(), b.byDate->isChecked(), SearchBoxes::dateIn(b.from), SearchBoxes::dateIn(b.to)};
    }
    c.tinhKhauHao = m_tinhKh->checkedId();
    // Runs last, so the kind's own values are added to, and may override, the common ones.
    addKindCriteria(c);
    return c;
}

// Range -1 without `toBox` leads to `txtNgay1`; range 2 with `toBox` leads to `txtNgay_TL2`, the
// to-date of the third change kind. `btChapNhanClick` has no return after this call, so ending the
// search there rests on `refuse` leaving by exception.
void AssetSearchDialog::focusRefused(const AssetSearch::DateRefusal& refusal)
{
    QLineEdit* box = nullptr;
    if (refusal.range < 0)
        box = refusal.toBox ? ui->txtNgay2 : ui->txtNgay1;
    else
        box = refusal.toBox ? m_changes[refusal.range].to : m_changes[refusal.range].from;
    FormSteps::refuse(refusal.message, box);
}

void AssetSearchDialog::btChapNhanClick()
{
    // Read once, so the date checks and the statement work on the same values.
    const AssetSearch::Criteria c = criteria();
    if (const auto refusal = AssetSearch::checkDates(m_kind, c))
        focusRefused(*refusal);
    const SqlStatement statement = AssetSearch::build(m_kind, c);
    // A kept result form starts the new rows as a new one would: no search panel narrowing.
    if (m_results)
        m_results->startOver();
    // The changes are read again once the assets are there, on this thread. The previous
    // assets are freed beside the new search: thousands of wide rows take a while to free.
    qdBD.close();
    qdTS.closeReleasingRows();
    qdTS.setSql(statement.sql);
    // The parameters belong to the new text, so they are bound after `setSql`.
    statement.bind(qdTS.params());
    {
        // The fetch runs on the wait runner's thread: the rows' listeners hear of it after.
        qdTS.disableControls();
        // Enables the listeners again at the end of the block, also when the fetch throws;
        // otherwise the grids of a kept result form would stay frozen.
        struct Thaw {
            ClientQuery& q;
            ~Thaw() { q.enableControls(); }
        } thaw{qdTS};
        // Most searches end well before the window would be seen: it shows for the slow ones.
        TWait(QStringLiteral("Đang thực hiện tìm..."), 1).ShowAfter(kWaitWindowDelay).Start1([this] { qdTS.open(); });
    }
    // The changes stay closed and no result form is shown when nothing matches. The dialog remains
    // with its criteria for another try.
    if (qdTS.isEmpty()) {
        FormSteps::attention(noResultText());
        throw SilentAbort();
    }
    // The master link supplies only `ID_TS`; the unit has to be bound here. Both are set before
    // the open, so the first change rows are those of the asset under the cursor.
    qdBD.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    qdBD.params().param(QStringLiteral("ID_TS")).setAsLargeInt(qdTS.fieldByName(QStringLiteral("ID_TS")).asLargeInt());
    qdBD.open();
    showResults();
}
