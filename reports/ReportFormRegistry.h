#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class TBASERPForm;

/// The report forms the report menu can open, by their class name ("TBKTANGFORM"). The
/// folders that hold report forms register them at start-up, so the menu links none of them.
/// Main thread only.
class ReportFormRegistry {
public:
    struct Entry {
        /// Creates the form (its FormCreate has run).
        std::function<std::unique_ptr<TBASERPForm>()> create;
        /// Runs before the form is created; false opens nothing (a chooser cancelled).
        std::function<bool()> beforeCreate;
        /// Runs after the menu has set the form up, right before it is shown.
        std::function<void(TBASERPForm&)> afterSetUp;
    };

    static ReportFormRegistry& instance();

    void add(const QString& formClass, Entry entry);
    void remove(const QString& formClass);
    /// Null when no form is registered under the name.
    const Entry* find(const QString& formClass) const;

private:
    QHash<QString, Entry> m_entries;
};
