#pragma once

#include "platform/report/Layout.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportPreparer.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orv::report {

/// One report: a layout loaded from a file, the datasets bound to its names, and the
/// calls a report form makes before it prepares and shows it. Loading again replaces the
/// whole definition, so every run starts from the file as shipped. Objects, styles,
/// variables and pages are found by name without regard to case; a name the layout lacks
/// is skipped (the setters return false).
class Report {
public:
    Report();
    ~Report();

    /// Loads `name` (a bare file name such as "SOTS3.FR3") from `folder`. A name with a
    /// folder part, or a file that does not exist, raises ReportError and leaves nothing
    /// loaded. On a case-sensitive file system a file differing only in case is accepted.
    void load(const QString& folder, const QString& name);
    /// Loads a layout from XML text (tests, resources). `baseFolder` resolves pictures.
    void loadXml(const QByteArray& xml, const QString& displayName, const QString& baseFolder = {});
    bool isLoaded() const { return bool(m_layout); }
    /// The loaded definition; valid while loaded, changed by the calls below.
    Layout& layout();

    ObjectBase* findObject(const QString& name);
    MemoObject* findMemo(const QString& name);
    /// Sets a memo's text as plain words (tags stay tags, brackets print as they are); a
    /// carriage return breaks the line, as it does in a layout file.
    bool setMemoText(const QString& name, const QString& text);
    /// Sets a memo's text with [expressions]; raises ReportError when one does not compile.
    bool setMemoExpression(const QString& name, const QString& text);
    Style* findStyle(const QString& name);
    bool hasVariable(const QString& name) const;
    /// Sets a variable to an expression, e.g. "'Nghìn đồng'" for that text. Raises
    /// ReportError when the expression does not compile.
    bool setVariable(const QString& name, const QString& expression);
    Page* findPage(const QString& name);
    bool setPageVisible(const QString& name, bool visible);

    /// Binds rows to a layout dataset name ("rDS"); null unbinds. Links stay.
    void bindDataset(const QString& name, DataSourcePtr source);
    /// Detail rows of `detail` are those whose `detailFields` equal the current row's
    /// `masterFields` of `master` (both lists joined by ';').
    void linkDetail(const QString& detail, const QString& master, const QString& masterFields,
                    const QString& detailFields);
    /// Detail rows of `detail` come from `query`, called for each master row.
    void setDetailQuery(const QString& detail, DetailQuery query);
    /// Drops a detail link: the dataset's rows print whole under each master row.
    void unlinkDetail(const QString& detail);

    /// The datasets the visible pages of the loaded layout name: those of their data bands and
    /// those their memos' expressions read fields of ("[rDBF2.TEN_CQ2]"), upper-cased, each once.
    QStringList datasetNames() const;
    /// Whether rows are bound to the layout name `name` (without regard to case).
    bool isBound(const QString& name) const { return m_bindings.contains(name.toUpper()); }

    /// Prepares every page. Raises ReportError.
    std::shared_ptr<PreparedReport> prepare();
    /// Starts a step-wise preparation (the preview uses it to show page 1 early).
    std::unique_ptr<ReportPreparer> startPreparation() const;

private:
    std::shared_ptr<Layout> m_layout;
    DatasetBindings m_bindings;
};

}  // namespace orv::report
