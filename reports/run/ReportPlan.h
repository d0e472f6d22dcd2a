#pragma once

#include "framework/client/SqlStatement.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

/// One statement of a run: the call of a database function that fills temporary tables
/// (`tag` not 0: executed, no rows), or a result table read back (`tag` 0).
struct ReportResult;

struct ReportTable {
    /// The table's own name ("qtmp_ts"): the form finds its rows by it after the run.
    QString name;
    int tag = 0;
    SqlStatement statement;
    /// The layout dataset its rows fill ("rDS", "rBD", "TONG"); empty binds nothing.
    QString dataset;
    /// Rows of this dataset are those whose `detailFields` equal the current row's
    /// `masterFields` of the layout dataset `master` (lists joined by ';').
    struct DetailLink {
        QString master, masterFields, detailFields;
    };
    std::optional<DetailLink> detail;
    /// Further layout datasets the same rows fill (one query printed by two bands).
    QStringList alsoBinds;
    /// False: no request reads it; the layout dataset is bound to it closed, with no row.
    bool fetched = true;
    /// Its rows stay as the service sent them, a part at a time, decoded as they are read
    /// (ReportResult::encodedTable): a table read once in order and far larger than any page,
    /// such as a workbook's rows. No dataset holds them and no layout dataset is bound to
    /// them. Read by a client query of its own (Fetch::ClientQueries).
    bool keptEncoded = false;
};

/// A dataset whose rows come from SQL run over rows the run fetched already (the tables of the
/// plan, or virtual tables before it), in the in-process SQL engine: each source is a table of
/// its name. Filled after the fetch, in the plan's order.
struct VirtualTable {
    QString name;
    QString sql;
    QStringList sources;
    /// Fields (";"-separated) indexed in every source, for a statement that picks rows by them.
    QString index;
    /// The layout dataset its rows fill; empty binds nothing.
    QString dataset;
    /// A detail of the virtual table `master` before it: its parameters `masterFields`
    /// (";"-separated) take the master's current row's fields of the same names, and the
    /// layout dataset asks it again for each master row.
    QString master, masterFields;
    /// The virtual table before it in whose database its statement runs, over that one's
    /// sources (copied once for both); its own `sources` join them. Empty: a database of its
    /// own.
    QString database;
};

/// What one report run asks for: the statements, then every text it writes into the layout.
/// A form's plan() builds it from its inputs after its checks; TBASERPForm hands it to
/// ReportRun. An unset text is not written: the layout's memo keeps what it has.
struct ReportPlan {
    /// How the statements travel: in one multi-query request, in order on one connection
    /// and transaction (a function called first fills what the next ones read), or each as
    /// a client query of its own.
    enum class Fetch { OneRequest, ClientQueries };
    Fetch fetch = Fetch::OneRequest;
    /// Behind the wait window (most forms); off, on the main thread.
    bool waitWindow = true;
    /// The wait window's text.
    QString waitText = QStringLiteral("Đang thực hiện .....");
    QVector<ReportTable> tables;
    /// SQL over the fetched rows, after the fetch; their datasets join the result's tables.
    QVector<VirtualTable> virtualTables;

    /// txtTITLE and txtTITLE2; the base form sets the title box's text upper-cased when the
    /// form leaves it unset.
    std::optional<QString> title;
    /// txtTHOIGIAN and txtTHOIGIAN2 (see ReportTexts for the patterns).
    std::optional<QString> period;
    /// txtTHOIGIAN2 when it differs from txtTHOIGIAN.
    std::optional<QString> period2;
    /// txtDOITUONG and txtDOITUONG2.
    std::optional<QString> description;
    /// txtThongTu: the legal form's number (2 books, 3 land ...); 0 writes none.
    int legalForm = 0;
    /// The asset class the legal form's letter comes from (1 A, 2 B, else C).
    int assetClass = 0;
    /// VDVT: true "Nghìn đồng", false "Đồng"; unset leaves the variable.
    std::optional<bool> moneyInThousands;
    /// Of two page variants the one shown (the other, `pageHidden`, hidden); empty: both as
    /// the layout has them.
    QString pageShown, pageHidden;
    /// Further memos and their texts, such as the column captions txtMa and txtTen.
    QVector<std::pair<QString, QString>> captions;
    /// Memos whose texts come from the fetched rows (a sheet's documents line), written after
    /// the captions; none when unset.
    std::function<QVector<std::pair<QString, QString>>(const ReportResult&)> fetchedCaptions;
    /// The one-row header table bound as "rDBF2": TEN_CQ2 and TEN_CQX from the unit, then
    /// `headerFields` (spreadsheet forms write the signature fields there).
    bool headerRow = false;
    QVector<std::pair<QString, QString>> headerFields;
    /// False: fetch and write, but prepare no pages (a form that fills a workbook instead).
    bool preparePages = true;
    /// Called once the fetch has returned, before anything is bound or written (a form that
    /// reports the request's time); not called when the fetch fails.
    std::function<void()> afterFetch;

    /// Of the two pages Page1 and Page2: Page2 shown and Page1 hidden when `second`, else the
    /// reverse (the lists grouped by managing unit or not).
    void choosePage(bool second)
    {
        pageShown = second ? QStringLiteral("Page2") : QStringLiteral("Page1");
        pageHidden = second ? QStringLiteral("Page1") : QStringLiteral("Page2");
    }
    /// Adds a table and returns it, to set its statement.
    ReportTable& add(const QString& name, int tag, const QString& sql, const QString& dataset = {})
    {
        tables.push_back(ReportTable{name, tag, SqlStatement{sql, {}}, dataset, std::nullopt, {}, true, false});
        return tables.back();
    }
};
