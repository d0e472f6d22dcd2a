#pragma once

#include "changes/VoucherForm.h"

namespace Ui { class TTDHT_DATPanel; }
namespace orv::data { class DbEdit; }
class TVoucherHeader;
class TZkLookup;

/// The change-of-use voucher of a plot of land (change kind 4 of `bd_dat`): a new using unit,
/// a new address (street, province, district, commune), new land papers and a move of area
/// between uses, beside the plot's area and uses before the voucher date (`PSODU_DAT`). The
/// moves must add up to exactly zero. A district is looked up among the districts of the
/// row's own province and a commune among the communes of its own district, whatever the
/// shared catalogs last stood on.
class TTDHT_DATForm : public TVoucherForm {
    Q_OBJECT
public:
    explicit TTDHT_DATForm(QWidget* owner = nullptr);
    ~TTDHT_DATForm() override;

    TZkLookup* luDVTS;
    TZkLookup* luTinh;
    TZkLookup* luHuyen;
    TZkLookup* luXa;

protected:
    void txtNgay_CtExit() override;
    void ownChecks() override;

private:
    void bindBoxes();
    void setUpCodeBoxes();
    void usingUnitExit();
    /// The exit of an address code box: a blank box clears `nameField`; a filled one whose
    /// `parentBox` is blank refuses with `noParent`; else the code is looked up in `lookup`'s
    /// catalog, first narrowed to the row's `parentField`.
    void addressExit(orv::data::DbEdit* box, TZkLookup* lookup, const QString& keyField, const QString& nameField,
                     const QString& caption, orv::data::DbEdit* parentBox, const QString& parentField,
                     const QString& noParent);

    TVoucherHeader* m_header;
    Ui::TTDHT_DATPanel* ui;
};
