#pragma once

// What the sweeps over the report menu share: a logged-on run of unit U over the report
// fixture with every report form registered, the menu's rows, and one row's form opened and
// run as the menu opens and runs it.

#include "tests/support/CoreSession.h"
#include "tests/support/ReportFixture.h"
#include "tests/support/WhenModal.h"

#include "core/StartupFiles.h"
#include "framework/client/ClientQuery.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/lookup/DatasetPickBox.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/BaseRP.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportFormRegistry.h"
#include "reports/ReportsOpeners.h"
#include "summary/GETDVCD.h"
#include "summary/SummaryOpeners.h"
#include "tools/ToolsOpeners.h"

#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

#include <memory>

namespace testsupport {

/// User KU of unit U logged on over the report fixture and `seed`, working year 2025, the
/// program's files written and the report forms of reports/, tools/ and summary/ registered.
inline std::unique_ptr<CoreSession> reportSweepSession(const QString& name, const char* seed)
{
    auto s = std::make_unique<CoreSession>(name, QString::fromUtf8(ReportFixture) + QString::fromUtf8(seed));
    s->logOn(QStringLiteral("U"), QStringLiteral("KU"), QStringLiteral("pw"));
    s->dm->M_Nam = 2025;
    StartupFiles::WriteAll(s->dm->appPath);
    registerReportForms(ReportFormRegistry::instance());
    registerToolReportForms(ReportFormRegistry::instance());
    registerSummaryReportForms(ReportFormRegistry::instance());
    return s;
}

/// The rows of the report menu (BAOCAO's rows in use), in the menu's order.
inline QList<ReportMenuRow> reportMenuRows(CoreSession& s)
{
    ClientQuery menu;
    s.dm->Attach(menu);
    menu.setSql(QStringLiteral("SELECT rid, rname, rtitle, reporttmp FROM baocao WHERE used = 1 ORDER BY pid, rid"));
    menu.open();
    QList<ReportMenuRow> rows;
    for (menu.first(); !menu.eof(); menu.next())
        rows.append({menu.fieldByName(QStringLiteral("rid")).asInteger(), menu.fieldByName(QStringLiteral("rname")).asString(),
                     menu.fieldByName(QStringLiteral("rtitle")).asString(),
                     menu.fieldByName(QStringLiteral("reporttmp")).asString()});
    return rows;
}

/// The form of `row` opened as the menu opens it, ready to run: the shown messages cleared,
/// a subordinate unit the row asks for first answered with none (so the whole subtree), the
/// title `title`, each list to pick from on its first entry and, where the row wants a managing
/// unit, the fixture's PB01. Null when the row opens no form.
inline std::unique_ptr<TBASERPForm> openReportRow(CoreSession& s, const ReportMenuRow& row, const QString& title)
{
    s.presenter.clear();
    WhenModal<TGetDvCdForm> chooser([](TGetDvCdForm* d) { d->btChapNhan()->click(); });
    std::unique_ptr<TBASERPForm> form = ReportDispatch::openForm(row);
    if (!form)
        return form;
    form->txtTitle()->setText(title);
    for (DatasetPickBox* list : form->findChildren<DatasetPickBox*>())
        if (list->count() > 0)
            list->setCurrentIndex(0);
    if (form->variant().checkPb)
        if (auto* pb = form->findChild<QLineEdit*>(QStringLiteral("txtMa_Pb")))
            pb->setText(QStringLiteral("PB01"));
    return form;
}

/// Runs `form` as its OK button does, its preview closed as it shows; the plain box in which
/// the asset book tells the request's time before its preview is dropped from the shown
/// messages. The previews seen.
inline int runReportRow(CoreSession& s, TBASERPForm& form)
{
    WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
    form.cmdChap_Nhan()->click();
    s.presenter.messages.removeIf([](const MessageRequest& m) {
        return m.style == MessageStyle::PlainBox && m.text.endsWith(QLatin1String(" miliseconds"));
    });
    return preview.seen();
}

/// The workbooks the forms write while it lives, listed instead of opened, and removed with it.
class CaughtWorkbooks {
public:
    CaughtWorkbooks() : m_previous(setExportedFileOpener([this](const QString& path) { paths << path; })) {}
    ~CaughtWorkbooks()
    {
        setExportedFileOpener(m_previous);
        for (const QString& path : std::as_const(paths))
            QFile::remove(path);
    }
    CaughtWorkbooks(const CaughtWorkbooks&) = delete;
    CaughtWorkbooks& operator=(const CaughtWorkbooks&) = delete;

    QStringList paths;

private:
    ExportedFileOpener m_previous;
};

}  // namespace testsupport
