#pragma once

#include "batch/BatchVoucherForm.h"

/// Batch transfer of other assets ("Điều chuyển tài sản khác theo lô").
class TDC_LO_KHACForm : public BatchVoucherForm {
    Q_OBJECT
public:
    explicit TDC_LO_KHACForm(QWidget* owner = nullptr) : BatchVoucherForm(BatchKind::otherTransfer(), owner)
    {
        setObjectName(QStringLiteral("TDC_LO_KHACForm"));
        openQueries();
    }
};

/// Batch transfer of cars (`lo_to` 1) or motorbikes (0); the opener opens the queries.
class TDC_LO_OTOForm : public BatchVoucherForm {
    Q_OBJECT
public:
    explicit TDC_LO_OTOForm(QWidget* owner = nullptr) : BatchVoucherForm(BatchKind::vehicleTransfer(), owner)
    {
        setObjectName(QStringLiteral("TDC_LO_OTOForm"));
    }
};
