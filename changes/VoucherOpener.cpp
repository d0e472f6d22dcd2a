/*
 * Opens a change voucher as a modal dialog, either on a row appended for it or on the current row
 * of the changes query. Both ways create the form by asset and change kind, bind the change row
 * and the asset, set the parameters of the queries the form uses, and then hand over to show. The
 * datasets belong to the caller and outlive the form, which is destroyed on return. The order
 * matters: parameters are set before a query opens, and everything is bound before the dialog
 * runs.
 */
#include "changes/VoucherOpener.h"

#include "changes/DC.h"
#include "changes/TDHT_DAT.h"
#include "changes/TDHT_KHAC.h"
#include "changes/TDHT_NHA.h"
#include "changes/TDHT_OTO.h"
#include "changes/TG_DAT.h"
#include "changes/TG_KHAC.h"
#include "changes/TL.h"
#include "changes/VoucherForm.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/messages/FormSteps.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"

#include <QDate>

using namespace ChangeKinds;
using orv::data::Dataset;

namespace VoucherOpener {

// Returns a form or throws, not null, so callers use the result without a check.
std::unique_ptr<TVoucherForm> createVoucher(AssetKind kind, int change)
{
    switch (change) {
    case Disposal:
        switch (kind) {
        case AssetKind::Other: return std::make_unique<TTL_KHACForm>();
        case AssetKind::Vehicle: return std::make_unique<TTL_OTOForm>();
        case AssetKind::House: return std::make_unique<TTL_NHAForm>();
        case AssetKind::Land: return std::make_unique<TTL_DATForm>();
        }
        // Reached only when kind is none of the four values; the throw at the end then reports it.
        break;
    case Transfer:
        switch (kind) {
        case AssetKind::Other: return std::make_unique<TDC_KHACForm>();
        case AssetKind::Vehicle: return std::make_unique<TDC_OTOForm>();
        case AssetKind::House: return std::make_unique<TDC_NHAForm>();
        case AssetKind::Land: return std::make_unique<TDC_DATForm>();
        }
        break;
    case Increase:
    case Decrease:
        switch (kind) {
        case AssetKind::Other: return std::make_unique<TTG_KHACForm>();
        case AssetKind::Vehicle: return std::make_unique<TTG_OTOForm>();
        case AssetKind::House: return std::make_unique<TTG_NHAForm>();
        case AssetKind::Land: return std::make_unique<TTG_DATForm>();
        }
        break;
    case ChangeOfUse:
        switch (kind) {
        case AssetKind::Other: return std::make_unique<TTDHT_KHACForm>();
        case AssetKind::Vehicle: return std::make_unique<TTDHT_OTOForm>();
        case AssetKind::House: return std::make_unique<TTDHT_NHAForm>();
        case AssetKind::Land: return std::make_unique<TTDHT_DATForm>();
        }
        break;
    default:
        break;
    }
    throw orv::data::DataError(QStringLiteral("Chưa có chứng từ cho loại biến động %1 của %2")
                                   .arg(change)
                                   .arg(changeTable(kind)));
}

namespace {

// Sets the two parameters that the old-state and last-date queries have in common. It opens
// nothing, and the date parameters are left to whoever opens the old state.
void setParams(ClientQuery& q, qint64 asset)
{
    q.params().param(QStringLiteral("PID_TS")).setAsLargeInt(asset);
    q.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
}

/// The disposal-date query is opened here by the value, change-of-use and transfer vouchers
/// of other assets and vehicles; the disposal vouchers open theirs on the date exit.
bool opensMaxNgay(const TVoucherForm& v)
{
    return v.hasMaxNgay() && v.changeKind() != Disposal;
}

void show(TVoucherForm& v, int change, const QString& caption, const Prepare& prepare)
{
    v.setWindowTitle(caption);
    // One value voucher serves both kinds: the row's kind decides its look.
    if (change == Decrease)
        v.applyDecreaseLook();
    // The caller's hook runs when data and look are in place but the dialog is not yet shown, so
    // it can still override both.
    if (prepare)
        prepare(v);
    // Blocks until the voucher closes, which keeps the form alive in the caller for as long as it
    // is on screen.
    v.exec();
}

}  // namespace

void openNew(ClientQuery& changes, Dataset& assets, AssetKind kind, int change, int phanLoai, const Prepare& prepare)
{
    // One row in changes is enough to stop a second disposal, so the query must hold just the rows
    // that should count. The test comes before a number is drawn or a row appended.
    if (change == Disposal && !changes.isEmpty()) {
        FormSteps::attention(alreadyDisposed(kind));
        return;
    }
    // The form, the asset's id and the new number come before the append, so a failure in them
    // leaves no row to take back.
    std::unique_ptr<TVoucherForm> v = createVoucher(kind, change);
    const qint64 asset = assets.fieldByName(QStringLiteral("ID")).asLargeInt();
    const qint64 id0 = TSDMDF->GetAutoInc(QStringLiteral("G_ID"));
    changes.append();
    try {
        // The row gets its keys and starting values before it is bound to the form, so the
        // controls first meet it filled. The date starts as today and can be changed in the
        // voucher.
        changes.fieldByName(QStringLiteral("ID0")).setAsInteger(id0);
        changes.fieldByName(QStringLiteral("ID_TS")).setAsInteger(asset);
        changes.fieldByName(QStringLiteral("LOAI_BIEN_DONG")).setAsInteger(change);
        changes.fieldByName(QStringLiteral("NGAY_BIEN_DONG")).setAsDate(QDate::currentDate());
        changes.fieldByName(QStringLiteral("PHAN_LOAI")).setAsInteger(phanLoai);
        changes.fieldByName(QStringLiteral("MA_LY_DO")).setAsString(defaultReason(kind, change));
        changes.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        v->dsBD->setDataset(&changes);
        v->dsTS->setDataset(&assets);
        // Only the parameters are set; the query stays closed here, and reloadOldState supplies
        // the date and opens it.
        if (v->hasOldState())
            setParams(v->qdOldTs, asset);
        if (v->hasMaxNgay()) {
            setParams(v->qdMaxNgay, asset);
            if (opensMaxNgay(*v))
                v->qdMaxNgay.open();
        }
        v->lIsNew = true;
        show(*v, change, QStringLiteral("Thêm mới ") + changeName(kind, change), prepare);
    } catch (...) {
        // The row was appended for this voucher only.
        if (changes.state() == orv::data::DatasetState::Insert)
            changes.cancel();
        throw;
    }
}

void openExisting(ClientQuery& changes, Dataset& assets, AssetKind kind, const Prepare& prepare)
{
    // The change kind comes from the stored row, not from the caller, so the form fits the row
    // that is current.
    const int change = changes.fieldByName(QStringLiteral("LOAI_BIEN_DONG")).asInteger();
    std::unique_ptr<TVoucherForm> v = createVoucher(kind, change);
    const QDate date = changes.fieldByName(QStringLiteral("NGAY_BIEN_DONG")).asDate();
    const qint64 asset = changes.fieldByName(QStringLiteral("ID_TS")).asLargeInt();
    // Disposals and transfers are not put into edit here; for them editRow does so at the latest
    // when they are saved.
    if (change != Disposal && change != Transfer)
        changes.edit();
    // The asset list may stand on another row than the change belongs to. It is moved only if
    // needed, so that the voucher shows the right asset.
    if (assets.fieldByName(QStringLiteral("ID")).asLargeInt() != asset)
        assets.locate(QStringLiteral("ID"), asset);
    v->dsBD->setDataset(&changes);
    v->dsTS->setDataset(&assets);
    if (v->hasOldState()) {
        setParams(v->qdOldTs, asset);
        // The old state is opened for the date stored in the row. Only other assets and vehicles
        // are given a year and month too: 20/11/2023 sets PNAM to 2023 and PTHANG to 11.
        v->qdOldTs.params().param(QStringLiteral("PNGAY")).setAsDate(date);
        if (kind == AssetKind::Other || kind == AssetKind::Vehicle) {
            v->qdOldTs.params().param(QStringLiteral("PNAM")).setAsInteger(date.year());
            v->qdOldTs.params().param(QStringLiteral("PTHANG")).setAsInteger(date.month());
        }
        v->qdOldTs.open();
    }
    if (v->hasMaxNgay()) {
        setParams(v->qdMaxNgay, asset);
        if (opensMaxNgay(*v))
            v->qdMaxNgay.open();
    }
    show(*v, change, QStringLiteral("Sửa ") + changeName(kind, change), prepare);
}

}  // namespace VoucherOpener
