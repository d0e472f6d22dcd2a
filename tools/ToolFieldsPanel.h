#pragma once

#include <QList>
#include <QWidget>

class ToolCodeField;
class TZkLookup;
namespace orv::data { class DataSource; class DbEdit; class Dataset; }
namespace Ui { class TToolFields; }

/// The four boxes of a tool (group with its name, code, name, unit of measure) bound to a
/// row of `qdDmCCDC`, with the group code's check: the lookup over the detail groups `qdDmNccdc` opens on F5, on a
/// blank code and on a code that is no detail group. The tools catalog and the tool dialog
/// both show it.
class ToolFieldsPanel : public QWidget {
    Q_OBJECT
public:
    ToolFieldsPanel(orv::data::DataSource* row, QWidget* parent);
    ~ToolFieldsPanel() override;

    orv::data::DbEdit* txtMa_nhom() const;
    orv::data::DbEdit* txtTen_Nhom() const;
    orv::data::DbEdit* txtMA_HIEU() const;
    orv::data::DbEdit* txtTEN_HIEU() const;
    orv::data::DbEdit* txtDvt() const;
    /// The group code check against the detail groups (lookup `luNCCDC`, "Chọn CCDC").
    ToolCodeField* groupCode() const { return m_group; }
    /// The editable boxes in tab order.
    QList<QWidget*> edits() const;

private:
    Ui::TToolFields* ui;
    ToolCodeField* m_group;
};

/// The fields of `qdDmCCDC` (or of another query) that come from joined catalogs: never sent
/// back to the table.
void keepJoinedFieldsLocal(orv::data::Dataset& ds, const QStringList& names);
