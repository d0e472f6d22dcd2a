#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeRow.h"
#include "platform/data/MemTable.h"
#include "reports/BaseRP.h"
#include "reports/IncreaseList.h"

class QCheckBox;
class QComboBox;
class TZkLookup;
namespace Ui { class TBKTANGFORM; }

/// The list of increases: the cards whose voucher date lies in a period of the working year,
/// filtered by class, asset group, managing unit, using unit and a cost condition, printed as
/// one list (Page1) or grouped by managing unit (Page2).
class TBKTANGFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TBKTANGFORM(QWidget* owner = nullptr);
    ~TBKTANGFORM() override;

    ClientQuery qdTS{QStringLiteral("qdTS")};
    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};
    orv::data::MemTable dbf2{QStringLiteral("dbf2")};

    QLineEdit* txtNgay1() const;
    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    QCheckBox* chkInPB() const;
    CodeRow* groupRow() const { return m_group; }
    CodeRow* departmentRow() const { return m_department; }
    CodeRow* usingUnitRow() const { return m_usingUnit; }

    /// The filters as the boxes hold them now.
    IncreaseListFilter filter() const;

    void cmdChap_NhanClick() override;

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    Ui::TBKTANGFORM* ui;
    CodeRow* m_group = nullptr;
    CodeRow* m_department = nullptr;
    CodeRow* m_usingUnit = nullptr;
};
