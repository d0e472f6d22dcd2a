#pragma once

#include "framework/forms/LivePointer.h"

#include <QObject>
#include <QString>

#include <functional>

#include <QLineEdit>
class TZkLookup;

/// A code box checked against its catalog when the cursor leaves it and on F5 (which forces
/// the lookup), by the rules of ValidateByLookup: the lookup opens on F5, on an unknown code
/// and, for a required code, on a blank one; cancelling it puts the cursor back in the box.
/// A code that stands or was chosen is handed to `accepted` with its catalog name; a blank
/// optional code to `cleared`.
class ToolCodeField : public QObject {
    Q_OBJECT
public:
    struct Spec {
        QString caption;
        bool required = false;
        /// Runs first on every check; false skips the check (nothing to edit).
        std::function<bool()> prepare;
        std::function<void(const QString& code, const QString& name)> accepted;
        std::function<void()> cleared;
    };

    ToolCodeField(QLineEdit* box, TZkLookup* lookup, Spec spec, QObject* parent);

    /// The exit check; false when the user cancelled the lookup.
    bool check();
    /// True only while an F5-forced check runs.
    bool F5Press() const { return m_f5; }
    QLineEdit* box() const { return m_box; }
    /// True when the last check ended with the lookup cancelled (the cursor goes back).
    bool refused() const { return m_refused; }

    /// Leaves the focused box of `fields` (its exit check runs on the row it shows) by giving
    /// the focus to `next`; false when that check was refused. Actions that move to another
    /// row call it first, so the box's exit never runs on the row they begin.
    static bool leaveFocused(const QList<ToolCodeField*>& fields, QWidget* next);
    /// Once the focus change in progress has ended, moves the focus to `target` without
    /// checking a code box it passes: leaving an amount goes to Save even when Enter has
    /// already put the cursor into the (blank) code box that follows.
    static void focusPassingBy(QWidget* target);
    TZkLookup* lookup() const { return m_lookup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LivePointer<QLineEdit> m_box;
    TZkLookup* m_lookup;
    Spec m_spec;
    bool m_f5 = false;
    bool m_checking = false;
    bool m_refused = false;
};
