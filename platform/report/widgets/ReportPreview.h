#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreparer.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QComboBox;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace orv::report {

class PageView;

/// The modal preview of a report: page navigation, zoom (1.2 at start, less where the page's
/// width would not fit the screen), find, print, and PDF / XLSX export. Over prepared pages,
/// or over a started preparation: then it shows page 1 as soon as it is prepared (all pages
/// first for a layout that needs the whole run) and prepares the rest in slices while the
/// user looks; printing, exports, find and the last page wait for the last page.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    /// Over a started preparation; prepares page 1 before returning (errors raise).
    explicit ReportPreview(std::shared_ptr<ReportPreparer> preparer, QWidget* parent = nullptr);
    /// Shows pages prepared already; the caller keeps them too.
    explicit ReportPreview(std::shared_ptr<PreparedReport> prepared, QWidget* parent = nullptr);
    /// Over the pages of a run: goes on with its preparation where pages are left to make.
    explicit ReportPreview(const ReportPages& pages, QWidget* parent = nullptr);

    /// The window's size and the zoom it opens at on a screen of `available` pixels (its
    /// work area) at `dpi`, for a first page `pageWidthMm` wide: at most 1100 × 800 and
    /// never beyond the screen, at 1.2 or less, so that the page's width fits the window.
    struct Opening {
        QSize size;
        double zoom = 1.2;
    };
    static Opening openingFor(const QRect& available, double dpi, double pageWidthMm);
    ~ReportPreview() override;

    /// Asks where to save an export: (caption, file filter) -> path, empty = cancelled.
    using SaveChooser = std::function<QString(const QString& caption, const QString& filter)>;
    void setSaveChooser(SaveChooser chooser) { m_chooser = std::move(chooser); }

    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    int pageCount() const;
    bool isComplete() const;
    /// Goes to a page (0-based, clamped).
    void showPage(int page);
    void setZoom(double zoom);
    /// Finds `text` (without case) after the current hit; true when found and shown.
    bool findNext(const QString& text);
    /// Prepares the remaining pages now.
    void finishPreparation();
    std::shared_ptr<PreparedReport> report() const { return m_report; }
    /// The page view, for looking at it.
    QWidget* pageView() const;

public slots:
    void print();
    void exportPdfFile();
    void exportXlsxFile();

private:
    void build();
    void fitToScreen();
    void prepareMore();
    void updateControls();
    void showError(const QString& text);

    std::shared_ptr<ReportPreparer> m_preparer;
    std::shared_ptr<PreparedReport> m_report;
    SaveChooser m_chooser;
    int m_page = 0;
    double m_zoom = 1.2;
    int m_findPage = 0, m_findItem = -1;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_countLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_prepareTimer = nullptr;
};

}  // namespace orv::report
