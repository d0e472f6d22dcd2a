#pragma once

#include "tools/ToolReportForm.h"

#include <functional>

/// The tool stock of a period that starts on 1 January of the working year, from the tables
/// pv_tg_ccdc fills: groups with their tools and every figure (`lLoaiSl` 1), the closing stock
/// per group and tool (2), per tool written into the inventory workbook (3), or per managing
/// unit (4); `lLoai_Bc` 2 lists the groups alone. One multi-query request fetches the
/// function's call, the variant's rows and the totals.
class TTHNXTForm : public ToolReportForm {
    Q_OBJECT
public:
    explicit TTHNXTForm(QWidget* owner = nullptr);
    ~TTHNXTForm() override;

    /// Gives the letters of the workbook's name (0..25 each); tests replace it.
    std::function<int()> nameLetter;
    /// The workbook the last inventory run wrote; empty before one.
    QString lastWorkbook() const { return m_lastWorkbook; }

protected:
    /// The call of pv_tg_ccdc (PdBCTG_TS), the variant's rows (qtmp_ts, "rDS") and the totals
    /// (qTong, "TONG") in one request; the header row carries the signatures for the workbook.
    ReportPlan plan() override;
    /// Variant 3 writes the inventory workbook; the others show the preview.
    void deliver(const ReportResult& result) override;

private:
    void writeInventorySheet(const ReportResult& result);

    QString m_lastWorkbook;
};
