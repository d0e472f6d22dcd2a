/*
 * Supplies the parts that tool forms share: catalog lookups with their add and edit dialogs,
 * column layouts, editor binding and catalog settings. Captions, formats and visibility are kept
 * on the dataset's fields, and the grids follow them. showToolColumns is the one function here
 * that writes them; the header, grid and list variants just pass it their tables.
 */
#include "tools/ToolFormParts.h"

#include "tools/DMCCDCEdit.h"

#include "core/TSDMD.h"
#include "framework/catalogs/CatalogForm.h"
#include "framework/catalogs/DMPBEdit.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DataAwareEditor.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace {

/// The unit dialog on `catalog`: mode 1 appends a row of the current unit, 2 edits the
/// current one; the dialog saves or abandons the row itself.
void editUnitFromLookup(QWidget* owner, short editMode, ClientQuery& catalog, const QString& codeLabel,
                        const QString& nameLabel, const QString& addCaption, const QString& editCaption)
{
    // The dialog lives for this call alone, since exec() returns only when it is closed.
    auto dialog = std::make_unique<TDMPBEditForm>(owner);
    dialog->Ds()->setDataset(&catalog);
    dialog->lbMa_Hieu()->setText(codeLabel);
    dialog->lbTen_Hieu()->setText(nameLabel);
    // The source is attached before the row goes into insert or edit, so the dialog opens on that
    // row. A mode other than 1 is treated as an edit.
    if (editMode == 1) {
        dialog->setWindowTitle(addCaption);
        catalog.append();
        // The unit code is set here so that the new row belongs to the current unit.
        catalog.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    } else {
        dialog->setWindowTitle(editCaption);
        catalog.edit();
    }
    dialog->exec();
}

}  // namespace

// The lookups are created with `owner` as their parent, so they last as long as it does and need
// no deletion here.
ToolLookups::ToolLookups(QWidget* owner)
    : LuPB(new TZkLookup(owner)), luDVTS(new TZkLookup(owner)), luCCDC(new TZkLookup(owner))
{
    struct Spec {
        TZkLookup* lookup;
        const char* name;
        ClientQuery* catalog;
    };
    for (const Spec& l : {Spec{LuPB, "LuPB", &TSDMDF->qdDmpb}, Spec{luDVTS, "luDVTS", &TSDMDF->qdDMDVTS},
                          Spec{luCCDC, "luCCDC", &TSDMDF->qdDmCCDC}}) {
        l.lookup->setObjectName(QString::fromLatin1(l.name));
        l.lookup->setLookupDataSet(l.catalog);
        l.lookup->LookupType = 11;
        l.lookup->KeyField = QStringLiteral("MA_HIEU");
        l.lookup->SearchField = QStringLiteral("MA_HIEU");
        // These lookups are not read-only, as each of them gets an OnDoEdit handler below.
        l.lookup->DataReadOnly = false;
    }
    // `owner` is captured by value, because the handler runs after this constructor has returned.
    LuPB->OnDoEdit = [owner](short mode) {
        editUnitFromLookup(owner, mode, TSDMDF->qdDmpb, QStringLiteral("Mã đơn vị QL"), QStringLiteral("Tên đơn vị QL"),
                           QStringLiteral("Thêm đơn vị quản lý mới"), QStringLiteral("Sửa đơn vị quản lý "));
    };
    luDVTS->OnDoEdit = [owner](short mode) {
        editUnitFromLookup(owner, mode, TSDMDF->qdDMDVTS, QStringLiteral("Mã đối tượng SD"), QStringLiteral("Tên đối tượng SD"),
                           QStringLiteral("Thêm đối tượng sử dụng mới"), QStringLiteral("Sửa đối tượng sử dụng "));
    };
    // Tools go to a dialog of their own; the unit dialog above serves just the two unit catalogs.
    luCCDC->OnDoEdit = [owner](short mode) { editToolFromLookup(mode, owner); };
}

