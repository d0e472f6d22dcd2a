/*
 * Shows a prepared report one page at a time in a modal dialog, while a timer on the same thread
 * prepares the remaining pages in short slices. The page, zoom and search hit are kept by the
 * dialog, and showPage hands them to the page widget and brings the controls in line. Going to the
 * last page, searching, printing and exporting need the whole report, so they run the preparation
 * to its end first. The report object is taken once at construction and then read as it fills up.
 */
#include "platform/report/widgets/ReportPreview.h"

#include "platform/report/Exporters.h"
#include "platform/report/widgets/ReportPrint.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace orv::report {

namespace {
/// The zoom levels the box lists, in percent.
constexpr int ZoomLevels[] = {50, 75, 100, 120, 150, 200, 300};
// Also the index of the extra item that updateControls adds for a zoom level outside the list.
constexpr int ListedZooms = int(std::size(ZoomLevels));
}  // namespace

/// Paints one prepared page at the preview's zoom. It holds the report and the page's
/// number, not the page: the page list grows (and moves) while the rest is prepared.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("pageView")); }
    // Points the view at a page and sizes it to fit; without such a page it shrinks to 10 by 10
    // pixels. The report is not owned and must outlive its use here. This overload hides
    // QWidget::show() for callers holding a PageView.
    void show(const PreparedReport* report, int page, double zoom, int marked)
    {
        m_report = report;
        m_index = page;
        m_zoom = zoom;
        m_marked = marked;
        const PreparedPage* p = current();
        const double ppm = pixelsPerMm();
        // The added pixel makes up for the fraction that int() cuts off: 210 mm at 96 dpi and zoom
        // 1.2 is 952.4 pixels, so the view is 953 wide.
        setFixedSize(p ? QSize(int(p->width * ppm) + 1, int(p->height * ppm) + 1) : QSize(10, 10));
        update();
    }
    // At 96 dpi and zoom 1.2 this is about 4.54. Painting and scrolling to a search hit both use
    // it, so their positions agree.
    double pixelsPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (const PreparedPage* page = current())
            PageRenderer::paint(p, *page, pixelsPerMm(), m_marked);
        p.setPen(Qt::gray);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
        // shrunk to stay inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    // Looked up anew at each use, since the pointer is good only until the page list next grows.
    // Null when the number is out of range.
    const PreparedPage* current() const
    {
        return m_report && m_index >= 0 && m_index < int(m_report->pages.size()) ? &m_report->pages[size_t(m_index)] : nullptr;
    }

    const PreparedReport* m_report = nullptr;
    int m_index = -1;
    double m_zoom = 1;
    int m_marked = -1;
};

// Needs a preparer that is not null. An error from these first steps leaves the constructor, as
// there is no window yet to show it in.
ReportPreview::ReportPreview(std::shared_ptr<ReportPreparer> preparer, QWidget* parent)
    : QDialog(parent), m_preparer(std::move(preparer))
{
    if (m_preparer->needsWholeRun())
        m_preparer->runToEnd();
    else
        m_preparer->runUntilPages(1);
    m_report = m_preparer->result();
    build();
}

// Takes over a preparation under way without making a page itself. The preparer is shared, so
// steps done here also advance the caller's pages. It is null when the pages are whole, and the
// dialog then counts as complete.
ReportPreview::ReportPreview(const ReportPages& pages, QWidget* parent)
    : QDialog(parent), m_preparer(pages.preparation()), m_report(pages.madeSoFar())
{
    build();
}

ReportPreview::ReportPreview(std::shared_ptr<PreparedReport> prepared, QWidget* parent)
    : QDialog(parent), m_report(std::move(prepared))
{
    build();
}

