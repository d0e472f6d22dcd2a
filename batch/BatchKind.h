#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// One of the four batch vouchers: what asset kind it takes, which tables it writes and what
/// its header and lines hold. The forms, the pick list and the print read it; nothing else
/// tells the vouchers apart.
struct BatchKind {
    bool vehicles = false;  ///< ts_oto / bd_oto; else ts_khac / bd_khac
    bool disposal = false;  ///< a write-off (reason, sale price, values); else a transfer

    QString headerTable() const;  ///< tl_lo_khac, tl_lo_oto, dc_lo_khac, dc_lo_oto
    QString lineTable() const;    ///< the header table with "_d"
    QString assetTable() const { return vehicles ? QStringLiteral("ts_oto") : QStringLiteral("ts_khac"); }
    QString changeTable() const { return vehicles ? QStringLiteral("bd_oto") : QStringLiteral("bd_khac"); }

    /// The reasons of the radio group `opLy_Do` in item order, as (caption, code); empty
    /// for a transfer.
    QList<QPair<QString, QString>> reasons() const;
    /// The item of the reasons that is the sale ("Bán").
    static constexpr int SaleIndex = 3;
    /// The reason a new voucher starts with: the sale.
    QString saleCode() const;

    /// The picker's visible columns as (title, field), in order.
    QList<QPair<QString, QString>> pickerColumns() const;

    static BatchKind otherDisposal() { return {false, true}; }
    static BatchKind vehicleDisposal() { return {true, true}; }
    static BatchKind otherTransfer() { return {false, false}; }
    static BatchKind vehicleTransfer() { return {true, false}; }
};
