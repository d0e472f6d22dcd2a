#include "framework/lookup/ValidateEditByLookup.h"

#include "framework/lookup/zkLookup.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/FieldDataLink.h"
#include "platform/data/widgets/DbEdit.h"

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
        // Once, at once: the focus move under way then ends in the box. Putting it back a
        // second time, later, made that move leave the box again and run its check again.
        FormSteps::focusIfPossible(Edit);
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
