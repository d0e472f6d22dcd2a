/*
 * Sets up the group and subordinate-unit boxes of the consolidated books, opens the lists behind
 * them and adds the virtual queries for change rows. hostBoxes() has to run first, since filters()
 * and description() work from the rows it makes.
 */
#include "summary/ConsolidatedBook.h"

#include "core/TSDMD.h"
#include "summary/SubordinateUnitBox.h"

#include <QLineEdit>

void ConsolidatedBookForm::hostBoxes(QLineEdit* groupCode, QLineEdit* groupName, QLineEdit* unitCode,
                                     QLineEdit* unitName)
{
    addDataset(&qdDMLTS_ALL);
    m_rows = {
        filterRow(groupCode, groupName, "LuLTS", &qdDMLTS_ALL, "Chọn nhóm tài sản", "PMA_LTS", "Loại tài sản: "),
        {SubordinateUnitBox::reportRow(unitCode, unitName, this), QStringLiteral("PMA_DVCD"), QStringLiteral("Đơn vị: ")},
    };
}

void ConsolidatedBookForm::openBookForm(std::initializer_list<ClientQuery*> catalogs)
{
    openUnitCatalogs(catalogs);
    SubordinateUnitBox::openList();
    // A list that is already open is left as it is.
    if (!qdDMLTS_ALL.isActive())
        qdDMLTS_ALL.open();
}

QString ConsolidatedBookForm::description() const
{
    QString lines;
    filters().appendTo(lines);
    return lines;
}

// Works in two steps: qvBD0 filters the source once, then qvBD picks the current asset's rows from
// it. The plan also needs a qvTS table with ID_TS and MA_DV2, which acts as the master.
void ConsolidatedBookForm::addChangeRows(ReportPlan& plan, const QString& source, const QString& changeRows)
{
    plan.virtualTables.append({QStringLiteral("qvBD0"),
                               QStringLiteral("select * from %1 where %2").arg(source, changeRows),
                               {source}, {}, {}, {}, {}});
    // An asset is its unit's: two units' cards may share an identifier.
    plan.virtualTables.append({QStringLiteral("qvBD"),
                               QStringLiteral("select * from qvBD0 where ID_TS = :ID_TS and MA_DV2 = :MA_DV2"),
                               {QStringLiteral("qvBD0")}, QStringLiteral("ID_TS"), QStringLiteral("rBD"),
                               QStringLiteral("qvTS"), QStringLiteral("ID_TS;MA_DV2")});
}
