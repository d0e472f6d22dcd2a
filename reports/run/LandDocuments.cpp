/*
 * Builds a land sheet's documents text by walking a table that pairs each phrase with a pointer to
 * its paper, so the table's order is the printed order.
 */
#include "reports/run/LandDocuments.h"

QString LandDocuments::text() const
{
    const std::pair<const char*, const LandDocument*> papers[] = {
        {"Giấy chứng nhận quyền sử dụng đất số ", &certificate},
        {"Quyết định giao đất số ", &allocation},
        {"Hợp đồng chuyển nhượng quyền sử dụng đất số ", &transfer},
        {"Hợp đồng thuê đất số ", &lease},
    };
    QString out = QStringLiteral(" ");
    for (const auto& [phrase, paper] : papers) {
        if (paper->number.trimmed().isEmpty())
            continue;
        // The number is tested trimmed but printed as stored; an invalid date formats as empty
        // text.
        const QString line = QString::fromUtf8(phrase) + paper->number + QStringLiteral(" ngày ")
            + paper->date.toString(QStringLiteral("dd/MM/yyyy"));
        // The first paper replaces the blank the text starts as.
        out = out.trimmed().isEmpty() ? line : out + QChar(13) + line;
    }
    return out;
}
