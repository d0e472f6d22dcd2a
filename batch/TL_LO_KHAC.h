#pragma once

#include "batch/BatchVoucherForm.h"

/// Batch disposal of other assets ("Giảm tài sản khác theo lô").
class TTL_LO_KHACForm : public BatchVoucherForm {
    Q_OBJECT
public:
    explicit TTL_LO_KHACForm(QWidget* owner = nullptr) : BatchVoucherForm(BatchKind::otherDisposal(), owner)
    {
        setObjectName(QStringLiteral("TTL_LO_KHACForm"));
        openQueries();
    }
};

/// Batch disposal of cars (`lo_to` 1) or motorbikes (0); the opener opens the queries.
class TTL_LO_OTOForm : public BatchVoucherForm {
    Q_OBJECT
public:
    explicit TTL_LO_OTOForm(QWidget* owner = nullptr) : BatchVoucherForm(BatchKind::vehicleDisposal(), owner)
    {
        setObjectName(QStringLiteral("TTL_LO_OTOForm"));
    }
};
