#pragma once

#include "core/ChangeKinds.h"
#include "framework/client/ClientQuery.h"
#include "framework/forms/RegisterEditForm.h"

#include <QHash>
#include <QPointer>

#include <functional>

class QLineEdit;
namespace orv::data { class DataSource; class DbEdit; class DbDateEdit; class DbNumberEdit; class Field; }

/// What the single-asset change vouchers share. A voucher edits the one change row its
/// opener hands it through `dsBD` (the row is appended or positioned by the opener, see
/// VoucherOpener), shows the asset through the asset source and, where it has them, the
/// asset's state before the voucher date (`qdOldTs`) and the disposal or last-change date
/// (`qdMaxNgay`). Save runs the number check, the date window, the voucher's own checks, then
/// posts the row and sends the change log; the notice "Đã thực hiện xong" shows and the
/// voucher closes. Only Save and Close are on the bar.
class TVoucherForm : public TRegisterEditForm {
    Q_OBJECT
public:
    TVoucherForm(ChangeKinds::AssetKind kind, int changeKind, QWidget* owner = nullptr);
    ~TVoucherForm() override;

    ChangeKinds::AssetKind assetKind() const { return m_kind; }
    int changeKind() const { return m_change; }

    /// The change row (`dsBD`; land vouchers name it `dsBD_DAT`).
    orv::data::DataSource* dsBD;
    /// The asset row (`dsTS_KHAC`, `dsTS_OTO`, `dsTS_NHA`, `dsTS_DAT`).
    orv::data::DataSource* dsTS;
    ClientQuery qdOldTs{QStringLiteral("qdOldTs")};
    orv::data::DataSource* dsOldTs;
    ClientQuery qdMaxNgay{QStringLiteral("qdMaxNgay")};

    bool lIsNew = false;
    bool fisrtshow = true;

    /// Whether the voucher reads the asset's state before its date, and the disposal (or
    /// last-change) date.
    virtual bool hasOldState() const { return true; }
    virtual bool hasMaxNgay() const;
    /// The decrease look of a value voucher (nothing elsewhere).
    virtual void applyDecreaseLook() {}

    /// The change dataset bound to `dsBD`; throws when none is bound.
    orv::data::Dataset& changeRow() const;
    ClientQuery& changeQuery() const;

    void DBZKNavigator1BtnPost();

protected:
    /// The boxes every voucher has, from the descendant's form file.
    struct CommonBoxes {
        orv::data::DbEdit* txtSo_Ct;
        orv::data::DbDateEdit* txtNgay_Ct;
        orv::data::DbEdit* txtDIEN_GIAI;
        /// Asset boxes, bound read-only to the asset source: {box, field}.
        QList<QPair<QLineEdit*, QString>> asset;
    };
    /// Binds the common boxes and the bar; the descendant calls it from its constructor.
    void setUpCommon(const CommonBoxes& boxes);
    /// Stacks the voucher's sections in the client area, top to bottom; `stretch` takes the
    /// room left (none: the room stays below the last section).
    void stackSections(const QList<QWidget*>& sections, QWidget* stretch = nullptr);
    void FormShow() override;

    /// Leaving the date box: each voucher runs its kind's steps with the helpers below.
    virtual void txtNgay_CtExit() = 0;
    /// The voucher's own save checks (step 4 of the save).
    virtual void ownChecks() {}
    /// Whether leaving an empty number box is refused at once.
    virtual bool checksNumberOnExit() const { return true; }

    // --- date-exit steps ------------------------------------------------------------------
    /// The typed date, written into the row; an empty box refuses.
    QDate dateLeft();
    void refuseOutsideYear(const QDate& date);
    /// Reopens `qdOldTs` for `date` (PNGAY, and PNAM/PTHANG where the query has them).
    void reloadOldState(const QDate& date);
    /// Opens `qdMaxNgay` when closed and refuses a date on or after the disposal date.
    void refuseOnOrAfterDisposal(const QDate& date);
    /// Reopens `qdMaxNgay` (`reopen`) and refuses a date before the last-change date.
    void reopenMaxNgay();
    void refuseBeforeLastChange(const QDate& date);
    /// The row's date as last read from the server; 01/01/2010 for a row not yet saved.
    QDate storedDate() const;

    // --- helpers ----------------------------------------------------------------------------
    /// An exit check runs after the control's typed value was written into its field.
    void exitCheckStarts(QWidget* box) override;
    [[noreturn]] void refuse(const QString& text, QWidget* focus);
    static bool isBlank(const QWidget* box);
    orv::data::Field& rowField(const QString& name) const;
    /// Puts the change row into edit (a new row stays inserting).
    void editRow();
    /// Binds `now` to the change row's `field` and `old` to the state's (read-only), both shown
    /// as `format`; either may be null.
    void bindStateAndChange(orv::data::DbNumberEdit* now, orv::data::DbNumberEdit* old, const QString& field,
                            const QString& format);
    /// Save: a filled using-unit `box` whose code is not in the unit's catalog refuses.
    void refuseUnknownUsingUnit(QWidget* box);
    /// The bar's Save button (where leaving the last field forward goes).
    QWidget* saveButton() const;

    orv::data::DbEdit* txtSo_Ct = nullptr;
    orv::data::DbDateEdit* txtNgay_Ct = nullptr;

private:
    ChangeKinds::AssetKind m_kind;
    int m_change;
};
