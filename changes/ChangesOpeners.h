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

/// The vehicle change browser of class `PHAN_LOAI`, cars (`O_TO` 1) or motorbikes (0).
void OpenBdOto(const QString& caption, int PHAN_LOAI, int O_TO);
/// The house change browser of class `PHAN_LOAI`.
void OpenBdNha(const QString& caption, int PHAN_LOAI);
/// The land change browser of class `PHAN_LOAI`, with the address catalogs open.
void OpenBdDat(const QString& caption, int PHAN_LOAI);

}  // namespace ChangesOpeners
