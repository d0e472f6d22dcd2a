#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/client/ZkMemTableEh.h"
#include "platform/report/Report.h"

#include <QString>

class QWidget;

/// The printed receipt of the current voucher: the one-row print record "THAMSO", the lines
/// "QInNX" and the layout PHIEUNHAP from the program folder's REPORTS/. It formats its own
/// figures and leaves the program's number formats as they are.
class ReceiptPrint {
public:
    /// The layout file, as start-up writes it.
    static constexpr const char* LayoutName = "PHIEUNHAP.FR3";

    /// `header` stands on the voucher to print.
    explicit ReceiptPrint(ClientQuery& header);

    /// Fills the print record from the header, the logon state and the lines' total.
    void FillPrintParams();
    /// The total of the voucher's lines, whole dong.
    qint64 total() const { return m_total; }
    /// Fills the print record, reads the lines, loads the layout and sets its name memos;
    /// raises ReportError when the layout cannot be loaded.
    orv::report::Report& prepareReport();
    /// prepareReport(), then the modal preview from which the user prints or exports.
    void preview(QWidget* parent);

    TZKMemTableEh mThamSo{QStringLiteral("mThamSo")};
    ClientQuery qInNX{QStringLiteral("qInNX")};
    orv::report::Report rPhieu;

private:
    ClientQuery& m_header;
    qint64 m_total = 0;
};
