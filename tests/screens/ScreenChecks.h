#pragma once

// What a user sees wrong on a window, found by walking its visible widgets: text cut off or
// wider than its control, boxes lower than a line of their text, siblings on top of each
// other, labels touching their boxes, navigator buttons without their caption, widgets beyond the window, windows larger than a small
// screen allows, windows off the centre of their owner, and grid columns under a database
// name instead of a caption.

#include <QList>
#include <QSet>
#include <QString>

class QWidget;

namespace screens {

struct Offence {
    QString form;    ///< object name (else class name) of the window
    QString widget;  ///< path of object names from the window down to the widget
    QString what;    ///< what is wrong, with the sizes measured
};

struct CheckOptions {
    /// Largest window that fits a 1366×768 screen with the task bar and the main menu.
    int maxWidth = 1024;
    int maxHeight = 740;
    /// Column headers a form's own rules keep under their database names.
    QSet<QString> rawColumnsAllowed;
    /// A label inside a row of boxes stands beside the box after it (the report and search
    /// dialogs; the cards and vouchers keep their designed columns of captions).
    bool labelsBesideBoxes = false;
};

/// Every offence on `window` as it is laid out now (the caller shows it first).
QList<Offence> checkWindow(QWidget* window, const CheckOptions& options = {});

/// True when `caption` reads as a database column name rather than a caption for people:
/// ASCII letters, digits and underscores with an underscore, a digit or no capital, or "ID".
bool looksLikeColumnName(const QString& caption);

/// One line per offence: "form / widget: what".
QString describe(const Offence& offence);

}  // namespace screens
