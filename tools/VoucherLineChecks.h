#pragma once

#include "platform/data/Dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// One check of a voucher line: when `fails` holds for the current line, the save stops with
/// "Còn dòng: " + `message` and the cursor goes to the control named `focus` on that line.
struct VoucherLineCheck {
    QString message;
    QString focus;
    std::function<bool(const orv::data::Dataset& lines)> fails;
};

/// Where the checks stopped: the line and the check it failed.
struct VoucherLineFailure {
    orv::data::Bookmark line = 0;
    int check = 0;
};

/// The line rules a voucher applies before it sends anything.
struct VoucherLineRules {
    QList<VoucherLineCheck> checks;
    /// Fields a blank line may hold (its keys), as "MA_DV2;ID;ID0;".
    QString blankExclude = QStringLiteral("MA_DV2;ID;ID0;");
    /// Code fields stored as NULL when they hold only blanks.
    QStringList nullWhenBlank;
    /// A voucher keeps one line when all are blank, so that its header is not stored bare;
    /// rows without a header (the balances) all go.
    bool keepOneWhenAllBlank = true;

    /// Drops every blank line (but see keepOneWhenAllBlank: the kept one then fails the
    /// checks instead of being stored as a line of bare keys); then runs the checks line by
    /// line in order and returns the first failure. Lines visited up to the failing one get
    /// their blank codes nulled. `skip` is a line left out (one being deleted). The cursor
    /// ends on the failing line, else where it was (or the first line).
    std::optional<VoucherLineFailure> check(orv::data::Dataset& lines, orv::data::Bookmark skip = 0) const;
};

/// True when the field is null or zero.
bool isZero(const orv::data::Dataset& ds, const QString& field);
/// True when the field is null or blank text.
bool isBlank(const orv::data::Dataset& ds, const QString& field);
