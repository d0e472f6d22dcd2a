#pragma once

#include <QObject>
#include <QPointer>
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
    TZkLookup* lookup() const { return m_lookup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_box;
    TZkLookup* m_lookup;
    Spec m_spec;
    bool m_f5 = false;
    bool m_checking = false;
};
