#pragma once

#include "tools/ToolSearch.h"
#include "tools/VoucherLineChecks.h"

#include "framework/client/ClientQuery.h"
#include "framework/forms/baseedit.h"

#include <QList>
#include <QStringList>

#include <functional>

class QLineEdit;
class TDBGridEh;
class ToolCodeField;
class TZkLookup;
namespace orv::data { class DataSource; }

/// What sets one tool voucher kind apart: its tables and queries, the controls its entry
/// switch covers, its line rules and its price rule.
struct ToolVoucherKind {
    QString headerTable, lineTable;     ///< ctpn_h, ctpn_d
    QString headerName, lineName;       ///< the queries' object names: qdCtpn_h, qdCtpn_d
    QString lineSql;                    ///< the lines of one header (:ma_dv2, :id), names joined in
    QStringList joinedLineFields;       ///< read-only names of the lines query, never sent
    QStringList entryControls;          ///< the controls SetEditControls switches
    VoucherLineRules lineRules;
    /// Fields a new line copies from the current one (a rate only when not zero).
    QStringList copiedOnNewLine, copiedWhenNotZero;
    /// The price rule, run on the current line (in edit) when a priced input is left.
    std::function<void(orv::data::Dataset& lines)> recalc;
    /// The control a new line focuses; empty: the first code box.
    QString newLineFocus;
    /// False hides Print.
    bool printable = true;
};

/// A code box of the lines: its lookup over a shared catalog, whether the code is required,
/// the caption of the list, the line's code and name fields.
struct VoucherCodeBox {
    QLineEdit* box = nullptr;
    TZkLookup* lookup = nullptr;
    QString caption;
    bool required = false;
    QString codeField, nameField;
    /// Runs after a code that stands or was chosen went into the line.
    std::function<void()> afterAccept;
};

/// The receipt, write-off and transfer vouchers: a header query and its lines query (detail
/// by ma_dv2;id) kept in their change logs until Save or Delete sends both in one request
/// (header first), with the navigator's First to Last, Insert (new voucher), New line, Edit,
/// Delete, Save, List, Search, Print and Close. The voucher opens empty; Search fills it.
class ToolVoucherForm : public TbaseEditForm {
    Q_OBJECT
public:
    ToolVoucherForm(ToolVoucherKind kind, QWidget* owner);
    ~ToolVoucherForm() override;

    ClientQuery& headerQuery() { return m_header; }
    ClientQuery& linesQuery() { return m_lines; }
    bool pPosting = false;

    void SetEditControls(bool enabled);
    void NewVoucher();
    void NewLine();
    void EditVoucher();
    /// Save; false when a check stopped it (its message shown). A refusal of the service
    /// shows its text, then raises it for the program's handler.
    bool Save();
    void DeleteLine();
    void ShowList();
    void Search();
    /// Opens the header query on `query` (the search's text and parameters) and its lines.
    void openHeader(const BoundQuery& query);

protected:
    /// Called by the subclass once its controls exist.
    void setUpVoucher(orv::data::DataSource* headerSource, orv::data::DataSource* lineSource, QLineEdit* dateBox,
                      QLineEdit* numberBox, QLineEdit* amountBox, const QList<QWidget*>& pricedInputs,
                      const QList<VoucherCodeBox>& codes, TDBGridEh* grid);
    /// The lines' labels and visibility for the form's grid or for the list window.
    virtual void showLinesForGrid() = 0;
    virtual void showLinesForList() = 0;
    virtual void PrintVoucher() {}
    /// Leaving `box` posts its typed value, puts the current line into edit and runs `step`.
    void onLineExit(QWidget* box, std::function<void()> step);
    /// Leaving `box` posts its typed value and moves the focus to Save, as the amount does.
    void addSaveExit(QLineEdit* box);
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The date exit's rule; on a refusal shows its message and returns false.
    bool checkVoucherDate(const QDate& date);
    void focusControl(const QString& name);
    void afterLinesEdit();
    void stopSave(bool refreshControls);

    ToolVoucherKind m_kind;
    ClientQuery m_header;
    ClientQuery m_lines;
    TransactionResolver Resolver1;
    QLineEdit* m_dateBox = nullptr;
    QLineEdit* m_numberBox = nullptr;
    QList<QLineEdit*> m_saveExits;
    QList<QPair<QWidget*, std::function<void()>>> m_lineExits;
    QList<QWidget*> m_pricedInputs;
    QList<ToolCodeField*> m_codeFields;
    TDBGridEh* m_grid = nullptr;
};
