/*
 * Unzips a spreadsheet package and walks its XML parts in order of dependence: the workbook for
 * the sheet name, the shared strings, the styles, then the first worksheet, whose cells refer by
 * index to the lists built before it. The outcome is a plain value with the cells keyed by
 * reference, so a test sees a cell the sheet does not hold as a missing key. An XML element or
 * attribute that is absent reads as an empty string or as zero, not as an error.
 */
#pragma once

// Reads back what a spreadsheet file holds, cell by cell, with each cell's number format.

#include "platform/sheet/ZipArchive.h"

#include <QDomDocument>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>

struct XlsxCell {
    QString value;   ///< shared strings resolved; numbers as written
    bool isText = false;
    QString format;  ///< the number format code ("General" when none)
    bool bold = false;
};

struct XlsxReadBack {
    QString sheetName;
    QMap<QString, XlsxCell> cells;  ///< by reference, "A1"
    int lastRow = 0;
    QString margins;                ///< "left right top bottom header footer"

    static XlsxReadBack read(const QString& path)
    {
        const auto zip = orv::sheet::ZipArchive::read(path);
        XlsxReadBack out;
        QDomDocument wb;
        wb.setContent(zip.data("xl/workbook.xml"));
        out.sheetName = wb.elementsByTagName("sheet").item(0).toElement().attribute("name");

        QVector<QString> shared;
        QDomDocument ss;
        ss.setContent(zip.data("xl/sharedStrings.xml"));
        const QDomNodeList sis = ss.elementsByTagName("si");
        // A cell stores the position of its string, so an empty item must be appended too or later
        // indexes would shift.
        for (int i = 0; i < sis.size(); ++i) shared << sis.item(i).toElement().text();

        QDomDocument st;
        st.setContent(zip.data("xl/styles.xml"));
        // Built-in formats have no numFmt element, so the two needed here are seeded; another
        // undeclared id comes out as "?".
        QHash<int, QString> numFmts{{0, "General"}, {14, "m/d/yyyy"}};
        const QDomNodeList nf = st.elementsByTagName("numFmt");
        for (int i = 0; i < nf.size(); ++i) {
            const QDomElement e = nf.item(i).toElement();
            numFmts.insert(e.attribute("numFmtId").toInt(), e.attribute("formatCode"));
        }
        QVector<bool> fontBold;
        // Differential styles can hold font elements too, so the search stays inside "fonts",
        // where fontId counts.
        const QDomNodeList fonts = st.elementsByTagName("fonts").item(0).toElement().elementsByTagName("font");
        for (int i = 0; i < fonts.size(); ++i) fontBold << !fonts.item(i).toElement().elementsByTagName("b").isEmpty();
        QVector<QPair<QString, bool>> xfs;
        // cellStyleXfs has xf elements as well; a cell's "s" attribute counts within cellXfs.
        const QDomNodeList xfList = st.elementsByTagName("cellXfs").item(0).toElement().elementsByTagName("xf");
        for (int i = 0; i < xfList.size(); ++i) {
            const QDomElement e = xfList.item(i).toElement();
            xfs << qMakePair(numFmts.value(e.attribute("numFmtId").toInt(), "?"),
                             fontBold.value(e.attribute("fontId").toInt()));
        }

        QDomDocument sh;
        sh.setContent(zip.data("xl/worksheets/sheet1.xml"));
        const QDomNodeList cs = sh.elementsByTagName("c");
        for (int i = 0; i < cs.size(); ++i) {
            const QDomElement c = cs.item(i).toElement();
            XlsxCell cell;
            const QString v = c.elementsByTagName("v").item(0).toElement().text();
            cell.isText = c.attribute("t") == "s";
            // An index outside the list gives an empty string.
            cell.value = cell.isText ? shared.value(v.toInt()) : v;
            const auto xf = xfs.value(c.attribute("s").toInt(), qMakePair(QString("General"), false));
            cell.format = xf.first;
            cell.bold = xf.second;
            const QString ref = c.attribute("r");
            out.cells.insert(ref, cell);
            // Splits the reference after its column letters: "AB12" gives digits = 2 and row 12.
            int digits = 0;
            while (digits < ref.size() && ref[digits].isLetter()) ++digits;
            out.lastRow = qMax(out.lastRow, ref.mid(digits).toInt());
        }
        const QDomElement m = sh.elementsByTagName("pageMargins").item(0).toElement();
        out.margins = QStringList{m.attribute("left"), m.attribute("right"), m.attribute("top"),
                                  m.attribute("bottom"), m.attribute("header"), m.attribute("footer")}
                          .join(' ');
        return out;
    }
};
