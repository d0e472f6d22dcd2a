#pragma once

#include <QList>
#include <QPair>

class QLineEdit;
class TDBGridEh;
class QWidget;
class TZkLookup;
class ClientQuery;
struct CatalogFormSettings;
namespace orv::data { class Dataset; class DataSource; }

/// The tool and tool-group catalogs over `dataset`: rows of the current unit, boxes of the
/// form's own, the data source `ds`, and a refused delete reported like a refused save.
CatalogFormSettings toolCatalogSettings(ClientQuery& dataset);

/// The three lookups of the tool vouchers and balances over the shared catalogs: managing
/// units (`LuPB`), using units (`luDVTS`) and tools (`luCCDC`), each with its quick add and
/// edit of catalog rows through the unit or tool dialog. Children of `owner`.
struct ToolLookups {
    explicit ToolLookups(QWidget* owner);

    TZkLookup* LuPB;
    TZkLookup* luDVTS;
    TZkLookup* luCCDC;
};

/// A column a tool form shows: field, label and display format (null keeps the field's).
struct ToolColumn {
    const char* field;
    const char* label;
    const char* format;
    /// Characters the column shows (0: derived from the field), so a voucher's amounts fit
    /// beside the names without scrolling.
    int width = 0;
};

/// Shows exactly `columns` of `ds`, under their labels; every other field is hidden.
void showToolColumns(orv::data::Dataset& ds, const QList<ToolColumn>& columns);

/// Binds each data-aware box to its field of `source`.
void bindToolEditors(orv::data::DataSource* source, const QList<QPair<QLineEdit*, const char*>>& boxes);

/// The header fields the list window shows of every tool voucher.
void showToolHeaderColumns(orv::data::Dataset& header);
/// The lines as the list window shows them, `more` after the shared ones.
void showToolListColumns(orv::data::Dataset& lines, const QList<ToolColumn>& more = {});
/// The lines as the form's grid shows them.
void showToolGridColumns(orv::data::Dataset& lines);
/// The form's lines grid over `lines`: read-only, the managing unit before the figures (the
/// list window keeps the query's order), the amount summed in the footer.
void setUpToolLinesGrid(TDBGridEh* grid, orv::data::DataSource* lines);
