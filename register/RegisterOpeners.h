#pragma once

class OpenerRegistry;

/// Adds the openers of this folder's forms to `registry` (main() calls it at start-up),
/// each under its key of core/OpenerKeys.h.
void registerRegisterOpeners(OpenerRegistry& registry);
