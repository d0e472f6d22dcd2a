#pragma once

#include <QString>

class OpenerRegistry;

/// Adds the openers of this folder's forms to `registry` (main() calls it at start-up),
/// each under its key of core/OpenerKeys.h.
void registerChangesOpeners(OpenerRegistry& registry);

namespace ChangesOpeners {

/// The other-asset change browser of class `PHAN_LOAI` and other-asset type `LOAI_TS` (1
/// other assets, 2 other transport vehicles), shown modally and freed on return.
void OpenBdKhac(const QString& caption, int PHAN_LOAI, int LOAI_TS);

}  // namespace ChangesOpeners
