#pragma once

#include "platform/data/Currency.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

/// The money block of the house, vehicle and other-asset cards: the cost (`nguyen_gia`),
/// the residual value (`gia_tri_con_lai`), the depreciable cost (`kh_nguyen_gia`) and the
/// depreciable residual value (`kh_gia_tri_con_lai`), each a total and ten funding-source
/// parts. The central-budget part (`_ns`) of the first two and the other-sources part
/// (`_khac`) of the last two are remainders, so a split the card balanced itself always
/// adds up exactly. The `_oda` parts are carried with the row and never summed.
///
/// Every amount is exact fixed point; a column not set reads as 0.
class FundingSplit {
public:
    using Currency = orv::data::Currency;

    /// The amounts of one row by lower-case column name ("nguyen_gia_nsdp").
    class Amounts {
    public:
        Currency get(const QString& column) const { return m_values.value(column); }
        void set(const QString& column, Currency value) { m_values.insert(column, value); }
        const QHash<QString, Currency>& values() const { return m_values; }

    private:
        QHash<QString, Currency> m_values;
    };

    /// A refused check or balancing: the message and the column whose editor gets the focus.
    /// `inPanel`: the column lies in the depreciation panel, which opens on it.
    struct Refusal {
        QString message;
        QString column;
        bool inPanel = false;
        bool operator==(const Refusal&) const = default;
    };

    static inline const QString Cost = QStringLiteral("nguyen_gia");
    static inline const QString Residual = QStringLiteral("gia_tri_con_lai");
    static inline const QString DepreciableCost = QStringLiteral("kh_nguyen_gia");
    static inline const QString DepreciableResidual = QStringLiteral("kh_gia_tri_con_lai");

    /// The ten funding-source suffixes in the order the cards show them ("_ns" .. "_khac").
    static const QStringList& sources();
    /// Every money column of the block: the four totals and their ten parts.
    static QStringList columns();
    /// `amount` + `suffix` ("nguyen_gia" + "_plp").
    static QString part(const QString& amount, const QString& suffix) { return amount + suffix; }

    /// Clamps the nine typed cost parts to the cost and makes `_ns` the remainder (it may
    /// become negative; the checks then refuse it).
    static void balanceCost(Amounts& a);
    /// The same on the residual value.
    static void balanceResidual(Amounts& a);
    /// Refuses a depreciable cost above the cost, or a depreciable part above its source's
    /// cost part, and changes nothing then; else clamps the nine typed parts to the
    /// depreciable cost and makes `_khac` the remainder.
    static std::optional<Refusal> balanceDepreciableCost(Amounts& a);
    /// Clamps the nine typed depreciable-residual parts and makes `_khac` the remainder.
    static void balanceDepreciableResidual(Amounts& a);

    /// Fills the zero residual amounts (total and parts) from the cost: cost × (1 − rate/100
    /// × years), four decimals kept, never below 0 (a negative estimate leaves 0). No rate
    /// (or 0) estimates nothing. The residual split is balanced in every case.
    static void estimateResidual(Amounts& a, std::optional<Currency> ratePercent, int yearsInUse);

    /// The depreciation allocation rate `rate` (percent) typed on a row: on a new row the
    /// whole depreciable cost is recomputed from the cost, on a stored one only the zero
    /// amounts are filled. `zeroedSources` are the sources whose depreciable cost is cleared
    /// first when their cost part is 0 (ten on houses, seven on vehicles and other assets).
    static void applyAllocationRate(Amounts& a, Currency rate, bool isNew, const QStringList& zeroedSources);
    /// The sources cleared first by the allocation rate on houses (all ten) and on the other
    /// cards (seven).
    static const QStringList& allocationSourcesOfHouses();
    static const QStringList& allocationSourcesOfOtherCards();

    /// Opening the depreciation panel: the sources whose cost part is 0 get depreciable cost
    /// and residual 0 and their editors are locked; returns those sources.
    static QStringList lockZeroCostSources(Amounts& a);

    /// The value checks of saving, in their order; the depreciation checks only when
    /// `depreciated`. No value is changed.
    static std::optional<Refusal> check(const Amounts& a, bool depreciated);

    /// An amount of a row as stored or typed (empty: 0).
    static Currency amountOf(const QVariant& value);
};
