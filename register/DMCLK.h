#pragma once

#include "register/DmCodeForm.h"

/// The catalog form over the data module's `qdDMCLK`.
class TDMCLKFORM : public TDmCodeForm {
    Q_OBJECT
public:
    explicit TDMCLKFORM(QWidget* owner = nullptr);
};