void showToolColumns(orv::data::Dataset& ds, const QList<ToolColumn>& columns)
{
    // Everything is hidden first, so a field left out of `columns` stays hidden and a second call
    // with another list keeps no column of the first one visible.
    for (int i = 0; i < ds.fieldCount(); ++i)
        ds.field(i)->visible = false;
    // A listed field that the query does not return is passed over, so one list can serve several
    // queries.
    for (const ToolColumn& c : columns)
        if (orv::data::Field* f = ds.findField(QString::fromLatin1(c.field))) {
            f->visible = true;
            // Labels are read as UTF-8 because they hold Vietnamese letters; field names are plain
            // Latin text.
            f->setDisplayLabel(QString::fromUtf8(c.label));
            // A null format and a width of 0 leave the field's earlier settings in place; they do
            // not reset them.
            if (c.format)
                f->displayFormat = QString::fromLatin1(c.format);
            if (c.width > 0)
                f->displayWidth = c.width;
        }
    // The grids lay their columns out again for the captions and visibility set here.
    ds.disableControls();
    ds.enableControls();
}

void bindToolEditors(orv::data::DataSource* source, const QList<QPair<QLineEdit*, const char*>>& boxes)
{
    for (const auto& [box, field] : boxes) {
        // Each box must also be a DataAwareEditor, because the result of the cast is used at once.
        auto* editor = dynamic_cast<orv::data::DataAwareEditor*>(box);
        editor->setDataSource(source);
        editor->setFieldName(QString::fromLatin1(field));
    }
}

void showToolHeaderColumns(orv::data::Dataset& header)
{
    showToolColumns(header, {{"ma_dv2", "ma_dv2", nullptr}, {"id", "id", nullptr}, {"loai_sl", "loai_sl", nullptr},
                             {"so_ct", "so_ct", nullptr}, {"ngay_ct", "ngay_ct", nullptr}, {"ong_ba", "Ông/bà", nullptr},
                             {"dia_chi", "Địa chỉ", nullptr}, {"dien_giai", "dien_giai", nullptr},
                             {"posted", "posted", nullptr}, {"khoact", "khoact", nullptr}});
}

void showToolGridColumns(orv::data::Dataset& lines)
{
    // Quantity and price show two decimals and the amount none: 2.5 pieces at 1000 appear as 2.50
    // with an amount of 2500 that has no decimal part.
    showToolColumns(lines, {{"ma_ccdc", "Mã CCDC", nullptr, 12}, {"ten_ccdc", "Tên CCDC", nullptr, 30},
                            {"ten_pb", "Tên đơn vị quản lý", nullptr, 24}, {"sl", "Số lượng", ",0.00", 10},
                            {"gia", "Đơn giá", ",0.00", 14}, {"tien", "Thành tiền", ",0", 16}});
}

void setUpToolLinesGrid(TDBGridEh* grid, orv::data::DataSource* lines)
{
    grid->searchEdit()->hide();
    grid->setDataSource(lines);
    // These are the same six fields that showToolGridColumns makes visible, so a column added
    // there needs its place here too.
    grid->setColumnOrder({QStringLiteral("ma_ccdc"), QStringLiteral("ten_ccdc"), QStringLiteral("ten_pb"), QStringLiteral("sl"),
                          QStringLiteral("gia"), QStringLiteral("tien")});
    // Only the amount gets a total, since quantities of different tools may be in different units.
    grid->setFooterAggregate(QStringLiteral("tien"), orv::data::Aggregate::Sum);
}

void showToolListColumns(orv::data::Dataset& lines, const QList<ToolColumn>& more)
{
    // The extra columns come after the common ones. Because the list is worked through in order, a
    // field named again in `more` takes its caption from there, and a null format there keeps the
    // common one.
    showToolColumns(lines, QList<ToolColumn>{{"ma_ccdc", "Mã CCDC", nullptr}, {"ten_ccdc", "Tên CCDC", nullptr},
                                             {"dvt", "Đơn vị tính", nullptr}, {"sl", "Số lượng", ",0.00"},
                                             {"gia", "Đơn giá", ",0.00"}, {"tien", "Thành tiền", ",0"},
                                             {"ma_dvsd", "Mã đối tượng SD", nullptr},
                                             {"ten_dvsd", "Tên đối tượng sử dụng", nullptr},
                                             {"ten_pb", "Tên đơn vị quản lý", nullptr}, {"ma_pb", "Mã đơn vị QL", nullptr}}
                               + more);
}

CatalogFormSettings toolCatalogSettings(ClientQuery& dataset)
{
    CatalogFormSettings s;
    // The settings hold a pointer and not a copy, so the dataset must outlive the form that uses
    // them.
    s.dataset = &dataset;
    s.sourceName = QStringLiteral("ds");
    s.unitCode = TSDMDF->M_MA_DV2;
    s.deleteErrorWithPrefix = true;
    return s;
}
