#pragma once

#include "register/DmCodeForm.h"

/// The catalog form over the data module's `qdDMDVTS`.
class TDMDVSDForm : public TDmCodeForm {
    Q_OBJECT
public:
    explicit TDMDVSDForm(QWidget* owner = nullptr);
};
