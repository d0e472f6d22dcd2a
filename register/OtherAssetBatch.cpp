/*
 * Makes copies of one asset row and saves them one at a time. takeTemplate must run first: it puts
 * the card's current row into a memory table, and run then gives that single template row a new ID
 * and number for each copy, appends it to the card query and sends it. A failure removes the
 * unsaved copy from the card query and is thrown on, while m_saved keeps the count reached.
 */
#include "register/OtherAssetBatch.h"

#include "register/AssetNumbering.h"
#include "register/NumberedSave.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"

namespace {
constexpr int kOtherAssetKind = 4;
}

OtherAssetBatch::OtherAssetBatch(ClientQuery& card, orv::data::MemTable& templ, int phanLoai)
    : m_card(card), m_templ(templ), m_phanLoai(phanLoai)
{
}

void OtherAssetBatch::takeTemplate()
{
    m_templ.close();
    m_templ.clearFields();
    for (int i = 0; i < m_card.fieldCount(); ++i) {
        const orv::data::Field& f = *m_card.field(i);
        // Only stored fields go into the template; fields of other kinds are left out of the copy.
        if (f.kind() == orv::data::FieldKind::Data)
            m_templ.addField(f.name(), f.type(), f.size());
    }
    m_templ.open();
    AppendCopyRecord(m_card, m_templ, true, false, {}, {});
}

void OtherAssetBatch::run(qint64 copies)
{
    for (qint64 i = 0; i < copies; ++i) {
        m_templ.edit();
        m_templ.fieldByName(QStringLiteral("ID")).setAsInteger(TSDMDF->GetID(QStringLiteral("G_ID")));
        // The number is the current maximum plus 1, so this has to follow the save of the previous
        // copy; numbering ahead would give two copies the same number.
        numberCopy(m_templ);
        m_templ.post();
        try {
            AppendCopyRecord(m_templ, m_card, true, false, {}, {});
            saveCopy();
        } catch (...) {
            dropFailedCopy();
            throw;
        }
        ++m_saved;
    }
}

void OtherAssetBatch::numberCopy(orv::data::MemTable& row)
{
    const QString type = row.fieldByName(QStringLiteral("MA_LOAI_TAI_SAN")).asString();
    const qint64 n = TSDMDF->GetMAXTS(kOtherAssetKind, type) + 1;
    row.fieldByName(QStringLiteral("MA_TS0")).setAsInteger(n);
    row.fieldByName(QStringLiteral("MA_TAI_SAN")).setAsString(AssetNumbering::assetCode(m_phanLoai, kOtherAssetKind, n));
}

// On a conflict only the number and the code made from it change on the card's row; the ID stays.
// The error text counts the original as asset 1, so a failure with m_saved at 0 names asset 2.
void OtherAssetBatch::saveCopy()
{
    const auto renumber = [this] {
        m_card.edit();
        const QString type = m_card.fieldByName(QStringLiteral("MA_LOAI_TAI_SAN")).asString();
        const qint64 n = TSDMDF->GetMAXTS(kOtherAssetKind, type) + 1;
        m_card.fieldByName(QStringLiteral("MA_TS0")).setAsInteger(n);
        m_card.fieldByName(QStringLiteral("MA_TAI_SAN"))
            .setAsString(AssetNumbering::assetCode(m_phanLoai, kOtherAssetKind, n));
    };
    // A resolver that writes nothing has not saved the copy: the batch must not go on as if.
    if (!sendNumbered(m_card, QStringLiteral("ts_khac"), true, renumber))
        throw orv::data::DataError(QStringLiteral("Không ghi được tài sản thứ %1 của lô").arg(m_saved + 2));
}

void OtherAssetBatch::dropFailedCopy()
{
    // A copy that failed before its post is still being edited and is cancelled; one already
    // posted but not sent has to be reverted instead.
    if (m_card.isEditing())
        m_card.cancel();
    else
        m_card.revertRecord();
    m_card.last();
}

QString OtherAssetBatch::stoppedText(qint64 saved, qint64 wanted)
{
    return QStringLiteral("Đã ghi được %1 trong số %2 tài sản sao chép.").arg(saved).arg(wanted);
}
