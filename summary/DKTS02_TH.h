#pragma once

#include "reports/DKTS02.h"

/// The vehicle registration sheet of the consolidated menu: the logged-on unit's own cars of
/// every class, as its single-unit sheet prints them.
class TDKTS02_THFORM : public TDKTS02FORM {
    Q_OBJECT
public:
    using TDKTS02FORM::TDKTS02FORM;
};
