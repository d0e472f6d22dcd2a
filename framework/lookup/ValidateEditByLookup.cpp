#include "framework/lookup/ValidateEditByLookup.h"

#include "framework/lookup/zkLookup.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/FieldDataLink.h"
#include "platform/data/widgets/DbEdit.h"

#include <QPointer>

bool ValidateEditByLookup(orv::data::DbEdit* Edit, TZkLookup* Lookup, bool DataReadOnly, const QString& KeyField,
                          const QString& Value, const QString& Caption, bool Required, bool& F5Press)
{
    Lookup->DataReadOnly = DataReadOnly;
    const QString text = Edit->text();
    const bool blank = text.trimmed().isEmpty();
    bool needed = F5Press || (Required && blank);
    if (!needed) {
        if (blank)
            return false;
        orv::data::Dataset* catalog = Lookup->LookupDataSet();
        needed = !catalog || !catalog->isActive() || !catalog->locate(KeyField, Value);
    }
    if (!needed)
        return true;
    Lookup->SearchValue = text;
    Lookup->FormCapTion = Caption;
    if (!Lookup->Execute()) {
        F5Press = false;
        QPointer<QWidget> keep = Edit;
        FormSteps::focusIfPossible(keep);
        QMetaObject::invokeMethod(Edit, [keep] { FormSteps::focusIfPossible(keep); }, Qt::QueuedConnection);
        throw SilentAbort();
    }
    const QString key = Lookup->LookupDataSet()->fieldByName(Lookup->KeyField).asString();
    orv::data::Field* field = Edit->dataLink()->field();
    if (field && field->asString().trimmed() != key.trimmed()) {
        orv::data::Dataset* row = Edit->dataLink()->dataset();
        if (!row->isEditing())
            row->edit();
        field->setAsString(key);
    }
    return true;
}
