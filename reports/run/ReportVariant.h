#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

/// What the report menu tells a report form about the row it was opened for: the code, the
/// captions and layout of the row, and the variant the dispatch table sets. The form applies
/// it to itself (TBASERPForm::setUp); its plan() reads it.
struct ReportVariant {
    int code = 0;           ///< RID
    QString caption;        ///< RNAME, the form's caption
    QString title, title2;  ///< RTITLE; the title box starts with it
    QString layout, layout2;  ///< REPORTTMP, a bare file name under "REPORTS"
    qint16 loaiBc = 0;      ///< report variant
    qint16 loaiSl = 0;      ///< second variant number
    bool checkPb = false;   ///< the managing unit must be entered
    qint16 assetClass = 0;  ///< 1 to 3; 0 all classes
    qint16 oTo = 0;         ///< vehicle kind
    QString subordinateUnit;  ///< the chosen subordinate unit of a consolidated report

    /// Controls (by their path of object names, "fma.txtMa_LTS") disabled and enabled.
    QStringList disabled, enabled;
    /// A catalog the form reopens with the class (and PLOAI_TS when not 0).
    struct Catalog {
        QString name;  ///< "qdDMLTS", "fma.qdDMLTS"
        int loaiTs = 0;
    };
    QVector<Catalog> catalogs;
};
