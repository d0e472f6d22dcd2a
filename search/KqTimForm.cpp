/*
 * Shows the found assets and the changes of the current one in two grids, and opens the records
 * behind them. `showOf` holds what differs by kind: the columns, the fields copied back and the
 * asset kind. `bind` puts these layouts on the search dialog's datasets and must run before the
 * form is shown. A double-click on an asset runs `openCard`, which shows its card and then copies
 * the stored values into the row instead of searching again; a double-click on a change runs
 * `openVoucher`.
 */
#include "search/KqTimForm.h"

#include "changes/VoucherForm.h"
#include "changes/VoucherOpener.h"
#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/client/FieldLayout.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lists/GridView.h"
#include "framework/lists/ListWindows.h"
#include "framework/messages/ExceptionHandler.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "register/TS_KHAC.h"
#include "register/TS_NHA.h"
#include "register/TS_OTO.h"

#include "ui_KqTimForm.h"

#include <memory>

using AssetSearch::Kind;
using orv::data::Dataset;

namespace {

/// What the family's members show and copy.
struct KindShow {
    // The order of entries is also the order of the grid's columns, which `bind` takes through
    // `namesOf`.
    FieldLayout assets;
    FieldLayout changes;
    /// The card's values copied back into the result row after the card closes.
    QStringList copied;
    // Tells `VoucherOpener` which kind of asset the change belongs to.
    ChangeKinds::AssetKind assetKind;
};

// The kinds differ only in the caption of the date. `ten_loai_bd` and `ten_ld` are not stored
// columns: the search dialog adds them to its change query as a calculated and a lookup field, so
// the names must match there.
FieldLayout changeLayout(const QString& dateLabel)
{
    return FieldLayout{{{QStringLiteral("so_ct"), QStringLiteral("Số CT")},
                        {QStringLiteral("ngay_bien_dong"), dateLabel},
                        {QStringLiteral("ten_loai_bd"), QStringLiteral("Loại biến động"), 80},
                        {QStringLiteral("ten_ld"), QStringLiteral("Lý do"), 80},
                        {QStringLiteral("nguyen_gia"), QStringLiteral("Nguyên giá"), 18, QStringLiteral(",0")},
                        {QStringLiteral("dien_giai"), QStringLiteral("Nội dung"), 100}},
                       true};
}

// Each entry is built on first use and kept for the life of the program, so callers may hold the
// reference. The three shared fields are copied into the entries at that point.
const KindShow& showOf(Kind kind)
{
    const FieldShow cost{QStringLiteral("nguyen_gia"), QStringLiteral("Nguyên giá"), 18, QStringLiteral(",0")};
    const FieldShow className{QStringLiteral("ten_phan_loai"), QStringLiteral("Loại tài sản"), 40};
    const FieldShow group{QStringLiteral("ma_loai_tai_san"), QStringLiteral("Mã nhóm TS"), 10};
    // A name in `copied` must be a field of both the result row and the card's query, since
    // `openCard` reads it from one and writes it to the other by the same name.
    static const KindShow vehicle{
        FieldLayout{{{QStringLiteral("ngay_ct"), QStringLiteral("Ngày CT")},
                     {QStringLiteral("so_ct"), QStringLiteral("Số CT"), 10},
                     className,
                     group,
                     {QStringLiteral("ma_tai_san"), QStringLiteral("Mã tài sản"), 20},
                     {QStringLiteral("ten_tai_san"), QStringLiteral("Tên tài sản"), 120},
                     {QStringLiteral("bien_kiem_soat"), QStringLiteral("Biển kiểm soát"), 10},
                     {QStringLiteral("so_khung"), QStringLiteral("Số khung"), 20},
                     {QStringLiteral("so_may"), QStringLiteral("Số máy"), 20},
                     {QStringLiteral("dungtich_xilanh"), QStringLiteral("Dung tích xi lanh"), 0, QStringLiteral(",0")},
                     {QStringLiteral("so_cho_ngoi"), QStringLiteral("Số chỗ ngồi"), 4},
                     cost},
                    true},
        changeLayout(QStringLiteral("Ngày chứng từ")),
        {"bien_kiem_soat", "so_khung", "so_may", "dungtich_xilanh", "so_cho_ngoi", "nguyen_gia"},
        ChangeKinds::AssetKind::Vehicle};
    static const KindShow other{
        FieldLayout{{{QStringLiteral("so_ct"), QStringLiteral("Số Ct"), 10},
                     {QStringLiteral("ngay_ct"), QStringLiteral("Ngày CT")},
                     className,
                     group,
                     {QStringLiteral("ma_tai_san"), QStringLiteral("Mã tài sản"), 10},
                     {QStringLiteral("ten_tai_san"), QStringLiteral("Tên tài sản"), 100},
                     {QStringLiteral("so_sung"), QStringLiteral("Số súng")},
                     {QStringLiteral("so_seri"), QStringLiteral("Số Seri")},
                     cost},
                    true},
        changeLayout(QStringLiteral("Ngày CT")),
        {"so_sung", "so_seri", "nguyen_gia"},
        ChangeKinds::AssetKind::Other};
    // `cap_hang` is copied back although no column shows it, so the row's value still follows the
    // card. The floor area is formatted with two decimals, the cost with none.
    static const KindShow house{
        FieldLayout{{{QStringLiteral("so_ct"), QStringLiteral("Số CT"), 10},
                     {QStringLiteral("ngay_ct"), QStringLiteral("Ngày CT")},
                     className,
                     group,
                     {QStringLiteral("ma_tai_san"), QStringLiteral("Mã tài sản"), 10},
                     {QStringLiteral("ten_tai_san"), QStringLiteral("Tên tài sản"), 100},
                     {QStringLiteral("dia_chi_dat"), QStringLiteral("Địa chỉ")},
                     {QStringLiteral("tong_dien_tich_san"), QStringLiteral("Tổng diện tích sàn"), 18, QStringLiteral(",0.00")},
                     cost},
                    true},
        changeLayout(QStringLiteral("Ngày CT")),
        {"cap_hang", "nguyen_gia", "tong_dien_tich_san"},
        ChangeKinds::AssetKind::House};
    switch (kind) {
    case Kind::Vehicle: return vehicle;
    case Kind::Other: return other;
    case Kind::House: break;
    }
    return house;
}

QStringList namesOf(const FieldLayout& layout)
{
    QStringList names;
    for (const FieldShow& s : layout.shown)
        names << s.name;
    return names;
}

/// The card of the kind, in search mode on asset `id`.
std::unique_ptr<TAssetCard> searchCard(Kind kind, int oTo)
{
    switch (kind) {
    case Kind::Vehicle: {
        auto card = std::make_unique<TTS_OTOForm>();
        // Set before `openCard` calls `openSearchResult`, so the card knows whether it holds a car
        // (1) or a motorbike (0) when it loads the asset. The other kinds ignore `oTo`.
        card->lO_to = qint16(oTo);
        return card;
    }
    case Kind::Other: return std::make_unique<TTS_KHACForm>();
    case Kind::House: break;
    }
    return std::make_unique<TTS_NHAForm>();
}

int intOf(const Dataset& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name)).asInteger();
}

}  // namespace

