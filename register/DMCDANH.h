#pragma once

#include "register/DmCodeForm.h"

/// The catalog form over the data module's `qdDMCDANH`.
class TDMCDANHFORM : public TDmCodeForm {
    Q_OBJECT
public:
    explicit TDMCDANHFORM(QWidget* owner = nullptr);
};
