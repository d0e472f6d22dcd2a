#pragma once

class OpenerRegistry;

/// Adds the openers of the asset searches to `registry` (main() calls it at start-up), each
/// under its key of core/OpenerKeys.h.
void registerSearchOpeners(OpenerRegistry& registry);
