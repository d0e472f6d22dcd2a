#pragma once

class OpenerRegistry;
class ReportFormRegistry;
class TDUCCDCForm;
class ToolVoucherForm;

/// Adds the openers of this folder's forms to `registry` (main() calls it at start-up),
/// each under its key of core/OpenerKeys.h.
void registerToolsOpeners(OpenerRegistry& registry);
/// Adds this folder's report forms (the tool lists and the tool stock) to the report menu's
/// registry; registerToolsOpeners calls it.
void registerToolReportForms(ReportFormRegistry& forms);

/// What a tool voucher's menu entry does before showing it: reopens the catalogs its lookups
/// read (using units, managing units, tools, detail groups) for the current unit and opens
/// the voucher's header query (empty) and lines query.
void prepareToolVoucher(ToolVoucherForm& form);
/// Closes those catalogs again (after the voucher closed).
void closeToolVoucherCatalogs();
/// What the balances' menu entry does before showing them: reopens the same catalogs and the
/// unit's balance rows.
void prepareToolBalances(TDUCCDCForm& form);
