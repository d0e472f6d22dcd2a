#pragma once

#include "platform/report/PreparedReport.h"

class QPainter;

namespace orv::report {

/// Paints prepared pages with QPainter, the one drawing path of preview, printer and PDF.
class PageRenderer {
public:
    /// Paints `page` with its top-left corner at the painter's origin, `pixelsPerMm`
    /// device pixels to the millimetre. `marked` (an item index, or -1) is shaded, as the
    /// preview's find shows a hit.
    static void paint(QPainter& painter, const PreparedPage& page, double pixelsPerMm, int marked = -1);
};

}  // namespace orv::report