TKqTimForm::TKqTimForm(Kind kind, const QString& caption, QWidget* owner)
    : TBaseForm(owner), m_kind(kind), ui(new Ui::KqTimPanel)
{
    hostListUi(ui);
    setWindowTitle(caption);
    // The asset query is left writable so that `openCard` can update a row; this keeps the user
    // from typing into the cells.
    for (TDBGridEh* g : {ui->grTS, ui->grBD})
        g->grid()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ui->grTS->grid(), &QAbstractItemView::doubleClicked, this, [this] { runGuarded([this] { openCard(); }); });
    connect(ui->grBD->grid(), &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded([this] { openVoucher(); }); });
}

TKqTimForm::~TKqTimForm()
{
    delete ui;
}

TDBGridEh* TKqTimForm::grTS() const { return ui->grTS; }
TDBGridEh* TKqTimForm::grBD() const { return ui->grBD; }

// Called once per form, when the search dialog creates it; later searches reuse the same datasets.
// The layouts and the column order are in place before the grids receive their sources.
void TKqTimForm::bind(orv::data::DataSource* assets, orv::data::DataSource* changes)
{
    const KindShow& show = showOf(m_kind);
    // The change rows are fetched again at every move: their columns are set at each open.
    for (auto [source, layout] : {std::pair{assets, &show.assets}, std::pair{changes, &show.changes}}) {
        if (Dataset* ds = source->dataset()) {
            // At the first search both queries are already open when the form is made, so the
            // layout is applied to the present rows at once; `attach` covers the opens that
            // follow.
            if (ds->isActive())
                layout->apply(*ds);
            layout->attach(*ds);
        }
    }
    ui->grTS->setColumnOrder(namesOf(show.assets));
    ui->grBD->setColumnOrder(namesOf(show.changes));
    ui->grTS->setDataSource(assets);
    ui->grBD->setDataSource(changes);
    SetListFooters(ui->grTS, false);
    SetListFooters(ui->grBD, false);
}

