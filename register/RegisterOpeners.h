#pragma once

#include <QString>

class OpenerRegistry;

/// Adds the openers of this folder's forms to `registry` (main() calls it at start-up),
/// each under its key of core/OpenerKeys.h.
void registerRegisterOpeners(OpenerRegistry& registry);

/// The register's forms as the main window opens them: each creates its form, gives it the
/// caption and mode fields, opens its queries with the current unit, shows it modally and
/// frees it. An error of a step ends the opening (the form is freed) and reaches the caller.
namespace RegisterOpeners {

/// The land card in entry mode `LOAI_SL` (1 new acquisition, 2 opening balance) for asset
/// class `PHAN_LOAI`.
void OpenDatCard(const QString& caption, int LOAI_SL, int PHAN_LOAI);
/// The house card, likewise; its wear rates are opened before it shows.
void OpenNhaCard(const QString& caption, int LOAI_SL, int PHAN_LOAI);
/// The vehicle card for cars (`O_TO` 1) or motorbikes (0), likewise.
void OpenOtoCard(const QString& caption, int LOAI_SL, int PHAN_LOAI, int O_TO);
/// The other-asset card for other assets (`LOAI_TS` 1) or other transport vehicles (2),
/// likewise; it opens empty and shows assets once searched or inserted.
void OpenKhacCard(const QString& caption, int LOAI_SL, int PHAN_LOAI, int LOAI_TS);
void OpenDmpb(const QString& caption);
void OpenDmDvsd(const QString& caption);
void OpenDmClk(const QString& caption);
void OpenDmCdanh(const QString& caption);
/// The asset-type catalog of class `PHAN_LOAI`; the data module's shared asset-type list is
/// closed when it returns.
void OpenDmLts(const QString& caption, int PHAN_LOAI);
void OpenDmDv(const QString& caption);
/// The subordinate-unit list, which keeps its own caption.
void OpenDmDvCd();

}  // namespace RegisterOpeners
