#pragma once

// Opens windows as the program does (modally) and, from inside each one's event loop, lays it
// out, checks it, writes it to the screens folder and closes it. A window opened from inside
// another (a List, a report form from its menu) is handled the same way, under the name of the
// window that opened it.

#include "tests/screens/ScreenChecks.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;

namespace screens {

class ModalSweep {
public:
    /// What to do on a window once it has been checked, before it is closed.
    using Then = std::function<void(QWidget*)>;

    ModalSweep();

    /// Runs `open`, which shows one window modally (and may open further ones from it), and
    /// checks every window it shows under `name`. Returns how many windows were checked.
    int sweep(const QString& name, const std::function<void()>& open, const CheckOptions& options = {},
              const Then& then = {});

    /// Checks `window` (already shown) under `name` now.
    void checkShown(const QString& name, QWidget* window, const CheckOptions& options);

    /// Every offence so far, and the screens written.
    const QList<Offence>& offences() const { return m_offences; }
    const QStringList& screens() const { return m_screens; }
    /// The captions of the visible columns, in the order shown, of the grid `grid` (object
    /// name) on the window checked under `name`.
    QStringList columnsOf(const QString& name, const QString& grid) const { return m_columns.value(name + QLatin1Char('|') + grid); }

private:
    void poll();

    QTimer m_timer;
    QString m_name;
    CheckOptions m_options;
    Then m_then;
    QSet<QWidget*> m_handled;
    int m_checked = 0;
    QList<Offence> m_offences;
    QStringList m_screens;
    QHash<QString, QStringList> m_columns;
};

}  // namespace screens
