#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/forms/RegisterEditForm.h"

namespace orv::data { class DataSource; }
namespace Ui { class TDMDVPanel; }

/// Viewer of the units catalog: the current unit and every unit below it, one at a time,
/// and their list. The opener sets `qdDMDV`'s `pma_dv2` and opens it. The unit catalog is
/// shared by every unit (it names them), so it is read, never written here.
class TDMDVFORM : public TRegisterEditForm {
    Q_OBJECT
public:
    explicit TDMDVFORM(QWidget* owner = nullptr);
    ~TDMDVFORM() override;

    ClientQuery qdDMDV{QStringLiteral("qdDMDV")};
    orv::data::DataSource* DataSource1() const { return m_source; }

    void SetEditsEnabled(bool Enabled);
    void DBZKNavigator1BtnList();

protected:
    void FormCreate() override;

private:
    Ui::TDMDVPanel* ui;
    orv::data::DataSource* m_source;
};
