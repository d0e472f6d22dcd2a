#pragma once

#include "tools/AverageCostVoucherForm.h"

namespace Ui { class TCTPXPanel; }

/// The write-off voucher of tools: a header of `ctpx_h` with its reason and sale amount, and
/// lines of `ctpx_d` priced at the tool's average cost at their managing unit; it prints the
/// list of tools proposed for write-off (DSTLCC).
class TCTPXForm : public AverageCostVoucherForm {
    Q_OBJECT
public:
    explicit TCTPXForm(QWidget* owner = nullptr);
    ~TCTPXForm() override;

    ClientQuery& qdCtpx_h() { return headerQuery(); }
    ClientQuery& qdCtpx_d() { return linesQuery(); }

    /// The write-off's kind: tables, queries, line rules, entry controls, copied fields.
    static ToolVoucherKind writeOffKind();

protected:
    void showLinesForList() override;
    void PrintVoucher() override;

private:
    Ui::TCTPXPanel* ui;
};
