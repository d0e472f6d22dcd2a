#pragma once

#include "tools/AverageCostVoucherForm.h"

namespace Ui { class TCTDCPanel; }

/// The transfer voucher of tools: a header of `ctdc_h` and lines of `ctdc_d`, each moving a
/// tool from its source managing and using unit to a destination ("Điều chuyển đến"),
/// priced at the average cost at the source. It has no print.
class TCTDCForm : public AverageCostVoucherForm {
    Q_OBJECT
public:
    explicit TCTDCForm(QWidget* owner = nullptr);
    ~TCTDCForm() override;

    ClientQuery& qdCtdc_h() { return headerQuery(); }
    ClientQuery& qdCtdc_d() { return linesQuery(); }

    /// The transfer's kind: tables, queries, line rules, entry controls, copied fields.
    static ToolVoucherKind transferKind();

protected:
    void showLinesForList() override;

private:
    Ui::TCTDCPanel* ui;
};
