#pragma once

#include "tools/ToolFormParts.h"
#include "tools/VoucherLineChecks.h"

#include "framework/client/ClientQuery.h"
#include "framework/forms/baseedit.h"

class ToolCodeField;
namespace Ui { class TDUCCDCPanel; }

/// The opening balances of tools of the current unit (`duccdc`): one flat list of holdings
/// (managing unit, optional using unit, tool, quantity, amount), edited in place and saved in
/// one request. Search narrows the rows held; from then on only those are shown and saved.
class TDUCCDCForm : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TDUCCDCForm(QWidget* owner = nullptr);
    ~TDUCCDCForm() override;

    ClientQuery qdDuccdc{QStringLiteral("qdDuccdc")};
    TZkLookup* LuPB() const { return m_lookups.LuPB; }
    TZkLookup* luDVTS() const { return m_lookups.luDVTS; }
    TZkLookup* luCCDC() const { return m_lookups.luCCDC; }
    bool lShowed = false;
    bool pPosting = false;

    /// The save checks of the rows: blank rows go, then managing unit, tool, quantity.
    static VoucherLineRules balanceRules();

    void SetEditControls(bool enabled);
    void DBZKNavigator1BtnInsert();
    void DBZKNavigator1BtnNewItem();
    void DBZKNavigator1BtnEdit();
    /// Save of every row; false when a check stopped it (its message shown). A refusal of the
    /// service shows its text, then raises it for the program's handler.
    bool DBZKNavigator1BtnPost();
    void DBZKNavigator1BtnDelete();
    void DBZKNavigator1BtnList();
    void DBZKNavigator1BtnSearch();

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showForGrid();
    void refuseRow(const VoucherLineFailure& failure);

    Ui::TDUCCDCPanel* ui;
    orv::data::DataSource* m_source;
    ToolLookups m_lookups;
    VoucherLineRules m_rules;
    TransactionResolver m_resolver;
    QList<ToolCodeField*> m_codeFields;
};
