#pragma once

#include "framework/forms/BaseDm.h"
#include "framework/client/ClientQuery.h"

/// The list of subordinate units the current unit has chosen (`DMDVCD`), in a grid: Insert
/// picks a unit with TChonDvCdForm and stores it at once, Delete removes one at once. The
/// form's `qdDMDVCD` is its own; the data module's dataset of that name (the subtree the
/// consolidated reports read) is a different query and is left alone.
class TDMDVCDform : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TDMDVCDform(QWidget* owner = nullptr);

    ClientQuery qdDMDVCD{QStringLiteral("qdDMDVCD")};

    void DBZKNavigator1BtnInsert();
    void DBZKNavigator1BtnDelete();

protected:
    void FormCreate() override;
};
