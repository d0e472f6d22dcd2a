#pragma once

class OpenerRegistry;
class ReportFormRegistry;

/// Adds the openers of this folder's forms to `registry` (main() calls it at start-up),
/// each under its key of core/OpenerKeys.h, and this folder's report forms to the report
/// menu's form registry.
void registerReportsOpeners(OpenerRegistry& registry);

/// Adds this folder's report forms to `forms` under their class names.
void registerReportForms(ReportFormRegistry& forms);
