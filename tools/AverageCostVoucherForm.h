#pragma once

#include "tools/AverageCost.h"
#include "tools/ToolFormParts.h"
#include "tools/ToolVoucherForm.h"

class TDBGridEh;
namespace orv::data { class DataSource; class DbDateEdit; class DbEdit; class DbNumberEdit; }

/// The boxes the write-off and transfer vouchers share: the receipt's header, and the lines'
/// managing unit, using unit and tool with their names, quantity, price (typed or the average
/// cost) and amount.
struct AverageCostBoxes {
    orv::data::DbEdit *soCt, *ongBa, *diaChi, *dienGiai;
    orv::data::DbDateEdit* ngayCt;
    orv::data::DbEdit *maPb, *tenPb, *maDvsd, *tenDvsd, *maCcdc, *tenCcdc, *dvt;
    orv::data::DbNumberEdit *sl, *gia, *tien;
    TDBGridEh* grid;
};

/// A tool voucher whose lines are priced at the tool's average cost at the line's managing
/// unit (`qdTon` over the stock view), and which keeps the user's line when the header
/// enters edit (`pRecNo`).
class AverageCostVoucherForm : public ToolVoucherForm {
    Q_OBJECT
public:
    TZkLookup* LuPB() const { return m_lookups.LuPB; }
    TZkLookup* luDVTS() const { return m_lookups.luDVTS; }
    TZkLookup* luCCDC() const { return m_lookups.luCCDC; }

    /// The average cost of `maCcdc` at `maPb` for the current unit: the stock's value over
    /// its quantity to four decimals, 0 without stock or with a quantity of 0.
    orv::data::Currency GetAverageCost(const QString& maPb, const QString& maCcdc);

    ClientQuery qdTon{QStringLiteral("qdTon")};
    /// The current line's record number while the header enters edit, else -1.
    int pRecNo = -1;

protected:
    AverageCostVoucherForm(ToolVoucherKind kind, QWidget* owner);

    /// Binds and formats the shared boxes, wires the price steps and the code boxes (the
    /// shared three, then `moreCodes`) and sets the voucher up.
    void setUpAverageCost(const AverageCostBoxes& boxes, const QList<QPair<QLineEdit*, const char*>>& moreLineFields,
                          const QList<VoucherCodeBox>& moreCodes);
    void showLinesForGrid() override;

    orv::data::DataSource* m_headerSource;
    orv::data::DataSource* m_lineSource;
    ToolLookups m_lookups;

private:
    AverageCostPricing m_pricing;
};
