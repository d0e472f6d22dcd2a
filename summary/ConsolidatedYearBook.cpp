/*
 * Gives the yearly consolidated reports their two filter boxes, the lists behind them and the
 * binding of the common parameters. A form calls hostBoxes() first and openBookForm() next; when
 * planning, bindCall() and description() read the same rows, so the printed lines match the values
 * sent.
 */
#include "summary/ConsolidatedYearBook.h"

#include "framework/lookup/CodeRow.h"
#include "summary/SubordinateUnitBox.h"

#include <QLineEdit>

void ConsolidatedYearBookForm::hostBoxes(QLineEdit* groupCode, QLineEdit* groupName, QLineEdit* unitCode,
                                     QLineEdit* unitName, bool groupF5OnBlank)
{
    addDataset(&qdDMLTS_ALL);
    CodeRow::Options options;
    options.f5OpensOnBlank = groupF5OnBlank;
    auto* group = new CodeRow(groupCode, groupName, CodeRow::catalogLookup(this, QStringLiteral("LuLTS"), &qdDMLTS_ALL),
                              QStringLiteral("Chọn nhóm tài sản"), options, this);
    // The order matters: groupRow() reads position 0 and unitRow() position 1.
    m_rows = {
        {group, QStringLiteral("PMA_LTS"), QStringLiteral("Loại tài sản: ")},
        {SubordinateUnitBox::reportRow(unitCode, unitName, this), QStringLiteral("PMA_DVCD"), QStringLiteral("Đơn vị: ")},
    };
}

void ConsolidatedYearBookForm::openBookForm(std::initializer_list<ClientQuery*> catalogs)
{
    openUnitCatalogs(catalogs);
    SubordinateUnitBox::openList();
    // Opened only when closed, so an open list is not read again.
    if (!qdDMLTS_ALL.isActive())
        qdDMLTS_ALL.open();
}

void ConsolidatedYearBookForm::bindCall(SqlStatement& call) const
{
    call.set(QStringLiteral("PNAM"), session().year());
    call.set(QStringLiteral("PMA_DV2"), session().unit());
    for (const char* unset : {"PMA_PB", "PMA_DVSD", "PMA_CLK"})
        call.set(QString::fromLatin1(unset), QVariant());
    // Adds PMA_LTS and PMA_DVCD, which complete the seven parameters together with the five set
    // above.
    filters().bind(call);
}

QString ConsolidatedYearBookForm::description() const
{
    QString lines;
    filters().appendTo(lines);
    return lines;
}

// The condition is put in brackets because more terms follow it: without them, "a or b" would let
// rows matching a through for every asset. The plan must also contain qvTS, both as the master and
// as the database to run in.
void ConsolidatedYearBookForm::addChangeRows(ReportPlan& plan, const QString& source, const QString& changeRows)
{
    // In qvTS's database, over the rows it copied already. An asset is its unit's: two units'
    // cards may share an identifier.
    plan.virtualTables.append({QStringLiteral("qvBD"),
                               QStringLiteral("select * from %1 where (%2) and ID_TS = :ID_TS and MA_DV2 = :MA_DV2")
                                   .arg(source, changeRows),
                               {}, {}, QStringLiteral("rBD"), QStringLiteral("qvTS"), QStringLiteral("ID_TS;MA_DV2"),
                               QStringLiteral("qvTS")});
}
