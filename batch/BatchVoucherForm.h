#pragma once

#include "batch/BatchKind.h"

#include "framework/client/ClientQuery.h"
#include "framework/client/MykbmMemTable.h"
#include "framework/forms/RegisterEditForm.h"

namespace Ui { class BatchVoucherPanel; }
namespace orv::data { class DataSource; class DbDateEdit; class DbEdit; class DbLineEditBase; class DbRadioGroup; class Field; }
class QPushButton;
class TDBGridEh;
class TZkLookup;

/// A batch voucher: a header (number, date, description, department; a disposal also its
/// reason and sale price) over the unit's vouchers of its kind, and its lines, one per asset
/// picked with "Chọn TS". Save writes the header and its lines in one transaction; the
/// database gives each line its change row. Delete removes the current voucher with its lines.
class BatchVoucherForm : public TRegisterEditForm {
    Q_OBJECT
public:
    BatchVoucherForm(BatchKind kind, QWidget* owner = nullptr);
    ~BatchVoucherForm() override;

    const BatchKind& kind() const { return m_kind; }
    /// Vehicles: 1 cars, 0 motorbikes (set by the opener before openQueries).
    int lo_to = 1;
    bool lIsNew = false;
    bool lKqTim = false;

    ClientQuery qdTL_H;
    ClientQuery qdTL_D;
    /// The last pick list, kept until the next pick.
    TZkKbmMemTable qDu{QStringLiteral("qDu")};

    /// Opens the unit's vouchers (and, vehicles, of `lo_to`) and the current one's lines.
    void openQueries();

    void NewBatchVoucher();
    void DBZKNavigator1BtnEdit();
    /// False when a check stopped it (its message shown).
    bool DBZKNavigator1BtnPost();
    void DBZKNavigator1BtnDelete();
    void ShowBatchVoucherList();
    void DBZKNavigator1BtnPrint();
    void btThemClick();
    void btXoaClick();
    void opLy_DoClick();

    orv::data::DbEdit* txtSo_Ct() const;
    orv::data::DbDateEdit* txtNgay_Ct() const;
    orv::data::DbEdit* txtMa_Pb() const;
    orv::data::DbRadioGroup* opLy_Do() const;
    QWidget* txtGia_ban() const;
    QPushButton* btThem() const;
    QPushButton* btXoa() const;
    TDBGridEh* DBGridEh2() const;
    TZkLookup* LuPB = nullptr;

protected:
    void FormShow() override;

private:
    void txtNgay_CtExit();
    void txtMa_PbExit();
    /// The date box's rule; the refusal's text, empty when the date passes.
    QString dateRefusal(const QDate& date) const;
    /// Header controls, "Chọn TS" and "Xóa" on or off; the sale price only with the sale.
    void setEditControls(bool on);
    void setPickButtons(bool on);
    orv::data::Field& header(const char* name) const;
    bool headerStored() const;
    int reasonIndex() const;

    BatchKind m_kind;
    Ui::BatchVoucherPanel* ui;
    orv::data::DataSource* dsrTS;
    orv::data::DataSource* dsTL_D;
    TransactionResolver Resolver1;
};
