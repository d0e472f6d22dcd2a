#pragma once

#include "reports/DKTS01.h"

/// The land registration sheet of one plot with its houses over the units of the logged-on
/// unit: its whole subtree, or the one unit chosen in the chooser before the sheet opened
/// (`lMA_DVCD`, passed as text to the land list, the plot's row and its houses, also when
/// empty). A house counts by its own unit, whichever unit's plot it stands on.
class TDKTS01_THFORM : public TDKTS01FORM {
    Q_OBJECT
public:
    using TDKTS01FORM::TDKTS01FORM;

    /// The code chosen in the chooser, trimmed; set once before the sheet is shown.
    QString lMA_DVCD;

protected:
    std::optional<QString> subordinateUnit() const override { return lMA_DVCD; }
};