// The search dialog calls this before it loads new rows into a kept form. A leftover search text
// in either grid would otherwise narrow the new result.
void TKqTimForm::startOver()
{
    for (TDBGridEh* g : {ui->grTS, ui->grBD})
        g->setSearchText(QString());
}

// Built from three parts: origin, kind and class. A vehicle with `loaiSl` 1, `oTo` 0 and
// `phanLoai` 2 gives "Nhập tăng mới tài sản là mô tô, xe máy - Tài sản chuyên dùng". Any `loaiSl`
// other than 1 reads as an opening balance, and any class other than 1 or 2 as administration.
QString TKqTimForm::cardCaption(Kind kind, int loaiSl, int oTo, int phanLoai)
{
    QString caption = loaiSl == 1 ? QStringLiteral("Nhập tăng mới") : QStringLiteral("Nhập số dư");
    switch (kind) {
    case Kind::Vehicle:
        caption += oTo == 1 ? QStringLiteral(" tài sản là ô tô, phương tiện khác") : QStringLiteral(" tài sản là mô tô, xe máy");
        break;
    case Kind::Other: caption += QStringLiteral(" tài sản khác"); break;
    case Kind::House: caption += QStringLiteral(" tài sản là nhà"); break;
    }
    switch (phanLoai) {
    case 1: return caption + QStringLiteral(" - Tài sản đặc biệt");
    case 2: return caption + QStringLiteral(" - Tài sản chuyên dùng");
    default: return caption + QStringLiteral(" - Tài sản phục vụ công tác quản lý");
    }
}

// The empty result for other kinds is more than a missing title: `openVoucher` takes it as the
// sign that the change has no voucher to open.
QString TKqTimForm::voucherCaption(int loaiBienDong)
{
    switch (loaiBienDong) {
    case ChangeKinds::Increase: return QStringLiteral("Sửa Tăng nguyên giá");
    case ChangeKinds::Decrease: return QStringLiteral("Sửa Giảm nguyên giá");
    case ChangeKinds::ChangeOfUse: return QStringLiteral("Sửa Thay đổi hiện trạng");
    case ChangeKinds::Disposal: return QStringLiteral("Sửa thanh lý, ngượng bán, thu hồi...tài sản");
    case ChangeKinds::Transfer: return QStringLiteral("Sửa Điều chuyển tài sản");
    default: return {};
    }
}

