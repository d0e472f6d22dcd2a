#pragma once

#include "framework/forms/RegisterEditForm.h"

class ClientQuery;
namespace orv::data { class DataSource; class DbEdit; }
namespace Ui { class TDmCodePanel; }

/// What sets one code catalog form apart from the others: its dataset of the data module,
/// the labels of its two boxes, the messages of a missing code and name, and whether it
/// maintains the catalog (else it only shows it) and gives new rows an `ID`.
struct DmCodeFormSpec {
    ClientQuery* dataset = nullptr;
    QString codeLabel, nameLabel;
    QString codeMissing, nameMissing;
    bool editable = true;
    bool perUnit = true;   ///< rows belong to the current unit (`MA_DV2`, parameter `PMA_DV2`)
    bool hasId = false;
};

/// One-row editor of a code catalog of the data module (code `MA_HIEU`, name `TEN_HIEU`):
/// the forms edit the shared dataset directly, so every lookup over it sees a change at
/// once. Insert, Edit, Save, Delete and List as the department catalog does; the two boxes
/// are enabled by Insert and Edit, and after any other action while the catalog has a row.
/// A save the database refuses raises "Lỗi: " + its message and keeps the row; what was
/// not sent is dropped when the form closes, so the shared catalog is left as stored.
class TDmCodeForm : public TRegisterEditForm {
    Q_OBJECT
public:
    TDmCodeForm(const DmCodeFormSpec& spec, QWidget* owner = nullptr);
    ~TDmCodeForm() override;

    orv::data::DbEdit* txtMA_HIEU() const;
    orv::data::DbEdit* txtTEN_HIEU() const;
    orv::data::DataSource* DataSource1() const { return m_source; }

    void SetEditsEnabled(bool Enabled);

    void DBZKNavigator1BtnInsert();
    void DBZKNavigator1BtnEdit();
    void DBZKNavigator1BtnPost();
    void DBZKNavigator1BtnDelete();
    void DBZKNavigator1BtnList();

protected:
    void FormCreate() override;
    void done(int result) override;

private:

    Ui::TDmCodePanel* ui;
    DmCodeFormSpec m_spec;
    orv::data::DataSource* m_source;
};
