#pragma once

class OpenerRegistry;
class ReportFormRegistry;

/// Adds the openers of this folder's forms to `registry` (main() calls it at start-up),
/// each under its key of core/OpenerKeys.h, and this folder's report forms to the report
/// menu's registry.
void registerSummaryOpeners(OpenerRegistry& registry);

/// Adds the summary and consolidated report forms, under their class names, to `forms`.
void registerSummaryReportForms(ReportFormRegistry& forms);
