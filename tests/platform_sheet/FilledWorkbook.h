/*
 * Turns a saved workbook into parsed XML that a test can ask about by cell reference. The
 * constructor does all the reading: it unpacks the archive, parses three of its parts and fills
 * the lookup tables. The accessors then only search what is held, so a Filled shows the file as it
 * was when constructed. What is absent comes back as an empty string or list.
 */
#pragma once

// Reads a filled workbook back: the first sheet's cells by reference (values through the
// shared strings, formulas), the defined names and the merged ranges.

#include "platform/sheet/ZipArchive.h"

#include <QDomDocument>
#include <QHash>
#include <QStringList>

namespace testsupport {

struct Filled {
    QDomDocument sheet, workbook;
    QString sheetXml;
    // Keyed by the r attribute, such as "H13"; the elements are handles into sheet's tree, not
    // copies of it.
    QHash<QString, QDomElement> cells;
    QStringList sharedStrings;
    explicit Filled(const QString& path)
    {
        const orv::sheet::ZipArchive zip = orv::sheet::ZipArchive::read(path);
        sheetXml = QString::fromUtf8(zip.data(QStringLiteral("xl/worksheets/sheet1.xml")));
        sheet.setContent(zip.data(QStringLiteral("xl/worksheets/sheet1.xml")));
        workbook.setContent(zip.data(QStringLiteral("xl/workbook.xml")));
        QDomDocument ss;
        ss.setContent(zip.data(QStringLiteral("xl/sharedStrings.xml")));
        const QDomNodeList sis = ss.elementsByTagName(QStringLiteral("si"));
        for (int i = 0; i < sis.size(); ++i)
            sharedStrings << sis.at(i).toElement().text();
        const QDomNodeList cs = sheet.elementsByTagName(QStringLiteral("c"));
        for (int i = 0; i < cs.size(); ++i)
            cells.insert(cs.at(i).toElement().attribute(QStringLiteral("r")), cs.at(i).toElement());
    }
    // A cell that is absent or has no formula gives an empty string, since null elements pass
    // through the chain.
    QString formula(const QString& ref) const { return cells.value(ref).firstChildElement(QStringLiteral("f")).text(); }
    QString value(const QString& ref) const
    {
        const QDomElement c = cells.value(ref);
        const QString t = c.attribute(QStringLiteral("t"));
        // The v of a shared-string cell is a position in sharedStrings, so that list must keep the
        // order of the si elements.
        if (t == QLatin1String("s"))
            return sharedStrings.value(c.firstChildElement(QStringLiteral("v")).text().toInt());
        if (t == QLatin1String("inlineStr"))
            return c.firstChildElement(QStringLiteral("is")).text();
        return c.firstChildElement(QStringLiteral("v")).text();
    }
    QString definedName(const QString& name) const
    {
        const QDomNodeList ns = workbook.elementsByTagName(QStringLiteral("definedName"));
        for (int i = 0; i < ns.size(); ++i)
            if (ns.at(i).toElement().attribute(QStringLiteral("name")) == name)
                return ns.at(i).toElement().text();
        return {};
    }
    QStringList merges() const
    {
        QStringList out;
        const QDomNodeList ms = sheet.elementsByTagName(QStringLiteral("mergeCell"));
        for (int i = 0; i < ms.size(); ++i)
            out << ms.at(i).toElement().attribute(QStringLiteral("ref"));
        return out;
    }
};

}  // namespace testsupport
