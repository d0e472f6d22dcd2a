/*
 * Runs the lookup window over a catalog and delivers the code of the chosen row.
 * ValidateByLookup() first tries to find the code and calls Execute() just when a choice is
 * needed; Execute() builds a new window for each run, copies the lookup's settings into it and
 * reads the outcome before the window goes. TZkLookup listens to its three datasets, so a
 * destroyed one leaves a null pointer behind instead of a dangling one.
 */
#include "framework/lookup/zkLookup.h"

#include "framework/lookup/ZkLookupForm.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/Field.h"

#include <QMetaProperty>

using orv::data::DataEvent;
using orv::data::Dataset;
using orv::data::Field;

TZkLookup::TZkLookup(QObject* owner) : QObject(owner) {}

TZkLookup::~TZkLookup()
{
    for (Dataset* ds : {m_lookupDataSet, m_luLuDataSet, m_ntnDataSet})
        if (ds) ds->removeListener(this);  // removing twice is harmless
}

// The slot is changed first, so the test below compares the old dataset with what the slots hold
// now. If one dataset fills two slots and one is replaced, the listener stays for the other.
void TZkLookup::track(Dataset*& slot, Dataset* dataset)
{
    if (slot == dataset) return;
    Dataset* old = slot;
    slot = dataset;
    if (old && old != m_lookupDataSet && old != m_luLuDataSet && old != m_ntnDataSet) old->removeListener(this);
    if (dataset) {
        // Removing before adding keeps a single registration when the dataset already sits in
        // another slot.
        dataset->removeListener(this);
        dataset->addListener(this);
    }
}

void TZkLookup::setLookupDataSet(Dataset* dataset) { track(m_lookupDataSet, dataset); }
void TZkLookup::setLuLuDataSet(Dataset* dataset) { track(m_luLuDataSet, dataset); }
void TZkLookup::setNtnDataSet(Dataset* dataset) { track(m_ntnDataSet, dataset); }

void TZkLookup::datasetEvent(Dataset& dataset, DataEvent event, Field*)
{
    if (event != DataEvent::Destroyed) return;
    // The loop runs through all the slots, as the same dataset may fill more than one.
    for (Dataset** slot : {&m_lookupDataSet, &m_luLuDataSet, &m_ntnDataSet})
        if (*slot == &dataset) *slot = nullptr;
}

bool TZkLookup::Execute()
{
    Dataset* catalog = m_lookupDataSet;
    if (!catalog) throw EInvalidDataset(QStringLiteral("Chưa gán Dataset"));
    const bool wasOpen = catalog->isActive();
    if (!wasOpen) catalog->open();

    bool chosen = false;
    m_chosen = 0;
    {
        // The inner block ends the window's life before the catalog is closed or moved below,
        // because its destructor still restores the filter and the row.
        TZkDbLookupForm form;
        if (OnDoEdit) form.OnDoEdit = OnDoEdit;
        form.setSrcLookup(catalog);
        form.setWindowTitle(FormCapTion);
        form.DataReadOnly = DataReadOnly;
        form.SearchField = SearchField;
        form.KeyField = KeyField;
        // The style goes before the mode, which depends on it: fsNavigate with fmAnyPos ends up as
        // fmFirstPos.
        form.setFindStyle(FindStyle);
        form.setFindMode(FindMode);
        form.LookupType = LookupType;
        form.DMSTT_ME = DMSTT_ME;
        form.DMSTT_NH = DMSTT_NH;
        form.Loai_nh = Loai_nh;
        form.NtnDataSet = m_ntnDataSet;
        form.SUA_CTGS = SUA_CTGS;
        if (m_luLuDataSet) form.SrcLuLu = m_luLuDataSet;
        form.setSearchCaption(lblSearchCation);
        // Reads the fields from the catalog, so setSrcLookup() must have run.
        form.fillSearchFields(SearchField);

        if (!SearchValue.isEmpty()) {
            orv::data::LocateOptions partial;
            partial.partialKey = true;
            // For "P0" the cursor goes to a row whose search field starts with it, such as "P01",
            // and the window starts there. If no row fits, the start text is dropped so that it
            // can't filter the list down to nothing. The stored SearchValue is cleared too.
            if (!catalog->findField(SearchField) || !catalog->locate(SearchField, SearchValue, partial))
                SearchValue.clear();
        }
        form.setStartText(SearchValue, AutoSelect);

        chosen = form.exec() == QDialog::Accepted;
        m_chosen = form.chosenBookmark();
        const Field* f = catalog->findField(SearchField);
        // Read while the window still exists, and after a cancel as well; with no current row the
        // text is empty.
        m_lastSearchText = f && catalog->isActive() && catalog->currentRow() >= 0 ? f->asString() : QString();
        if (chosen && UpdateSearchEdit && m_searchEdit) writeSearchEdit();
    }
    // A catalog opened for this run is closed again, and the bookmark is then skipped; one that
    // was already open keeps the chosen row.
    if (!wasOpen) catalog->close();
    if (chosen && catalog->isActive()) catalog->gotoBookmark(m_chosen);
    return chosen;
}

