/*
 * Lets the user pick assets for a batch voucher: the candidates are read into the voucher's qDu,
 * shown in a picker, and the ticked rows become voucher lines. run drives the other two steps in
 * that order, since the picker works on the rows that fetch has put into qDu and appendLines finds
 * them again there by bookmark. The new lines stay in qdTL_D until the form saves them.
 */
#include "batch/BatchPick.h"

#include "batch/BatchIds.h"
#include "batch/BatchVoucherForm.h"
#include "batch/ChonTS.h"
#include "batch/PickListQuery.h"

#include "core/TSDMD.h"
#include "framework/lists/DBGridEh.h"
#include "framework/messages/Wait.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DbEdit.h"

#include <memory>

namespace BatchPick {

namespace {

/// The assets of every line of the voucher, saved or only picked, the grid's filters aside.
QVector<qint64> assetsOnTheVoucher(orv::data::Dataset& lines)
{
    QVector<qint64> ids;
    if (!lines.isActive())
        return ids;
    lines.disableControls();
    const orv::data::FilterState filter = lines.saveFilter();
    // A filter set in the grid would hide lines from this loop, and their assets would be offered
    // a second time.
    lines.setFiltered(false);
    const int idTs = lines.fieldByName(QStringLiteral("ID_TS")).index();
    for (int row = 0; row < lines.rowCount(); ++row) {
        // A null asset would turn into identifier 0, so it is left out.
        const QVariant v = lines.valueAt(row, idTs);
        if (!v.isNull())
            ids.append(v.toLongLong());
    }
    lines.restoreFilter(filter);
    lines.enableControls();
    return ids;
}

/// Suspends a dataset's display updates for a scope.
struct Frozen {
    // Held by reference, so the dataset must outlive the guard; the destructor enables the display
    // again on an exception too.
    orv::data::Dataset& ds;
    explicit Frozen(orv::data::Dataset& d) : ds(d) { ds.disableControls(); }
    ~Frozen() { ds.enableControls(); }
};

}  // namespace

bool fetch(BatchVoucherForm& voucher)
{
    const BatchKind& kind = voucher.kind();
    orv::data::Dataset& header = voucher.qdTL_H;
    if (!header.isActive() || header.isEmpty())
        return false;
    orv::data::postFocusedEditValue();
    PickListQuery::Request request;
    request.date = header.fieldByName(QStringLiteral("NGAY_BIEN_DONG")).asDate();
    request.unit = TSDMDF->M_MA_DV2;
    request.vehicleFlag = voucher.lo_to;
    // Only a disposal narrows the list by department, and it takes the text of the box, not the
    // header field.
    if (kind.disposal)
        request.department = voucher.txtMa_Pb()->text();
    // Lines picked but not yet saved exist only in this dataset, so a query on the stored tables
    // could not exclude them.
    request.excluded = assetsOnTheVoucher(voucher.qdTL_D);

    TZkKbmMemTable& qDu = voucher.qDu;
    qDu.setSql(PickListQuery::sql(kind));
    qDu.close();
    PickListQuery::bind(qDu.Params(), kind, request);
    Frozen frozen(qDu);
    TWait(QStringLiteral("Đang thực hiện ....."), 1).Start1([&qDu] { TSDMDF->qMDS.GetMultiQueryData({&qDu}); });
    return true;
}

void appendLines(BatchVoucherForm& voucher, const QVector<orv::data::Bookmark>& chosen)
{
    if (chosen.isEmpty())
        return;
    const bool disposal = voucher.kind().disposal;
    orv::data::Dataset& header = voucher.qdTL_H;
    orv::data::Dataset& lines = voucher.qdTL_D;
    TZkKbmMemTable& qDu = voucher.qDu;
    // Identifiers are matched by index: chosen.at(i) gets ids.at(i). A row whose bookmark is not
    // found is skipped and its identifier stays unused.
    const QVector<qint64> ids = BatchIds::take(int(chosen.size()));
    // The loop moves the current row of qDu, so the position is kept here and restored at the end.
    const orv::data::Bookmark position = qDu.bookmark();
    const qint64 voucherId = header.fieldByName(QStringLiteral("ID")).asLargeInt();
    Frozen frozenList(qDu);
    Frozen frozenLines(lines);
    if (!header.isEditing())
        header.edit();
    // Reads the current row of qDu, so gotoBookmark has to come first for each line.
    const auto from = [&qDu](const char* name) { return qDu.fieldByName(QString::fromLatin1(name)).value(); };
    for (int i = 0; i < chosen.size(); ++i) {
        if (!qDu.gotoBookmark(chosen.at(i)))
            continue;
        lines.append();
        const auto set = [&lines](const char* name, const QVariant& v) {
            lines.fieldByName(QString::fromLatin1(name)).setValue(v);
        };
        set("ID0", ids.at(i));
        set("ID", voucherId);
        set("MA_DV2", TSDMDF->M_MA_DV2);
        set("ID_TS", from("id_ts"));
        // A null class stays null; toInt alone would make it 0.
        const QVariant phanLoai = from("phan_loai");
        set("PHAN_LOAI", phanLoai.isNull() ? QVariant() : QVariant(phanLoai.toInt()));
        set("MA_LOAI_TAI_SAN", from("ma_loai_tai_san").toString());
        set("MA_TAI_SAN", from("ma_tai_san").toString());
        set("TEN_TAI_SAN", from("ten_tai_san").toString());
        if (disposal) {
            set("NAM_SD", from("nam_sd"));
            set("NGUYEN_GIA", from("nguyen_gia"));
            set("GIA_TRI_CON_LAI", from("gia_tri_con_lai"));
        }
        lines.post();
    }
    qDu.gotoBookmark(position);
}

void run(BatchVoucherForm& voucher)
{
    // The picker first: it is freed whatever happens after.
    std::unique_ptr<TChonTsForm> picker;
    if (voucher.kind().vehicles)
        picker = std::make_unique<TChonTS_OTOForm>(voucher.kind().disposal, &voucher);
    else
        picker = std::make_unique<TChonTsKhacForm>(voucher.kind().disposal, &voucher);
    if (!fetch(voucher))
        return;
    picker->bind(&voucher.qDu);
    if (picker->exec() != QDialog::Accepted)
        return;
    appendLines(voucher, picker->grDu()->selectedBookmarks());
}

}  // namespace BatchPick
