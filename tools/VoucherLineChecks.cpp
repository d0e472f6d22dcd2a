/*
 * Cleans and validates voucher lines in two passes over the dataset: the first removes blank
 * lines, the second nulls blank codes and runs the checks. It changes the rows it visits, even
 * when a check then fails.
 */
#include "tools/VoucherLineChecks.h"

#include "framework/utility/Zkutility.h"
#include "platform/data/Field.h"

bool isZero(const orv::data::Dataset& ds, const QString& field)
{
    const orv::data::Field& f = ds.fieldByName(field);
    return f.isNull() || f.asCurrency().isZero();
}

bool isBlank(const orv::data::Dataset& ds, const QString& field)
{
    const orv::data::Field& f = ds.fieldByName(field);
    return f.isNull() || f.asString().trimmed().isEmpty();
}

std::optional<VoucherLineFailure> VoucherLineRules::check(orv::data::Dataset& lines, orv::data::Bookmark skip) const
{
    // A line just begun and left untouched would vanish when posted; it is kept, to be
    // checked like any other blank line.
    if (lines.state() == orv::data::DatasetState::Insert && !lines.isModified())
        lines.fieldByName(QStringLiteral("MA_DV2")).setValue(lines.fieldByName(QStringLiteral("MA_DV2")).value());
    lines.checkBrowseMode();
    // Remembered so that a successful run can put the cursor back.
    const orv::data::Bookmark start = lines.bookmark();
    // Blank lines go (a voucher's last one standing stays).
    QList<orv::data::Bookmark> blank, kept;
    // Bookmarks are collected first and deleted afterwards, since deleting inside this loop would
    // shift the row numbers still to be visited.
    for (int row = 0; row < lines.rowCount(); ++row) {
        const orv::data::Bookmark b = lines.bookmarkAt(row);
        if (b == skip)
            continue;
        lines.gotoBookmark(b);
        (IsRecordBlank(lines, blankExclude) ? blank : kept).append(b);
    }
    // With three blank lines and no others, the first stays and two go. A skipped line does not
    // count as kept.
    if (keepOneWhenAllBlank && kept.isEmpty() && !blank.isEmpty())
        kept.append(blank.takeFirst());
    for (orv::data::Bookmark b : blank)
        if (lines.gotoBookmark(b))
            lines.deleteRecord();
    // Rows keep their order; the visit follows the dataset's.
    for (int row = 0; row < lines.rowCount(); ++row) {
        const orv::data::Bookmark b = lines.bookmarkAt(row);
        if (b == skip)
            continue;
        lines.gotoBookmark(b);
        // Runs ahead of the checks, so they see NULL instead of spaces.
        for (const QString& code : nullWhenBlank) {
            orv::data::Field& f = lines.fieldByName(code);
            if (!f.isNull() && f.asString().trimmed().isEmpty()) {
                lines.edit();
                f.clear();
                lines.post();
            }
        }
        for (int i = 0; i < checks.size(); ++i)
            if (checks[i].fails(lines))
                return VoucherLineFailure{b, i};
    }
    // The starting line may be among the blank ones deleted above.
    if (!lines.gotoBookmark(start))
        lines.first();
    return std::nullopt;
}
