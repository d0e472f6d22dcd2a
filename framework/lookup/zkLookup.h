#pragma once

#include "framework/lookup/zkType.h"
#include "platform/data/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

/// The owner's editor of a catalog row: 1 insert, 2 edit.
using TDoEDitEvent = std::function<void(short Editmode)>;

/// Ties a code field to a catalog: `Execute` opens the modal search window over
/// `LookupDataSet` and, when the user chooses a row, leaves the catalog on it. When
/// `DataReadOnly` is false the window also lets the user add (F4) or change (F3) catalog rows
/// through the editor of `LookupType` (11: the owner's `OnDoEdit`).
class TZkLookup : public QObject, public orv::data::DatasetListener {
    Q_OBJECT
public:
    explicit TZkLookup(QObject* owner = nullptr);
    ~TZkLookup() override;

    orv::data::Dataset* LookupDataSet() const { return m_lookupDataSet; }
    void setLookupDataSet(orv::data::Dataset* dataset);
    QString KeyField;
    /// Must name a catalog field when Execute runs.
    QString SearchField;
    QString SearchValue;
    QString FormCapTion;
    QString lblSearchCation;
    bool DataReadOnly = true;
    int LookupType = 0;
    TDoEDitEvent OnDoEdit;
    TZkFindStyle FindStyle = TZkFindStyle::fsFilter;
    TZkFindMode FindMode = TZkFindMode::fmAnyPos;
    bool AutoSelect = true;
    QWidget* SearchEdit() const { return m_searchEdit; }
    void setSearchEdit(QWidget* edit) { m_searchEdit = edit; }
    bool UpdateSearchEdit = false;
    /// Server-side filter of the catalog while the window is open; the datasets of this
    /// program carry no server filter, so it is kept and not applied.
    QString LUFilterSql;
    orv::data::Dataset* LuLuDataSet() const { return m_luLuDataSet; }
    void setLuLuDataSet(orv::data::Dataset* dataset);
    orv::data::Dataset* NtnDataSet() const { return m_ntnDataSet; }
    void setNtnDataSet(orv::data::Dataset* dataset);
    QString DMSTT_ME, DMSTT_NH;
    int Loai_nh = 0;
    int SUA_CTGS = 0, CO_CTGS = 0;
    QPointer<QWidget> FormEdit;
    bool isDm = false, showNavigator = false;

    /// Shows the search window modally. True when a row was chosen; the catalog then stands
    /// on it. Throws EInvalidDataset ("Chưa gán Dataset") without a catalog.
    bool Execute();

    /// Text of the catalog's search field on the row current when the window closed.
    const QString& lastSearchText() const { return m_lastSearchText; }

    void datasetEvent(orv::data::Dataset& dataset, orv::data::DataEvent event, orv::data::Field* field) override;

private:
    void track(orv::data::Dataset*& slot, orv::data::Dataset* dataset);
    void writeSearchEdit();

    orv::data::Dataset* m_lookupDataSet = nullptr;
    orv::data::Dataset* m_luLuDataSet = nullptr;
    orv::data::Dataset* m_ntnDataSet = nullptr;
    QPointer<QWidget> m_searchEdit;
    QString m_lastSearchText;
    orv::data::Bookmark m_chosen = 0;
};

/// Checks `Code` against the lookup's catalog and opens the lookup when it is needed: on
/// F5, for a blank code when `PickWhenBlank`, or when no row holds `Code` in `LocateField`
/// (exact, case-sensitive). Returns true when no window was needed (the catalog stands on
/// the found row) or a row was chosen (`Code` becomes its KeyField value); false after a
/// cancel, which also clears `F5Press`.
bool ValidateByLookup(TZkLookup* Lookup, bool ReadOnly, const QString& LocateField, QString& Code,
                      const QString& Caption, bool& F5Press, bool PickWhenBlank);

/// Sets a property of `Control` from text: enumerations by value name, integers from
/// decimal text, text properties as they are. A missing control or property, or a property
/// of another kind, is left alone. Property names match without case.
void SetPropByName(QObject* Control, const QString& PropName, const QString& Value);
