#pragma once

#include "reports/run/ReportVariant.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class TBASERPForm;

/// Which report form a report code opens and how the menu sets it up: one row per form and
/// variant, with the codes that open it. The table is data; the forms themselves are found
/// by class name in the ReportFormRegistry.
struct ReportDispatchRow {
    struct Catalog {
        const char* name;  ///< "qdDMLTS" or "fma.qdDMLTS"
        int loaiTs = 0;    ///< PLOAI_TS when not 0
    };
    QVector<int> codes;
    const char* form;
    qint16 loaiBc = 0;
    qint16 loaiSl = 0;
    bool checkPb = false;
    qint16 oTo = 0;
    /// The asset class comes from the code's group digits.
    bool classFromCode = false;
    /// The asset-group box disabled for class 0 ("fma.txtMa_LTS"); null for none.
    const char* boxOff = nullptr;
    QVector<Catalog> catalogs;
    QStringList disable;
    QStringList enable;
};

/// The menu row a form is opened for.
struct ReportMenuRow {
    int rid = 0;
    QString rname;
    QString rtitle;
    QString reporttmp;
};

namespace ReportDispatch {

/// The whole table.
const QVector<ReportDispatchRow>& table();
/// The row of `rid`, null for a code the program does not know.
const ReportDispatchRow* find(int rid);
/// The asset class of a code's group digits: 1 and 10 give 0, 5 and 15 give 1, 6 and 16
/// give 2, 7 and 17 give 3; other codes 0.
qint16 classOfCode(int rid);

/// The variant the menu hands to the form of `row` for the menu row.
ReportVariant variantOf(const ReportDispatchRow& row, const ReportMenuRow& menuRow);

/// Steps 2 to 7 of the menu's "&Chấp nhận": finds the code's form, runs its pre-creation
/// step, creates it and sets it up with variantOf() (caption, layout, titles and code, the
/// variant fields and the class, the group box off for class 0, the catalogs reopened). Null when the
/// code is unknown, its form is not registered or its pre-creation step declined. Errors
/// (a catalog that fails to open) reach the caller; the form is then freed.
std::unique_ptr<TBASERPForm> openForm(const ReportMenuRow& row);

}  // namespace ReportDispatch
