#pragma once

// Which layouts each report form can fill, by the datasets and fields each layout binds; the
// report frame's test checks the menu's rows against it, the balance books prepare every pair.

#include "reports/ReportDispatch.h"

#include <QHash>
#include <QStringList>

namespace testsupport {

/// The layouts the forms of one dispatch row can fill, by the datasets each layout binds.
inline QStringList layoutsFor(const ReportDispatchRow& row)
{
    const QString form = QString::fromLatin1(row.form);
    const QStringList groups = {"B3A.FR3", "THHAOMON.FR3", "M2.FR3", "THHMNGUON.FR3", "B3ANGUON.FR3"};
    if (form == "TSOTS3FORM" || form == "TSOTS3_THFORM") {
        switch (row.loaiBc) {
        case 0: case 2: return groups + QStringList{"B1A.FR3", "BBKK.FR3", "HAOMON.FR3", "SOTS3.FR3"};
        case 4: case 5: case 15: case 16: return groups;
        case 8: return {"THHMTK.FR3"};
        case 9: return {"THETS.FR3"};
        default: return {"THPB.FR3"};  // 10 to 14
        }
    }
    if (form == "TTHNXTForm")
        return row.loaiSl == 2 ? QStringList{"CTCCDC.FR3"} : row.loaiSl == 4 ? QStringList{"CCDCPB.FR3"}
                                                                               : QStringList{"THNXT.FR3"};
    if (form == "TM5FORM" || form == "TM5_THFORM")
        return {row.oTo == 1 ? "M5.FR3" : "M6.FR3"};
    static const QHash<QString, QStringList> byForm = {
        {"TBKTANGFORM", {"BKTANG.FR3"}},      {"TBKGIAMFORM", {"BKGIAM.FR3"}},
        {"TSOTS1FORM", {"SOTS1.FR3"}},        {"TSOTS1_THFORM", {"SOTS1.FR3"}},
        {"TSOTS2FORM", {"SOTS2.FR3"}},        {"TSOTS21FORM", {"SOTS2.FR3"}},
        {"TSOTS2_THFORM", {"SOTS2.FR3"}},     {"TM3FORM", {"M3.FR3", "M3C.FR3"}},
        {"TM4FORM", {"M4.FR3"}},              {"TM4_THFORM", {"M4.FR3"}},
        {"TM7FORM", {"M7.FR3"}},              {"TM7_THFORM", {"M7.FR3"}},
        {"TBCTGFORM", {"BCTG.FR3", "BCTG3.FR3"}},        {"TBCTG2FORM", {"BCTG.FR3", "BCTG3.FR3"}},
        {"TBCTG_THFORM", {"BCTG.FR3", "BCTG3.FR3"}},     {"TBCTG2_THFORM", {"BCTG.FR3", "BCTG3.FR3"}},
        {"TBBKKFORM", {"BBKK.FR3"}},          {"TTHHMTK_THForm", {"THHMTK.FR3", "THHAOMON.FR3"}},
        {"TDKTS01FORM", {"DKTS01.FR3"}},      {"TDKTS01_THFORM", {"DKTS01.FR3"}},
        {"TDKTS02FORM", {"DKTS02.FR3"}},      {"TDKTS02_THFORM", {"DKTS02.FR3"}},
        {"TDKTS03FORM", {"DKTS03.FR3"}},      {"TDKTS03_THFORM", {"DKTS03.FR3"}},
        {"TBKTANGCCForm", {"BKTANGCC.FR3"}},  {"TBKGIAMCCForm", {"BKTANGCC.FR3"}},
    };
    return byForm.value(form);
}

}  // namespace testsupport
