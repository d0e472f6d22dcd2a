/*
 * Runs a report from button click to preview for the forms derived from it. A form registers its
 * catalogs and datasets while it is constructed, setUp() then applies a menu variant to them, and
 * a click goes through checks, layout, plan, run and delivery in that order. The session context
 * is made on first use and shared by the plan and the run. The last result stays in m_last until
 * the next run or the closing of the form, which also closes the registered datasets.
 */
#include "reports/BaseRP.h"

#include "reports/EveryGroupList.h"
#include "ui_BaseRP.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/forms/ClientPanel.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/utility/Zkutility.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/DataModuleReportContext.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TBASERPForm::TBASERPForm(QWidget* owner) : TModalForm(owner), ui(new Ui::TBASERPForm)
{
    ui->setupUi(this);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);
    // The guard catches what a check, the plan or the run throws, because an exception must not
    // leave a Qt slot.
    connect(ui->cmdChap_Nhan, &QPushButton::clicked, this, [this] { runGuarded([this] { cmdChap_NhanClick(); }); });
    connect(ui->cmQuayRa, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TBASERPForm::~TBASERPForm() { delete ui; }

QPushButton* TBASERPForm::cmdChap_Nhan() const { return ui->cmdChap_Nhan; }
QPushButton* TBASERPForm::cmQuayRa() const { return ui->cmQuayRa; }
// Looked up by name because the box belongs to the derived form's panel, which this class knows
// only as child widgets.
QLineEdit* TBASERPForm::txtTitle() const { return findChild<QLineEdit*>(QStringLiteral("txtTitle")); }

QWidget* TBASERPForm::addClientPanel()
{
    return addPanelTo(ui->pnlClient);
}

// Must follow setupUi(), which gives the panel its title and size. A panel 400 high with a maximum
// of 50 for AdvSmoothPanel1 makes the form 450 high.
void TBASERPForm::adoptPanel(QWidget* panel)
{
    setWindowTitle(panel->windowTitle());
    resize(panel->width(), panel->height() + ui->AdvSmoothPanel1->maximumHeight());
}

void TBASERPForm::addCatalog(const QString& name, ClientQuery* query) { m_catalogs.append({name, query}); }

// The first entry wins when two names differ only in case.
ClientQuery* TBASERPForm::catalog(const QString& name) const
{
    for (const auto& [n, q] : m_catalogs)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return q;
    return nullptr;
}

void TBASERPForm::addDataset(orv::data::Dataset* dataset) { m_datasets.append(dataset); }

// Prepares the query without opening it, as its class parameter gets a value only in setUp(). The
// lists keep plain pointers to the derived form's member, which is destroyed before this base, so
// the base destructor must not touch them.
void TBASERPForm::addGroupCatalog(ClientQuery& qdDMLTS)
{
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("PHAN_LOAI;MA_HIEU");
    TSDMDF->Attach(qdDMLTS);
    captionGroupList(qdDMLTS);
    addCatalog(QStringLiteral("qdDMLTS"), &qdDMLTS);
    addDataset(&qdDMLTS);
}

namespace {

/// A control by its path of object names ("fma.txtMa_LTS"): each part a descendant of the
/// one before.
QWidget* controlAt(QWidget* form, const QString& path)
{
    QWidget* at = form;
    // A part that is not found turns the result to null and the remaining parts keep it so; the
    // caller then skips that name.
    for (const QString& part : path.split(QLatin1Char('.')))
        at = at ? at->findChild<QWidget*>(part) : nullptr;
    return at;
}

}  // namespace

void TBASERPForm::setUp(const ReportVariant& variant)
{
    m_variant = variant;
    // The form's constructor may already have made a context through session(), with the
    // subordinate unit of an empty variant. Dropping it makes the next read build one from the new
    // variant; a reference taken from session() earlier is no longer valid.
    m_context.reset();
    setWindowTitle(variant.caption);
    if (QLineEdit* title = txtTitle())
        title->setText(variant.title);
    for (const QString& name : variant.disabled)
        if (QWidget* w = controlAt(this, name))
            w->setEnabled(false);
    // Applied after the disabled list, so a control named in both ends up enabled. Controls in
    // neither list keep the state they had.
    for (const QString& name : variant.enabled)
        if (QWidget* w = controlAt(this, name))
            w->setEnabled(true);
    for (const ReportVariant::Catalog& c : variant.catalogs) {
        ClientQuery* q = catalog(c.name);
        if (!q)
            continue;
        // Closed first so that open() fetches again with the new class instead of keeping the
        // earlier rows.
        q->close();
        q->params().param(QStringLiteral("PPHAN_LOAI")).setValue(int(variant.assetClass));
        if (c.loaiTs != 0)
            q->params().param(QStringLiteral("PLOAI_TS")).setValue(c.loaiTs);
        q->open();
    }
}

ReportContext& TBASERPForm::context() const
{
    if (!m_context)
        m_context = std::make_unique<DataModuleReportContext>(*TSDMDF, m_variant.subordinateUnit);
    return *m_context;
}

const ReportContext& TBASERPForm::session() const { return context(); }

void TBASERPForm::cmdChap_NhanClick()
{
    // A refused check throws here, before the layout is loaded or the last result is dropped.
    checks();
    if (loadsLayout()) {
        // A bare name under the program's "REPORTS" folder; a path or a missing file raises
        // the engine's error.
        rp.load(TSDMDF->appPath + QStringLiteral("REPORTS"), m_variant.layout);
        ReportRun(context(), rp).prepareLayout();
    }
    ReportPlan p = plan();
    // A title set by the plan is kept; otherwise the box's current text, which the user may have
    // edited, goes in upper case, or the variant's title if the form has no box.
    if (!p.title)
        p.title = WideUpper(txtTitle() ? txtTitle()->text() : m_variant.title);
    // The tables of an earlier run go before the new request, as a form's result tables do.
    m_last = {};
    m_last = ReportRun(context(), rp).run(p);
    deliver(m_last);
}

void TBASERPForm::deliver(const ReportResult& result) { preview(result); }

void TBASERPForm::preview(const ReportResult& result)
{
    // A run without pages, such as one that loads no layout, opens no window.
    if (!result.pages)
        return;
    orv::report::ReportPreview window(result.pages, this);  // page 1 first, the rest while shown
    window.exec();
}

void TBASERPForm::refuse(const QString& text, QWidget* focus)
{
    FormSteps::refuse(text, focus);
}

// " A01 " becomes "A01", while a text of blanks becomes an invalid QVariant, which is bound as
// NULL.
QVariant TBASERPForm::codeParam(const QString& text)
{
    const QString code = text.trimmed();
    return code.isEmpty() ? QVariant() : QVariant(code);
}

QVariant TBASERPForm::classParam() const
{
    const int c = m_variant.assetClass;
    // Class 2 gives 2; class 0 or 4 gives NULL.
    return c >= 1 && c <= 3 ? QVariant(c) : QVariant();
}

void TBASERPForm::openUnitCatalogs(std::initializer_list<ClientQuery*> catalogs)
{
    TSDMDF->qdSysvar.close();
    TSDMDF->OpenSYSVAR();
    for (ClientQuery* q : catalogs) {
        q->close();
        // A shared catalog (the forces) takes no unit.
        if (orv::data::Param* unit = q->params().find(QStringLiteral("PMA_DV2")))
            unit->setValue(TSDMDF->M_MA_DV2);
        q->open();
    }
}

bool TBASERPForm::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        // Also from inside a grid: the grid never sees the key.
        done(QDialog::Rejected);
        return true;
    }
    return moveFocusByKey(key);
}

// Reached from both closeEvent() and done(), possibly twice for one closing; the second pass finds
// the result empty and the datasets inactive. The result goes first, so its pages are released
// before the form's datasets close.
void TBASERPForm::FormCloseQuery()
{
    m_last = {};
    for (orv::data::Dataset* ds : m_datasets)
        if (ds->isActive())
            ds->close();
}

void TBASERPForm::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    TModalForm::closeEvent(event);
}

void TBASERPForm::done(int result)
{
    FormCloseQuery();
    TModalForm::done(result);
}