// Common end of the constructors: m_report and m_preparer must be set before it, as the opening
// size and the first page are read from them.
void ReportPreview::build()
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Xem trước báo cáo"));
    setModal(true);
    // The exports ask for their path through this function; an empty answer means the user
    // cancelled.
    m_chooser = [this](const QString& caption, const QString& filter) {
        return QFileDialog::getSaveFileName(this, caption, QString(), filter);
    };

    auto* bar = new QToolBar(this);
    // Returns the action so that a tooltip can be chained on. The slot may be a lambda or a member
    // function.
    auto add = [&](const char* name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actFirst", QStringLiteral("|<"), [this] { showPage(0); })->setToolTip(QStringLiteral("Trang đầu"));
    add("actPrior", QStringLiteral("<"), [this] { showPage(m_page - 1); })->setToolTip(QStringLiteral("Trang trước"));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setMinimum(1);
    bar->addWidget(m_pageBox);
    m_countLabel = new QLabel(bar);
    bar->addWidget(m_countLabel);
    add("actNext", QStringLiteral(">"), [this] { showPage(m_page + 1); })->setToolTip(QStringLiteral("Trang sau"));
    // pageCount() covers only finished pages, so the last page is known once the run is over.
    add("actLast", QStringLiteral(">|"), [this] { finishPreparation(); showPage(pageCount() - 1); })
        ->setToolTip(QStringLiteral("Trang cuối"));
    bar->addSeparator();
    add("actZoomOut", QStringLiteral("−"), [this] { setZoom(m_zoom / 1.2); })->setToolTip(QStringLiteral("Thu nhỏ"));
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // Each item carries its level as a factor, 120% as 1.2, which is the unit of m_zoom.
    for (int z : ZoomLevels)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    bar->addWidget(m_zoomBox);
    add("actZoomIn", QStringLiteral("+"), [this] { setZoom(m_zoom * 1.2); })->setToolTip(QStringLiteral("Phóng to"));
    bar->addSeparator();
    m_findEdit = new QLineEdit(bar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Tìm"));
    m_findEdit->setMaximumWidth(160);
    bar->addWidget(m_findEdit);
    add("actFind", QStringLiteral("Tìm"), [this] { findNext(m_findEdit->text()); });
    bar->addSeparator();
    add("actPrint", QStringLiteral("In"), &ReportPreview::print);
    add("actPdf", QStringLiteral("Xuất PDF"), &ReportPreview::exportPdfFile);
    add("actXlsx", QStringLiteral("Xuất Excel"), &ReportPreview::exportXlsxFile);
    add("actClose", QStringLiteral("Đóng"), &QDialog::reject);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);

    connect(m_pageBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) { if (v - 1 != m_page) showPage(v - 1); });
    // activated comes from the user's choice alone, so setting the index in updateControls does
    // not come back here.
    connect(m_zoomBox, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findNext(m_findEdit->text()); });

    // Sets m_zoom, so it has to come before the first showPage, which sizes the view by it.
    fitToScreen();
    showPage(0);
    // The rest in slices from a timer, which takes its turn with painting and input rather
    // than before them: the first page shows first, and the window stays live.
    m_prepareTimer = new QTimer(this);
    m_prepareTimer->setInterval(0);
    connect(m_prepareTimer, &QTimer::timeout, this, &ReportPreview::prepareMore);
    if (!isComplete())
        m_prepareTimer->start();
}

ReportPreview::~ReportPreview() = default;

// Works out the window size and zoom to open with, touching no widget. A page 420 mm wide at 96
// dpi is 1587.4 pixels, so 1929 are wanted; a work area 1920 wide allows 1904, and the zoom
// becomes 1880 / 1587.4, about 1.18. A page 210 mm wide gets the 1100 pixels and stops at 1.2.
ReportPreview::Opening ReportPreview::openingFor(const QRect& available, double dpi, double pageWidthMm)
{
    // Room for the window's frame and title bar, which the work area does not leave out.
    constexpr int FrameWidth = 16, FrameHeight = 40;
    // The page's width inside the scroll area: its frame and the vertical scroll bar beside.
    constexpr int ScrollRoom = 24;
    const double pagePixels = pageWidthMm * dpi / 25.4;
    // 1100 wide, or wider for a wide page at 1.2 where the screen has room for it.
    const int wanted = std::max(1100, int(std::ceil(pagePixels * 1.2)) + ScrollRoom);
    Opening o;
    o.size = QSize(std::min(wanted, available.width() - FrameWidth), std::min(800, available.height() - FrameHeight));
    o.zoom = std::clamp((o.size.width() - ScrollRoom) / pagePixels, 0.25, 1.2);
    return o;
}

