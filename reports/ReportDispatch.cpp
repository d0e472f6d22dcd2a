/*
 * Maps a report code from the menu to the form that shows it and to the settings that form starts
 * with. The table is built once from rows that name a form, the codes it serves, its variant
 * numbers, its boxes and its catalogs. openForm finds the row, looks the form up in the registry,
 * creates it and hands it the variant that variantOf makes of the table row and the menu row. Many
 * codes share one form and differ just in these settings, so a new report often needs no more than
 * a row.
 */
#include "reports/ReportDispatch.h"

#include "reports/BaseRP.h"
#include "reports/ReportFormRegistry.h"


namespace ReportDispatch {

namespace {

using Row = ReportDispatchRow;
using Cat = ReportDispatchRow::Catalog;

// A code is the group times 10000 plus the report number: groups {1, 5} with number 10 give 10010
// and 50010. Numbers must stay below 10000, or they would run into the next group.
QVector<int> codes(std::initializer_list<int> groups, std::initializer_list<int> numbers)
{
    QVector<int> out;
    for (int n : numbers)
        for (int g : groups)
            out.append(g * 10000 + n);
    return out;
}

// The first group has no class; 5, 6 and 7 stand for classes 1, 2 and 3 in classOfCode. The
// consolidated groups below follow the same pattern with 10 and 15 to 17.
const std::initializer_list<int> Single = {1, 5, 6, 7};
const std::initializer_list<int> Consolidated = {10, 15, 16, 17};
const std::initializer_list<int> Both = {1, 5, 6, 7, 10, 15, 16, 17};

const QVector<Cat> Own = {{"qdDMLTS"}};
const QVector<Cat> OwnAndFrame = {{"qdDMLTS"}, {"fma.qdDMLTS"}};
const QVector<Cat> Frame = {{"fma.qdDMLTS"}};
const char* const FrameBox = "fma.txtMa_LTS";
const char* const OwnBox = "txtMa_LTS";

QVector<Row> buildTable()
{
    QVector<Row> t;
    // Takes report numbers, not full codes, and expands them over the four single-unit groups.
    // Reports whose box or catalogs differ from this pattern are appended as rows of their own.
    auto single = [&](std::initializer_list<int> n, const char* form, qint16 loaiBc = 0) {
        t.append(Row{.codes = codes(Single, n), .form = form, .loaiBc = loaiBc, .classFromCode = true,
                     .boxOff = FrameBox, .catalogs = OwnAndFrame});
    };
    auto consolidated = [&](std::initializer_list<int> n, const char* form, qint16 loaiBc = 0) {
        t.append(Row{.codes = codes(Consolidated, n), .form = form, .loaiBc = loaiBc, .classFromCode = true,
                     .boxOff = FrameBox, .catalogs = Frame});
    };
    // Takes full codes as they stand. classFromCode is not set, so these rows get no class from
    // the code and no box switched off through boxOff.
    auto older = [&](std::initializer_list<int> rids, const char* form, qint16 loaiBc = 0) {
        t.append(Row{.codes = QVector<int>(rids), .form = form, .loaiBc = loaiBc});
    };
    // The argument order is loaiSl, then loaiBc: 80125 passes 1, 2 and so gets loaiSl 1 and loaiBc
    // 2.
    auto tool = [&](int rid, const char* form, qint16 loaiSl, qint16 loaiBc, QStringList off, QStringList on) {
        t.append(Row{.codes = {rid}, .form = form, .loaiBc = loaiBc, .loaiSl = loaiSl, .disable = off, .enable = on});
    };

    // Single-unit reports.
    for (auto [n, form] : {std::pair{2, "TBKTANGFORM"}, std::pair{4, "TBKGIAMFORM"}})
        t.append(Row{.codes = codes(Single, {n}), .form = form, .classFromCode = true, .boxOff = OwnBox,
                     .catalogs = Own});
    single({10}, "TSOTS3FORM", 9);
    single({20}, "TSOTS1FORM");
    t.append(Row{.codes = codes(Single, {30}), .form = "TSOTS2FORM", .classFromCode = true, .boxOff = OwnBox,
                 .catalogs = Own});
    single({32}, "TSOTS21FORM");
    single({40}, "TSOTS3FORM", 0);
    t.append(Row{.codes = codes(Single, {50}), .form = "TSOTS1FORM", .checkPb = true, .classFromCode = true,
                 .boxOff = FrameBox, .catalogs = OwnAndFrame});
    single({60, 80}, "TSOTS3FORM", 2);
    single({64, 90}, "TSOTS3FORM", 4);
    // No boxOff here, so the variant switches off no box even for codes without a class, such as
    // 10066.
    t.append(Row{.codes = codes(Both, {66}), .form = "TM3FORM", .classFromCode = true});
    t.append(Row{.codes = codes(Single, {68}), .form = "TM4FORM", .classFromCode = true, .boxOff = OwnBox,
                 .catalogs = Own});
    // Numbers 70 and 72 open the same form; oTo and the loaiTs of the catalogs (3 or 4) tell them
    // apart.
    t.append(Row{.codes = codes(Single, {70}), .form = "TM5FORM", .oTo = 1, .classFromCode = true,
                 .boxOff = FrameBox, .catalogs = {{"qdDMLTS", 3}, {"fma.qdDMLTS", 3}}});
    // Number 72 exists for groups 6 and 7 alone, so 60072 is found and 10072 is not. Both groups
    // carry a class, which is why no boxOff is given.
    t.append(Row{.codes = codes({6, 7}, {72}), .form = "TM5FORM", .oTo = 0, .classFromCode = true,
                 .catalogs = {{"qdDMLTS", 4}, {"fma.qdDMLTS", 4}}});
    t.append(Row{.codes = codes(Single, {74}), .form = "TM7FORM", .classFromCode = true, .boxOff = FrameBox,
                 .catalogs = {{"qdDMLTS"}, {"fma.qdDMLTS", 5}}});
    single({92}, "TSOTS3FORM", 15);
    single({100}, "TSOTS3FORM", 5);
    single({102}, "TSOTS3FORM", 8);
    single({104}, "TSOTS3FORM", 16);
    single({505}, "TSOTS3FORM", 10);
    single({510}, "TSOTS3FORM", 11);
    single({515}, "TSOTS3FORM", 14);
    single({520}, "TSOTS3FORM", 12);
    single({525}, "TSOTS3FORM", 13);
    single({120}, "TBCTGFORM");
    single({130}, "TBCTGFORM", 2);
    // loaiBc arrives as an int, and brace initialisation rejects narrowing a variable, hence the
    // cast.
    for (auto [n, form, loaiBc] : {std::tuple{135, "TBCTG2FORM", 2}, std::tuple{140, "TBBKKFORM", 0}})
        t.append(Row{.codes = codes(Single, {n}), .form = form, .loaiBc = qint16(loaiBc), .classFromCode = true,
                     .boxOff = OwnBox, .catalogs = Own});
    t.append(Row{.codes = {10310}, .form = "TDKTS01FORM"});
    t.append(Row{.codes = codes(Both, {320}), .form = "TDKTS02FORM", .classFromCode = true});
    t.append(Row{.codes = codes(Both, {330}), .form = "TDKTS03FORM", .classFromCode = true});

    // Older consolidated reports.
    older({40020}, "TSOTS1_THFORM");
    older({40030}, "TSOTS2_THFORM");
    older({40040, 40080}, "TSOTS3_THFORM", 0);
    older({40060}, "TSOTS3_THFORM", 2);
    older({40090}, "TSOTS3_THFORM", 4);
    older({40100}, "TSOTS3_THFORM", 5);
    older({40102}, "TTHHMTK_THForm");
    older({40120}, "TBCTG_THFORM");
    older({40130}, "TBCTG2_THFORM", 1);
    older({40135}, "TBCTG2_THFORM", 2);
    older({40310}, "TDKTS01_THFORM");
    older({40320}, "TDKTS02_THFORM");
    older({40330}, "TDKTS03_THFORM");

    // Consolidated reports by class.
    consolidated({64, 90}, "TSOTS3_THFORM", 4);
    consolidated({92}, "TSOTS3_THFORM", 15);
    consolidated({100}, "TSOTS3_THFORM", 5);
    consolidated({102}, "TSOTS3_THFORM", 8);
    consolidated({104}, "TSOTS3_THFORM", 16);
    consolidated({510}, "TSOTS3_THFORM", 11);
    consolidated({68}, "TM4_THFORM");
    // The consolidated pair repeats the split of 70 and 72, with the frame's catalog as the single
    // one to open.
    t.append(Row{.codes = codes(Consolidated, {70}), .form = "TM5_THFORM", .oTo = 1, .classFromCode = true,
                 .boxOff = FrameBox, .catalogs = {{"fma.qdDMLTS", 3}}});
    t.append(Row{.codes = codes({16, 17}, {72}), .form = "TM5_THFORM", .oTo = 0, .classFromCode = true,
                 .catalogs = {{"fma.qdDMLTS", 4}}});
    consolidated({74}, "TM7_THFORM");
    consolidated({120}, "TBCTG_THFORM");
    consolidated({130}, "TBCTG_THFORM", 2);

    // Tool reports.
    const QString ngay1 = QStringLiteral("txtNgay1"), ccdc = QStringLiteral("txtMa_CCDC");
    older({80002}, "TBKTANGCCForm");
    older({80004}, "TBKGIAMCCForm");
    tool(80120, "TTHNXTForm", 1, 1, {ngay1}, {ccdc});
    tool(80125, "TTHNXTForm", 1, 2, {ngay1}, {ccdc});
    tool(80022, "TTHNXTForm", 2, 1, {ccdc, ngay1}, {});
    tool(80024, "TTHNXTForm", 2, 2, {ngay1, ccdc}, {});
    tool(80042, "TTHNXTForm", 3, 1, {ngay1}, {ccdc});
    tool(80032, "TTHNXTForm", 4, 1, {ngay1, QStringLiteral("txtMa_Pb"), QStringLiteral("txtMA_DVSD")}, {ccdc});
    return t;
}

}  // namespace

const QVector<ReportDispatchRow>& table()
{
    // Built on the first call and kept for the life of the program, so the pointers find returns
    // stay valid.
    static const QVector<ReportDispatchRow> rows = buildTable();
    return rows;
}

const ReportDispatchRow* find(int rid)
{
    // The first row holding the code wins; a code entered twice would leave the later row unused.
    for (const ReportDispatchRow& row : table())
        if (row.codes.contains(rid))
            return &row;
    return nullptr;
}

qint16 classOfCode(int rid)
{
    // Integer division drops the report number: 160072 gives 16 and so class 2, while 10310 gives
    // 1 and 40020 gives 4, both without a class.
    switch (rid / 10000) {
    case 5: case 15: return 1;
    case 6: case 16: return 2;
    case 7: case 17: return 3;
    default: return 0;
    }
}

ReportVariant variantOf(const ReportDispatchRow& row, const ReportMenuRow& menuRow)
{
    ReportVariant v;
    v.code = menuRow.rid;
    v.caption = menuRow.rname;
    v.title = menuRow.rtitle;
    v.layout = menuRow.reporttmp;
    v.loaiBc = row.loaiBc;
    v.loaiSl = row.loaiSl;
    v.checkPb = row.checkPb;
    v.oTo = row.oTo;
    v.disabled = row.disable;
    v.enabled = row.enable;
    if (row.classFromCode) {
        v.assetClass = classOfCode(menuRow.rid);
        // Without a class there is no class to list groups for, so the group box is switched off:
        // 10010 disables fma.txtMa_LTS, 50010 has class 1 and leaves it on.
        if (v.assetClass == 0 && row.boxOff)
            v.disabled << QString::fromLatin1(row.boxOff);
    }
    for (const ReportDispatchRow::Catalog& c : row.catalogs)
        v.catalogs.append({QString::fromLatin1(c.name), c.loaiTs});
    return v;
}

std::unique_ptr<TBASERPForm> openForm(const ReportMenuRow& menuRow)
{
    const ReportDispatchRow* row = find(menuRow.rid);
    if (!row)
        return nullptr;
    const ReportFormRegistry::Entry* entry = ReportFormRegistry::instance().find(QString::fromLatin1(row->form));
    if (!entry || !entry->create)
        return nullptr;
    // beforeCreate runs ahead of the form's creation, so a refusal returns null with nothing
    // built. The caller sees the same null for an unknown code or an unregistered form.
    if (entry->beforeCreate && !entry->beforeCreate())
        return nullptr;
    std::unique_ptr<TBASERPForm> form = entry->create();
    form->setUp(variantOf(*row, menuRow));
    // Runs after setUp because such a step may depend on what the variant did, as the switch to
    // the list of every group does when the frame's own list stayed closed.
    if (entry->afterSetUp)
        entry->afterSetUp(*form);
    return form;
}

}  // namespace ReportDispatch
