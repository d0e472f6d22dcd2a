/*
 * Applies a form's column settings to a dataset's fields, at once or through a hook after each
 * open; names the dataset lacks are skipped.
 */
#include "framework/client/FieldLayout.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

void FieldLayout::apply(orv::data::Dataset& ds) const
{
    if (hideOthers)
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i)->visible = false;
    for (const FieldShow& s : shown) {
        orv::data::Field* f = ds.findField(s.name);
        if (!f)
            continue;
        f->visible = true;
        f->setDisplayLabel(s.label);
        if (s.width > 0)
            f->displayWidth = s.width;
        if (!s.format.isEmpty())
            f->displayFormat = s.format;
    }
    // Runs after the shown fields, so a name in both lists ends up hidden.
    for (const QString& name : hidden)
        if (orv::data::Field* f = ds.findField(name))
            f->visible = false;
    for (const QString& name : notWritten)
        if (orv::data::Field* f = ds.findField(name))
            f->inUpdate = false;
}

void FieldLayout::attach(orv::data::Dataset& ds) const
{
    // The hook keeps its own copy, so this layout may change or go away after the call.
    const FieldLayout copy = *this;
    ds.on.afterOpen = [copy](orv::data::Dataset& d) { copy.apply(d); };
}
