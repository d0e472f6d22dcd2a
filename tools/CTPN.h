#pragma once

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
    TZkLookup* LuPB() const { return m_luPB; }
    TZkLookup* luDVTS() const { return m_luDVTS; }
    TZkLookup* luCCDC() const { return m_luCCDC; }

    /// The receipt's kind: tables, queries, line rules and the VAT price rule.
    static ToolVoucherKind receiptKind();

protected:
    void showLinesForGrid() override;
    void showLinesForList() override;
    void PrintVoucher() override;

private:
    void editUnitFromLookup(short editMode, ClientQuery& catalog, const QString& codeLabel, const QString& nameLabel,
                            const QString& addCaption, const QString& editCaption);

    Ui::TCTPNPanel* ui;
    orv::data::DataSource* m_headerSource;
    orv::data::DataSource* m_lineSource;
    TZkLookup* m_luPB;
    TZkLookup* m_luDVTS;
    TZkLookup* m_luCCDC;
};
