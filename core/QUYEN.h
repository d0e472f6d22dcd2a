#pragma once

#include "framework/forms/Base.h"

class ClientQuery;
class QTreeView;
namespace orv::data { class DataSource; class DatasetTreeModel; }
namespace Ui { class TQuyenPanel; }

/// The rights tree of one user: the user's UMENU rows (the data module's `qdUMenu`, opened
/// by the opener) as the menu tree, each with its "enabled" check box. "Chấp nhận" sends
/// the changes; "Quay ra" drops them.
class TQuyenForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TQuyenForm(ClientQuery& qdUMenu, QWidget* owner = nullptr);
    ~TQuyenForm() override;

    QTreeView* cxDBTreeList1() const;
    orv::data::DatasetTreeModel* treeModel() const { return m_model; }
    /// Flips ENABLED of the row shown at `index` (1 <-> 0); the change is posted, not sent.
    void toggle(const QModelIndex& index);

protected:
    void btHuyBoClick() override;

private:
    void btChapNhanClick();

    Ui::TQuyenPanel* ui;
    ClientQuery& m_rights;
    orv::data::DataSource* m_source;
    orv::data::DatasetTreeModel* m_model = nullptr;
};
