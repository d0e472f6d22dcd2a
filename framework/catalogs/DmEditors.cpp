/*
 * Shows the modal row editor a catalog edit request asks for, chosen by its lookup type, and
 * registers that one function for the types it handles. Each branch creates its dialog, ties it to
 * the request's catalog and puts that catalog in insert or edit state; the dialog runs only after
 * that. No row is posted here.
 */
#include "framework/catalogs/DmEditors.h"

#include "framework/catalogs/DmCtEditOne.h"
#include "framework/catalogs/DmCtgsEditOne.h"
#include "framework/catalogs/DmDtttEditOne.h"
#include "framework/catalogs/DmDtttEditTwo.h"
#include "framework/catalogs/DmEditOne.h"
#include "framework/catalogs/DmTteEditOne.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <memory>

using orv::data::Dataset;

namespace {

// Mode 1 inserts; any other value edits the current row, so an unexpected mode never adds one.
void appendOrEdit(Dataset& ds, short mode)
{
    if (mode == 1)
        ds.append();
    else
        ds.edit();
}

/// KB_NH becomes 1 on a new row, and on an edited row that has none.
void defaultKbNh(Dataset& ds, short mode)
{
    orv::data::Field* f = ds.findField(QStringLiteral("KB_NH"));
    // Writing needs the row in insert or edit state, so callers run appendOrEdit() first. Only
    // null counts as none: on an edited row a stored 0 stays 0.
    if (f && (mode == 1 || f->isNull())) f->setAsInteger(1);
}

QString byMode(short mode, const char* add, const char* edit)
{
    return QString::fromUtf8(mode == 1 ? add : edit);
}

}  // namespace

void RunCatalogEditor(const CatalogEditRequest& r)
{
    Dataset& ds = *r.catalog;
    // The dialogs are created without an owner widget, so this pointer frees them, also when the
    // dataset throws.
    std::unique_ptr<CatalogRowDialog> editor;
    switch (r.lookupType) {
    case 1: {
        // The typed pointer reaches the members TDmEditOneForm adds; `editor` owns the object.
        auto* e = new TDmEditOneForm;
        editor.reset(e);
        e->Ds()->setDataset(&ds);
        e->luNTn.setLookupDataSet(r.groupCatalog);
        e->luNTn.DataReadOnly = true;
        e->luNTn.FormCapTion = QStringLiteral("Chọn nhóm tiểu nhóm");
        e->setItemWords(r.itemWord, r.parentWord);
        // A setting of blanks counts as none: the parent fields are hidden and their lookup gets
        // no data set.
        const bool parent = !r.parentSetting.trimmed().isEmpty();
        e->showParent(parent);
        if (parent) {
            e->LuMe.setLookupDataSet(r.parentCatalog);
            e->LuMe.DataReadOnly = true;
        }
        e->setLoaiNh(r.loaiNh);
        e->setWindowTitle(byMode(r.editMode, "Thêm ", "Sửa ") + r.itemWord);
        appendOrEdit(ds, r.editMode);
        break;
    }
    case 2:
        editor = std::make_unique<TDmTteEditOneForm>();
        editor->Ds()->setDataset(&ds);
        editor->setWindowTitle(byMode(r.editMode, "Thêm ngoại tệ mới", "Sửa ngoại tệ"));
        appendOrEdit(ds, r.editMode);
        break;
    case 3:
        editor = std::make_unique<TDmDtttEditOneForm>();
        editor->Ds()->setDataset(&ds);
        editor->setWindowTitle(byMode(r.editMode, "Thêm đối tượng thanh toán mới", "Sửa đối tượng thanh toán"));
        appendOrEdit(ds, r.editMode);
        defaultKbNh(ds, r.editMode);
        break;
    case 4:
        editor = std::make_unique<TDmCtEditOneForm>();
        editor->Ds()->setDataset(&ds);
        editor->setWindowTitle(byMode(r.editMode, "Thêm loại chứng từ mới", "Sửa loại chứng từ"));
        appendOrEdit(ds, r.editMode);
        break;
    case 5: {
        auto* e = new TDmCtgsEditOneForm;
        editor.reset(e);
        e->LuMe.setLookupDataSet(r.parentCatalog);
        e->LuMe.DataReadOnly = true;
        e->LuMe.FormCapTion = QStringLiteral("Chọn tài khoản");
        e->Ds()->setDataset(&ds);
        if (r.editMode == 1) {
            e->setWindowTitle(QStringLiteral("Thêm chứng từ ghi sổ mới"));
            // A new voucher starts with the name and date of the one it was added after.
            const orv::data::Field* number = ds.findField(QStringLiteral("MA_HIEU"));
            // An empty catalog (current row below 0) or a blank MA_HIEU gives nothing to carry
            // over.
            const bool carry = ds.currentRow() >= 0 && number && !number->asString().trimmed().isEmpty();
            // Both values have to be read before append(), after which the fields belong to the
            // new row.
            const QVariant name = carry ? ds.fieldByName(QStringLiteral("TEN_HIEU")).value() : QVariant();
            const QVariant date = carry ? ds.fieldByName(QStringLiteral("NGAY_CTGS")).value() : QVariant();
            ds.append();
            if (carry) {
                ds.fieldByName(QStringLiteral("TEN_HIEU")).setValue(name);
                ds.fieldByName(QStringLiteral("NGAY_CTGS")).setValue(date);
            }
        } else {
            ds.edit();
        }
        break;
    }
    case 10: {
        auto* e = new TDmDtttEditTwoForm;
        editor.reset(e);
        e->Ds()->setDataset(&ds);
        // The lists take their connection from the catalog, so the data source is set first.
        e->openLists();
        e->setWindowTitle(byMode(r.editMode, "Thêm đối tượng thanh toán mới", "Sửa đối tượng thanh toán"));
        appendOrEdit(ds, r.editMode);
        defaultKbNh(ds, r.editMode);
        // Runs once the row and its KB_NH default are in place, so the enabled code fits the row
        // about to be shown.
        e->taiChosen();
        break;
    }
    default:
        // Leaves before the catalog is touched, so no row stays in insert or edit state.
        return;
    }
    editor->exec();
}

void registerCatalogEditors()
{
    // Keep this list in step with the switch: a type registered without a case would open nothing.
    for (int type : {1, 2, 3, 4, 5, 10})
        CatalogEditorRegistry::add(type, RunCatalogEditor);
}
