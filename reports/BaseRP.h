#pragma once

#include "framework/forms/BASE00.h"
#include "platform/report/Report.h"
#include "reports/FilterFrame.h"
#include "reports/run/ReportContext.h"
#include "reports/run/ReportPlan.h"
#include "reports/run/ReportRun.h"
#include "reports/run/ReportVariant.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <initializer_list>

class ClientQuery;
class QLineEdit;
class QPushButton;
namespace orv::data { class Dataset; }
namespace Ui { class TBASERPForm; }

/// The base of every report form, which only runs the report. A form is its .ui (hosted with
/// hostUi), its input checks (checks(), calling refuse()) and its plan() (the statements and
/// texts of one run, read from its boxes, its box groups and session()). The base runs
/// "&Chấp nhận" as one sequence: the checks, the layout (loaded and prepared by the run), the
/// plan, the run (ReportRun over the session), deliver() (the preview of the prepared pages),
/// which the form keeps (lastRun()). It also holds the keys and the closing of the form's
/// datasets. Boxes some forms share (the period, the amounts, the as-of date) are groups the
/// forms that show them own, not members of this base.
class TBASERPForm : public TModalForm {
    Q_OBJECT
public:
    explicit TBASERPForm(QWidget* owner = nullptr);
    ~TBASERPForm() override;

    orv::report::Report rp;

    QPushButton* cmdChap_Nhan() const;
    QPushButton* cmQuayRa() const;
    /// The title box every report form carries (`txtTitle`); null while a form has none.
    QLineEdit* txtTitle() const;

    /// Takes the menu row's variant: caption, title box, the controls the row disables or
    /// enables, the group box off for class 0, the catalogs reopened with the class. Errors
    /// (a catalog that fails to open) reach the caller.
    void setUp(const ReportVariant& variant);
    const ReportVariant& variant() const { return m_variant; }
    /// The layout file of the runs (tests point it elsewhere).
    void setLayout(const QString& fileName) { m_variant.layout = fileName; }

    /// A catalog the menu reopens with the report's class, by its name on the form
    /// ("qdDMLTS", "fma.qdDMLTS"); null when the form has none of that name.
    ClientQuery* catalog(const QString& name) const;

    /// The session the runs read: the logged-on unit, the working year, the chosen
    /// subordinate unit (empty for none) and the unit's names. A plan reads them here, never
    /// from the data module.
    const ReportContext& session() const;

    /// One run of "&Chấp nhận": checks(), the layout, plan(), the run, deliver(). Errors
    /// reach the caller (the button shows them); a refused check ends it silently.
    void cmdChap_NhanClick();
    /// What the last run fetched and prepared; empty before a run and after closing.
    const ReportResult& lastRun() const { return m_last; }

protected:
    template <class UiForm> void hostUi(UiForm* form)
    {
        QWidget* panel = addClientPanel();
        form->setupUi(panel);
        adoptPanel(panel);
    }
    /// Names a catalog for the menu (see catalog()).
    void addCatalog(const QString& name, ClientQuery* query);
    /// Adds a dataset the form closes when it closes, in the order added.
    void addDataset(orv::data::Dataset* dataset);
    /// The form's own asset-group catalog `qdDMLTS` (rows of the report's class, by code),
    /// named for the menu, which opens it with the class, and closed with the form.
    void addGroupCatalog(ClientQuery& qdDMLTS);

    // --- what a report form describes -----------------------------------------------------
    /// The input checks, in the form's order; a failed one calls refuse().
    virtual void checks() {}
    /// The statements and texts of one run, from the inputs as they are now.
    virtual ReportPlan plan() = 0;
    /// Shows what the run gave: by default the preview of its pages.
    virtual void deliver(const ReportResult& result);
    /// False for a form that fills a workbook and prints nothing: its runs load no layout.
    virtual bool loadsLayout() const { return true; }

    // --- the steps a form's checks and plan use --------------------------------------------
    /// A failed input check: "Chú ý" with "&Quay ra" only, the cursor into `focus` when it can
    /// take it, then the run ends silently (throws SilentAbort).
    [[noreturn]] void refuse(const QString& text, QWidget* focus);
    /// A code box's text as a filter parameter: trimmed, NULL when blank.
    static QVariant codeParam(const QString& text);
    /// PPHAN_LOAI: the class when 1, 2 or 3; NULL for all classes.
    QVariant classParam() const;
    /// Shows the prepared pages in the preview, modally.
    void preview(const ReportResult& result);

    // --- the create steps the forms share -------------------------------------------------
    /// The system variables read afresh, then `catalogs` reopened for the working unit (a
    /// catalog without PMA_DV2 reopened as it is).
    void openUnitCatalogs(std::initializer_list<ClientQuery*> catalogs);
    /// For a form that closes the run's tables with its preview: the pages the preview did
    /// not make are never made over them (lastRun() keeps those it made).
    void stopPages() { m_last.pages.stop(); }

    bool FormKeyDown(QKeyEvent* key) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    QWidget* addClientPanel();
    void adoptPanel(QWidget* panel);
    void FormCloseQuery();
    ReportContext& context() const;

    Ui::TBASERPForm* ui;
    ReportVariant m_variant;
    ReportResult m_last;
    /// Made when first read, after setUp() where there is one (it holds the variant's
    /// subordinate unit).
    mutable std::unique_ptr<ReportContext> m_context;
    QVector<orv::data::Dataset*> m_datasets;
    QVector<QPair<QString, ClientQuery*>> m_catalogs;
};
