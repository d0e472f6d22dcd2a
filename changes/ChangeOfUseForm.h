#pragma once

#include "changes/VoucherForm.h"

namespace Ui { class TUseCodesPanel; }
namespace orv::data { class DbEdit; }
class TZkLookup;

/// What the change-of-use vouchers of other assets, vehicles and houses share: the using-unit,
/// force and tracked-object boxes with their lookups, the technical data and the box
/// "Ngừng tính hao mòn". Each code box is checked against its catalog as the cursor leaves it
/// (or on F5): a found or chosen code writes its code and name into the change row, a blank
/// box clears the name. Tracked objects may be added or edited from their lookup windows.
class TChangeOfUseForm : public TVoucherForm {
    Q_OBJECT
public:
    TChangeOfUseForm(ChangeKinds::AssetKind kind, QWidget* owner = nullptr);
    ~TChangeOfUseForm() override;

    TZkLookup* luDVTS;
    TZkLookup* luLL;
    TZkLookup* luDT1;
    TZkLookup* luDT2;

    void luDT1DoEdit(short Editmode);
    void luDT2DoEdit(short Editmode);

protected:
    /// Builds the code boxes into `placeholder` (a widget of the descendant's form file) and
    /// opens the catalogs their lookups need.
    void setUpUseCodes(QWidget* placeholder);
    orv::data::DbEdit* txtMA_DVSD() const;
    QWidget* txtTHONG_SO_KT() const;
    /// The technical data as typed.
    QString technicalDataText() const;
    /// The code boxes, technical data and wear flag, in the order the cursor visits them.
    QList<QWidget*> useCodeBoxes() const;
    /// Makes `order` the order of Tab and Enter, ending on the Save button.
    void chainCursorOrder(QList<QWidget*> order);

private:
    struct CodeBox {
        orv::data::DbEdit* box;
        TZkLookup* lookup;
        bool readOnly;
        QString codeField, nameField, caption;
        bool copyCode;
    };
    void codeExit(const CodeBox& cb);
    void editTrackedObject(int which, short mode);

    Ui::TUseCodesPanel* m_codes;
};
