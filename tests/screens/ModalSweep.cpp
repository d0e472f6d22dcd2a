#include "tests/screens/ModalSweep.h"

#include "tests/support/Screens.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace screens {

namespace {

/// The wait runner's window stands in front of a form only while it works.
bool isWaitWindow(const QWidget* w)
{
    return QByteArray(w->metaObject()->className()).startsWith("TFrmZkWait");
}

QString fileName(QString name)
{
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return QStringLiteral("sweep-") + name;
}

}  // namespace

ModalSweep::ModalSweep()
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
}

int ModalSweep::sweep(const QString& name, const std::function<void()>& open, const CheckOptions& options,
                      const Then& then)
{
    m_name = name;
    m_options = options;
    m_then = then;
    m_checked = 0;
    m_timer.start();
    // A window the sweep cannot handle must not hang the run: it is closed and named.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
        QWidget* w = QApplication::activeModalWidget();
        m_offences.append({m_name, w ? QString::fromLatin1(w->metaObject()->className()) : QString(),
                           QStringLiteral("still open after 20 s")});
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    });
    watchdog.start(20000);
    open();
    watchdog.stop();
    m_timer.stop();
    QApplication::processEvents();
    return m_checked;
}

void ModalSweep::poll()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w || m_handled.contains(w) || isWaitWindow(w) || !w->isVisible())
        return;
    m_handled.insert(w);
    // A later window may be allocated where a closed one was.
    QObject::connect(w, &QObject::destroyed, [this, w] { m_handled.remove(w); });
    const bool first = m_checked == 0;
    // Handled from a fresh event, so that this timer keeps firing in the window's own loop
    // and sees the windows it opens.
    QPointer<QWidget> window(w);
    QTimer::singleShot(0, [this, window, first] {
        if (!window)
            return;
        QApplication::setActiveWindow(window);
        QTest::qWait(20);  // layouts, queued resizes and the form's posted start-up messages
        const QString name = first ? m_name : m_name + QLatin1Char('/') + QString::fromLatin1(window->metaObject()->className());
        checkShown(name, window, m_options);
        ++m_checked;
        if (first && m_then && window)
            m_then(window);
        if (window && window->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                dialog->reject();
            else
                window->close();
        }
    });
}

void ModalSweep::checkShown(const QString& name, QWidget* window, const CheckOptions& options)
{
    for (Offence o : checkWindow(window, options)) {
        o.form = name + QStringLiteral(" (") + o.form + QLatin1Char(')');
        m_offences.append(o);
    }
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        QStringList captions;
        const QHeaderView* header = grid->horizontalHeader();
        for (int visual = 0; grid->model() && visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                captions << grid->model()->headerData(logical, Qt::Horizontal).toString();
        }
        // Found by its own name or by the name of the grid control it is part of.
        for (QWidget* w = grid; w && w != window; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !m_columns.contains(name + QLatin1Char('|') + w->objectName()))
                m_columns.insert(name + QLatin1Char('|') + w->objectName(), captions);
    }
    const QString path = testsupport::saveScreen(window, fileName(name));
    if (!path.isEmpty())
        m_screens.append(path);
}

}  // namespace screens
