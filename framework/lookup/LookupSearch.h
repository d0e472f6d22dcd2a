#pragma once

#include "framework/lookup/zkType.h"
#include "platform/data/Dataset.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

/// The search of a lookup window over its catalog, apart from the window: the text is
/// searched 100 ms after its last change; in filter style the catalog is narrowed to the
/// matching rows (its own filter applies first), in move style the cursor goes to the first
/// row whose search field starts with the text, ignoring case.
///
/// While it filters, the object owns the catalog's filter: the catalog's own predicate and
/// filtered flag are remembered and given back when the text is emptied, when the style or
/// mode changes, and at the latest when the object is destroyed.
class LookupSearch : public QObject {
    Q_OBJECT
public:
    explicit LookupSearch(QObject* parent = nullptr);
    ~LookupSearch() override;

    void setCatalog(orv::data::Dataset* catalog);
    orv::data::Dataset* catalog() const { return m_catalog; }

    TZkFindStyle findStyle() const { return m_style; }
    TZkFindMode findMode() const { return m_mode; }
    /// Move style always searches at the first position.
    void setFindStyle(TZkFindStyle style);
    void setFindMode(TZkFindMode mode);
    const QString& searchField() const { return m_searchField; }
    void setSearchField(const QString& name) { m_searchField = name; }
    /// With all fields on, a row matches when any of the column fields matches.
    bool searchAllFields() const { return m_allFields; }
    void setSearchAllFields(bool on) { m_allFields = on; }
    void setColumnFields(const QStringList& names) { m_columns = names; }
    /// Tells whether the search box has the focus; a search without it does not narrow.
    void setFocusProbe(std::function<bool()> probe) { m_hasFocus = std::move(probe); }

    /// The debounce timer (single shot, 100 ms).
    QTimer* timer() { return &m_timer; }
    const QString& text() const { return m_text; }
    /// The search box changed: the search runs 100 ms after the last change.
    void textChanged(const QString& text);
    /// The search itself (what the timer runs).
    void runSearch();
    /// Gives the catalog back its own filter when this object holds it.
    void giveBackFilter();
    bool ownsFilter() const { return m_owns; }
    /// True when `value` matches the current text in the current mode (locale upper case).
    bool matches(const QString& value) const;
    /// How many searches ran.
    int searchCount() const { return m_searches; }

signals:
    void searched(const QString& text);

private:
    bool acceptsRow(const orv::data::RecordView& row) const;
    void takeFilter();

    orv::data::Dataset* m_catalog = nullptr;
    TZkFindStyle m_style = TZkFindStyle::fsFilter;
    TZkFindMode m_mode = TZkFindMode::fmAnyPos;
    QString m_searchField;
    bool m_allFields = true;
    QStringList m_columns;
    std::function<bool()> m_hasFocus;
    QTimer m_timer;
    QString m_text;
    QString m_upperText;
    bool m_owns = false;
    orv::data::FilterState m_own;
    int m_searches = 0;
};
