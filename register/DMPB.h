#pragma once

#include "register/DmCodeForm.h"

/// The catalog form over the data module's `qdDmpb`.
class TDMPBFORM : public TDmCodeForm {
    Q_OBJECT
public:
    explicit TDMPBFORM(QWidget* owner = nullptr);
};
