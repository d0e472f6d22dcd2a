#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/client/ZkMemTableEh.h"
#include "platform/report/Report.h"

#include <QString>

class QWidget;

/// The printed page of the current tool voucher: the one-row print record "THAMSO", the
/// lines "QInNX" of its line table and its layout from the program folder's REPORTS/ (the
/// receipt PHIEUNHAP, the write-off list DSTLCC). It formats its own figures and leaves the
/// program's number formats as they are.
class ToolVoucherPrint {
public:
    /// The receipt's layout file, as start-up writes it.
    static constexpr const char* ReceiptLayout = "PHIEUNHAP.FR3";
    /// The write-off list's.
    static constexpr const char* WriteOffLayout = "DSTLCC.FR3";

    /// `header` stands on the voucher to print; `lineTable` (checked to be one of the three
    /// line tables) holds its lines, `layout` names the layout file.
    explicit ToolVoucherPrint(ClientQuery& header, const QString& lineTable = QStringLiteral("ctpn_d"),
                              const QString& layout = QString::fromLatin1(ReceiptLayout));

    /// Fills the print record from the header, the logon state and the lines' total.
    void FillPrintParams();
    /// The total of the voucher's lines, whole dong.
    qint64 total() const { return m_total; }
    /// Fills the print record, reads the lines, loads the layout and sets the name memos it has;
    /// raises ReportError when the layout cannot be loaded.
    orv::report::Report& prepareReport();
    /// prepareReport(), then the modal preview from which the user prints or exports.
    void preview(QWidget* parent);

    TZKMemTableEh mThamSo{QStringLiteral("mThamSo")};
    ClientQuery qInNX{QStringLiteral("qInNX")};
    orv::report::Report rPhieu;

private:
    ClientQuery& m_header;
    QString m_layout;
    qint64 m_total = 0;
};
