#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace orv::data { class Dataset; }

/// How one column of a query is shown: label, width in characters (0: from the type) and
/// display format (empty: plain).
struct FieldShow {
    QString name, label;
    int width = 0;
    QString format;
};

/// Column settings a form gives its own query. The query's fields come from the server at
/// each open, so the settings are applied after every open.
struct FieldLayout {
    QVector<FieldShow> shown;
    /// Fields not in `shown` are hidden.
    bool hideOthers = false;
    /// Joined columns that are not the table's own: never written back.
    QStringList notWritten;
    /// Fields hidden one by one (when the others stay shown).
    QStringList hidden;

    /// Applies the settings to the dataset's current fields.
    void apply(orv::data::Dataset& ds) const;
    /// Applies them after every open of `ds` (replacing its after-open hook).
    void attach(orv::data::Dataset& ds) const;
};
