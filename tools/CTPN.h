#pragma once

#include "tools/ToolFormParts.h"
#include "tools/ToolVoucherForm.h"

class TZkLookup;
namespace Ui { class TCTPNPanel; }
namespace orv::data { class DataSource; }

/// The receipt voucher of tools: a header of `ctpn_h` and its lines of `ctpn_d`, priced with
/// VAT, and the printed receipt "PHIẾU NHẬP".
class TCTPNForm : public ToolVoucherForm {
    Q_OBJECT
public:
    explicit TCTPNForm(QWidget* owner = nullptr);
    ~TCTPNForm() override;

    ClientQuery& qdCtpn_h() { return headerQuery(); }
    ClientQuery& qdCtpn_d() { return linesQuery(); }
    TZkLookup* LuPB() const { return m_lookups.LuPB; }
    TZkLookup* luDVTS() const { return m_lookups.luDVTS; }
    TZkLookup* luCCDC() const { return m_lookups.luCCDC; }

    /// The receipt's kind: tables, queries, line rules and the VAT price rule.
    static ToolVoucherKind receiptKind();
    /// The lines of one voucher of `table` (ctpn_d or ctpx_d, which share their columns) with
    /// the names of their managing unit, using unit and tool.
    static QString linesSql(const QString& table);

protected:
    void showLinesForGrid() override;
    void showLinesForList() override;
    void PrintVoucher() override;

private:
    Ui::TCTPNPanel* ui;
    orv::data::DataSource* m_headerSource;
    orv::data::DataSource* m_lineSource;
    ToolLookups m_lookups;
};
