#pragma once

#include <QString>

class QWidget;
namespace orv::data { class Dataset; }
namespace orv::report { class Report; }

/// The annex of a batch disposal: the layout "REPORTS/DSTL.FR3" of the program folder over
/// the voucher's lines as "rDS", in their grid order.
namespace BatchPrint {

/// The layout's file name.
inline const QString Layout = QStringLiteral("DSTL.FR3");

/// Loads the layout into `report` and binds `lines`; false (nothing loaded) when the file is
/// missing.
bool prepare(orv::report::Report& report, orv::data::Dataset& lines);
/// Shows the preview over `parent`; does nothing without the layout file.
void preview(orv::data::Dataset& lines, QWidget* parent);

}  // namespace BatchPrint