void TKqTimForm::openCard()
{
    Dataset* rows = ui->grTS->dataset();
    if (!rows || !rows->isActive() || rows->isEmpty())
        return;
    // `O_TO` is read only for vehicles, so the rows of the other kinds need not have that field.
    const int oTo = m_kind == Kind::Vehicle ? intOf(*rows, "O_TO") : 0;
    const int loaiSl = intOf(*rows, "LOAI_SL");
    const int phanLoai = intOf(*rows, "PHAN_LOAI");
    const qint64 id = rows->fieldByName(QStringLiteral("ID_TS")).asLargeInt();

    std::unique_ptr<TAssetCard> card = searchCard(m_kind, oTo);
    card->openSearchResult(id, phanLoai);
    card->setWindowTitle(cardCaption(m_kind, loaiSl, oTo, phanLoai));
    card->exec();

    // Whatever the card stored shows in the row; the row itself is never sent.
    Dataset& stored = card->cardQuery();
    // With no stored record to read from, the result row keeps its values.
    if (!stored.isActive() || stored.isEmpty())
        return;
    // Input the user left unsaved in the card is dropped first, so that only stored values reach
    // the row.
    if (stored.isEditing())
        stored.cancel();
    // The group and the name are copied for each kind, the voucher's date and number only when
    // `LOAI_SL` is 1, then the kind's own fields. A vehicle with `LOAI_SL` 1 copies 2 + 2 + 6 = 10
    // fields, a house with another value 2 + 3 = 5.
    QStringList copied{QStringLiteral("ma_loai_tai_san"), QStringLiteral("ten_tai_san")};
    if (loaiSl == 1)
        copied << QStringLiteral("ngay_ct") << QStringLiteral("so_ct");
    copied << showOf(m_kind).copied;
    rows->edit();
    for (const QString& name : copied)
        rows->fieldByName(name).setValue(stored.fieldByName(name).value());
    rows->post();
    // Takes the posted edit out of the change log, so the row counts as unchanged and leaves no
    // pending update in the query.
    rows->mergeChangeLog();
}

void TKqTimForm::openVoucher()
{
    // `openExisting` needs the query itself, not just a dataset. The cast gives null both for a
    // grid without a dataset and for one of another type, and the check below covers both.
    auto* changes = dynamic_cast<ClientQuery*>(ui->grBD->dataset());
    Dataset* assets = ui->grTS->dataset();
    if (!changes || !assets || !changes->isActive() || changes->isEmpty())
        return;
    const QString caption = voucherCaption(intOf(*changes, "LOAI_BIEN_DONG"));
    if (caption.isEmpty())
        return;
    // The current rows of both datasets tell the opener which change and which asset are meant.
    // The title is set through a callback, because the voucher form is not created here; the
    // caption is captured by value.
    VoucherOpener::openExisting(*changes, *assets, showOf(m_kind).assetKind,
                                [caption](TVoucherForm& v) { v.setWindowTitle(caption); });
}

// The descendants add no behaviour: the kind passed to the base selects the columns, the card and
// the copied fields. The search dialog's `showResultsIn` creates such a form without an owner and
// keeps it.
TKqTimOtoForm::TKqTimOtoForm(QWidget* owner)
    : TKqTimForm(Kind::Vehicle, QStringLiteral("Kết quả tìm tài sản ô tô"), owner)
{
    setObjectName(QStringLiteral("TKqTimOtoForm"));
}

TKqTimKhacForm::TKqTimKhacForm(QWidget* owner)
    : TKqTimForm(Kind::Other, QStringLiteral("Kết quả tìm tài sản khác"), owner)
{
    setObjectName(QStringLiteral("TKqTimKhacForm"));
}

TKqTimNhaForm::TKqTimNhaForm(QWidget* owner)
    : TKqTimForm(Kind::House, QStringLiteral("Kết quả tìm tài sản là nhà"), owner)
{
    setObjectName(QStringLiteral("TKqTimNhaForm"));
}