void TZkLookup::writeSearchEdit()
{
    Dataset* catalog = m_lookupDataSet;
    const QString source = KeyField.isEmpty() ? SearchField : KeyField;
    const Field* f = catalog->findField(source);
    const QString value = f ? f->asString() : QString();
    if (auto* editor = orv::data::dataAwareEditorOf(m_searchEdit)) {
        orv::data::FieldDataLink* link = editor->dataLink();
        // A data-bound box is changed through its field, with the dataset put into edit first, so
        // the value reaches the row and not just the screen. If the link can't edit or has no
        // field, the Text property is set instead.
        if (link->canEdit() && link->field()) {
            link->edit();
            link->field()->setAsString(value);
            return;
        }
    }
    SetPropByName(m_searchEdit, QStringLiteral("Text"), value);
}

bool ValidateByLookup(TZkLookup* Lookup, bool ReadOnly, const QString& LocateField, QString& Code,
                      const QString& Caption, bool& F5Press, bool PickWhenBlank)
{
    Lookup->DataReadOnly = ReadOnly;
    const bool blank = Code.trimmed().isEmpty();
    // A blank code with neither flag set passes as true without touching the catalog. With a row
    // "P01", the code "P01" passes without a window, while "P0" opens one that starts from "P0".
    bool needed = F5Press || (blank && PickWhenBlank);
    if (!needed && !blank) {
        Dataset* catalog = Lookup->LookupDataSet();
        if (!catalog) throw EInvalidDataset(QStringLiteral("Chưa gán Dataset"));
        // Exact and case-sensitive: "p01" is not the code "P01".
        needed = !catalog->isActive() || !catalog->locate(LocateField, Code);
    }
    if (!needed) return true;

    Lookup->SearchValue = Code;
    Lookup->FormCapTion = Caption;
    if (!Lookup->Execute()) {
        // On cancel the caller's Code is left as it was, and the F5 request is used up.
        F5Press = false;
        return false;
    }
    // Without a key field the search field supplies the code, as in writeSearchEdit().
    const QString key = Lookup->KeyField.isEmpty() ? Lookup->SearchField : Lookup->KeyField;
    Code = Lookup->LookupDataSet()->fieldByName(key).asString();
    return true;
}

void SetPropByName(QObject* Control, const QString& PropName, const QString& Value)
{
    if (!Control) return;
    const QMetaObject* meta = Control->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        // Case is ignored, so "Text" finds the Qt property "text". The first match ends the
        // search, whether or not a value could be written.
        if (QString::fromLatin1(p.name()).compare(PropName, Qt::CaseInsensitive) != 0) continue;
        if (!p.isWritable()) return;
        if (p.isEnumType()) {
            bool ok = false;
            // Value must be the name of an enum key; an unknown name leaves the property
            // unchanged.
            const int v = p.enumerator().keyToValue(Value.toLatin1().constData(), &ok);
            if (ok) p.write(Control, v);
            return;
        }
        switch (p.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short: {
            bool ok = false;
            // "12" is written as 12, while an empty or non-numeric text changes nothing.
            const qlonglong v = Value.toLongLong(&ok);
            if (ok) p.write(Control, QVariant(v));
            return;
        }
        case QMetaType::QString:
            p.write(Control, Value);
            return;
        case QMetaType::QByteArray:
            p.write(Control, Value.toUtf8());
            return;
        // Other types, such as bool or double, are left untouched and no error is reported.
        default:
            return;
        }
    }
}
