#pragma once

#include "framework/client/MykbmMemTable.h"
#include "platform/data/MemTable.h"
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

    TZkKbmMemTable PdBCTG_TS{QStringLiteral("PdBCTG_TS")};
    TZkKbmMemTable qtmp_ts{QStringLiteral("qtmp_ts")};
    TZkKbmMemTable qTong{QStringLiteral("qTong")};
    orv::data::MemTable dbf2{QStringLiteral("dbf2")};

    /// Gives the letters of the workbook's name (0..25 each); tests replace it.
    std::function<int()> nameLetter;
    /// The workbook the last inventory run wrote; empty before one.
    QString lastWorkbook() const { return m_lastWorkbook; }

    void cmdChap_NhanClick() override;

private:
    void fillHeaderRow(const ToolReportFilter& f);
    void writeInventorySheet();

    QString m_lastWorkbook;
};
