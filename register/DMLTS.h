#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/forms/RegisterEditForm.h"

namespace orv::data { class DataSource; class DbEdit; }
namespace Ui { class TDMLTSPanel; }

/// Viewer of the asset-type catalog of one asset class (`lPhan_loai`), one type at a time;
/// List shows every type of the class with the wear rate of the most recent year that has
/// rates. It offers no insert, edit, delete or save; its boxes stay disabled.
class TDMLTSFORM : public TRegisterEditForm {
    Q_OBJECT
public:
    explicit TDMLTSFORM(QWidget* owner = nullptr);
    ~TDMLTSFORM() override;

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};
    ClientQuery qMaxNam{QStringLiteral("qMaxNam")};
    ClientQuery qDSLTS{QStringLiteral("qDSLTS")};
    orv::data::DataSource* DataSource1() const { return m_source; }
    qint32 lPhan_loai = 0;

    void SetEditsEnabled(bool Enabled);
    void DBZKNavigator1BtnList();

protected:
    void FormCreate() override;

private:
    Ui::TDMLTSPanel* ui;
    orv::data::DataSource* m_source;
};