// Uses the parent's screen, so the preview opens where the user is working. Without a screen it
// takes a fixed size and leaves the zoom alone.
void ReportPreview::fitToScreen()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(1100, 800);
        return;
    }
    // The first page stands for the whole report; before there is one, a width of 210 mm is
    // assumed.
    const double width = pageCount() > 0 ? m_report->pages.front().width : 210;
    const Opening o = openingFor(screen->availableGeometry(), logicalDpiX(), width);
    resize(o.size);
    m_zoom = o.zoom;
    // Centred on the work area, so no edge lies beyond it.
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - o.size.width()) / 2, area.top() + (area.height() - o.size.height()) / 2);
}

QWidget* ReportPreview::pageView() const { return m_view; }

// While there is a preparer its finished pages count, so the number can grow between two calls.
int ReportPreview::pageCount() const { return m_preparer ? m_preparer->finishedPages() : m_report->pageCount(); }

bool ReportPreview::isComplete() const { return !m_preparer || m_preparer->isComplete(); }

// One timer tick. A failure here closes the dialog, unlike one while printing or exporting, which
// leaves it open.
void ReportPreview::prepareMore()
{
    // finishPreparation may have completed the run since the last tick without stopping the timer.
    if (isComplete()) {
        m_prepareTimer->stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    try {
        // The clock is read between steps, so a slice can overrun 40 ms by the length of one step.
        while (slice.elapsed() < 40 && m_preparer->step()) {}
    } catch (const ReportError& e) {
        // Stopped before the message box, whose own event loop would otherwise let the timer call
        // in here again.
        m_prepareTimer->stop();
        showError(e.message());
        reject();
        return;
    } catch (const std::exception& e) {
        m_prepareTimer->stop();
        showError(QString::fromUtf8(e.what()));
        reject();
        return;
    }
    // The page shown stays as it is; the count says how far the preparation is.
    if (isComplete())
        m_prepareTimer->stop();
    updateControls();
}

void ReportPreview::finishPreparation()
{
    if (!isComplete()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Puts the cursor back when the block ends, also when runToEnd throws.
        struct Restore {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        m_preparer->runToEnd();
    }
    // The page list may have moved: the view is pointed at its page again.
    showPage(m_page);
}

// Brings the page box, the count and the zoom box in line with the dialog's state. It leaves the
// view alone, so prepareMore can call it after each slice without disturbing the reader.
void ReportPreview::updateControls()
{
    // At least 1, so the page box keeps a valid range while there is no page.
    const int count = std::max(1, pageCount());
    // Signals are held back so that adjusting the box is not taken for the user turning the page.
    m_pageBox->blockSignals(true);
    m_pageBox->setMaximum(count);
    m_pageBox->setValue(m_page + 1);
    m_pageBox->blockSignals(false);
    m_countLabel->setText(QStringLiteral(" / %1%2").arg(count).arg(isComplete() ? QString() : QStringLiteral("…")));
    // A level between the listed ones ("−" and "+" step by a fifth) is shown by an item of
    // its own after them, so the box always says the level.
    int zi = -1;
    // Compared with a tolerance, as repeated steps of 1.2 leave rounding errors. From 100%, one
    // step up reaches the listed 120%; the next gives 1.44 and needs the extra item "144%".
    for (int i = 0; i < ListedZooms && zi < 0; ++i)
        if (qAbs(m_zoomBox->itemData(i).toDouble() - m_zoom) < 1e-9)
            zi = i;
    m_zoomBox->blockSignals(true);
    if (zi >= 0) {
        if (m_zoomBox->count() > ListedZooms)
            m_zoomBox->removeItem(ListedZooms);
    } else {
        const QString level = QStringLiteral("%1%").arg(qRound(m_zoom * 100));
        // The box holds either the listed items or one more; an extra item already there is
        // relabelled rather than joined by another.
        if (m_zoomBox->count() == ListedZooms)
            m_zoomBox->addItem(level, m_zoom);
        m_zoomBox->setItemText(ListedZooms, level);
        m_zoomBox->setItemData(ListedZooms, m_zoom);
        zi = ListedZooms;
    }
    m_zoomBox->setCurrentIndex(zi);
    m_zoomBox->blockSignals(false);
}

// Out-of-range numbers are clamped, so the buttons for the previous and next page simply stay put
// at either end.
void ReportPreview::showPage(int page)
{
    const int previous = m_page;
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    // Only a change of page goes back to the top; zooming or finishing the preparation keeps the
    // reader's place.
    if (m_page != previous)
        m_scroll->verticalScrollBar()->setValue(0);
    // With no finished page, -1 gives the empty view. The mark is passed only while the page of
    // the last hit is the one shown.
    m_view->show(m_report.get(), pageCount() > 0 ? m_page : -1, m_zoom, m_findPage == m_page ? m_findItem : -1);
    updateControls();
}

void ReportPreview::setZoom(double zoom)
{
    // The steps can go past the 300% that the box lists, up to 500%.
    m_zoom = std::clamp(zoom, 0.25, 5.0);
    showPage(m_page);
}

bool ReportPreview::findNext(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Done before the loop takes references into the page list, which would not survive its
    // growing.
    finishPreparation();
    const int pages = pageCount();
    // Continues just after the last hit, or from the top of the shown page if there is none.
    int page = m_findItem >= 0 ? m_findPage : m_page;
    int item = m_findItem >= 0 ? m_findItem + 1 : 0;
    // One visit more than there are pages: the starting page comes round again so that its items
    // before the starting point are searched too. With three pages and a start in the middle of
    // page 1, the order is 1, 2, 0, 1.
    for (int visited = 0; visited <= pages; ++visited) {
        const auto& items = m_report->pages[size_t(page)].items;
        for (; item < int(items.size()); ++item) {
            const PreparedItem& it = items[size_t(item)];
            if (it.kind == PreparedItem::Kind::Text && it.text.contains(text, Qt::CaseInsensitive)) {
                m_findPage = page;
                m_findItem = item;
                // Must come before the scrolling below, since it may resize the view and send the
                // scroll bar back to the top.
                showPage(page);
                m_status->clear();
                const double ppm = m_view->pixelsPerMm();
                m_scroll->ensureVisible(int(it.rect.center().x() * ppm), int(it.rect.center().y() * ppm));
                return true;
            }
        }
        page = (page + 1) % pages;
        item = 0;
    }
    // Forgetting the hit clears its mark in the showPage that follows, and the next search starts
    // from the shown page.
    m_findItem = -1;
    showPage(m_page);
    m_status->setText(QStringLiteral("Không tìm thấy \"%1\"").arg(text));
    return false;
}

void ReportPreview::showError(const QString& text)
{
    QMessageBox::critical(this, QStringLiteral("Lỗi"), text);
}

void ReportPreview::print()
{
    try {
        finishPreparation();
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        // Cancelling is no error and leaves the preview as it was.
        if (dialog.exec() != QDialog::Accepted)
            return;
        printReport(*m_report, printer);
    } catch (const ReportError& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void ReportPreview::exportPdfFile()
{
    try {
        // Inside the try, so that an error from the remaining steps is shown in the same way as
        // one from writing the file.
        finishPreparation();
        const QString path = m_chooser(QStringLiteral("Xuất ra PDF"), QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
        exportPdf(*m_report, path);
        m_status->setText(QStringLiteral("Đã xuất %1").arg(path));
    } catch (const ReportError& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void ReportPreview::exportXlsxFile()
{
    try {
        finishPreparation();
        const QString path = m_chooser(QStringLiteral("Xuất ra Excel"), QStringLiteral("Excel (*.xlsx)"));
        if (path.isEmpty())
            return;
        exportXlsx(*m_report, path);
        // Reached only when exportXlsx did not throw, so the status names a file whose closing
        // write succeeded.
        m_status->setText(QStringLiteral("Đã xuất %1").arg(path));
    } catch (const ReportError& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

}  // namespace orv::report
