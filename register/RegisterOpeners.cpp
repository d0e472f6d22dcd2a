/*
 * Turns an opener key, a caption and a few integers into a modal form. registerRegisterOpeners
 * binds keys to lambdas that unpack the arguments and call an Open function. The card openers fill
 * the parameters of the asset-type list and of the card's rows, open both, set the mode fields and
 * then run exec(); plain catalogs go through showCatalog. The current unit's code and several
 * shared lists come from TSDMDF, so a list reopened here changes for its other users too.
 */
#include "register/RegisterOpeners.h"

#include "register/DMCDANH.h"
#include "register/DMCLK.h"
#include "register/DMDV.h"
#include "register/DMDVCD.h"
#include "register/DMDVSD.h"
#include "register/DMLTS.h"
#include "register/DMPB.h"
#include "register/TS_DAT.h"
#include "register/TS_KHAC.h"
#include "register/TS_NHA.h"
#include "register/TS_OTO.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/TSDMD.h"
#include "framework/navigator/DBZKNavigator.h"

#include <memory>

namespace RegisterOpeners {

namespace {

/// The countries, which the cards look codes up in. The unit's departments and forces were
/// opened a moment earlier by the card's creation, and the card reads its using units when it
/// first needs them: reading them here too would only cost time on a large unit.
void reopenCountries()
{
    TSDMDF->qdDMNUOC.close();
    TSDMDF->qdDMNUOC.open();
}

/// Opens a card query on the unit's rows of entry mode `LOAI_SL` and class `PHAN_LOAI`.
void openCardQuery(ClientQuery& q, int LOAI_SL, int PHAN_LOAI)
{
    // Only closes the query and fills the three common parameters. The caller opens it afterwards,
    // so that it can first add its own, such as PO_TO for vehicles or PLOAI_TS for other assets.
    q.close();
    q.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    q.params().param(QStringLiteral("PLOAI_SL")).setAsInteger(LOAI_SL);
    q.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(PHAN_LOAI);
}

/// An opening-balance card asks no voucher, enters no new line and is `shorter` pixels lower.
void layOutOpeningBalance(TAssetCard& card, int shorter)
{
    card.opNgay->hide();
    // Starts from the buttons the card already shows, so its other choices stay in place.
    TButtonSet shown = card.DBZKNavigator1()->VisibleButtons();
    card.DBZKNavigator1()->setVisibleButtons(shown.remove(nbNewItem));
    card.resize(card.width(), card.height() - shorter);
}

template <class Form>
void showCatalog(const QString& caption)
{
    auto form = std::make_unique<Form>();
    // An empty caption keeps the title the form gave itself; OpenDmDvCd relies on this by passing
    // {}.
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    form->exec();
}

}  // namespace

void OpenDatCard(const QString& caption, int LOAI_SL, int PHAN_LOAI)
{
    auto card = std::make_unique<TTS_DATForm>();
    card->setWindowTitle(caption);
    reopenCountries();
    // The card's constructor has already opened this list with its initial lPhan_Loai, so it is
    // reopened here for the requested class.
    card->qdDMLTS.close();
    card->qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(PHAN_LOAI);
    card->qdDMLTS.open();
    openCardQuery(card->qdTS_DAT, LOAI_SL, PHAN_LOAI);
    card->qdTS_DAT.open();
    // The mode fields must be set before exec(), which does not return until the card closes. The
    // cast keeps 16 bits, so a value above 32767 would not arrive unchanged.
    card->lLoai_Nhap = qint16(LOAI_SL);
    card->lPhan_Loai = qint16(PHAN_LOAI);
    // The land card's constructor asks for 860 by 700 pixels, so taking off 100 leaves 860 by 600.
    if (LOAI_SL == 2)
        layOutOpeningBalance(*card, 100);
    card->exec();
}

void OpenNhaCard(const QString& caption, int LOAI_SL, int PHAN_LOAI)
{
    auto card = std::make_unique<TTS_NHAForm>();
    card->setWindowTitle(caption);
    reopenCountries();
    card->lPhan_Loai = qint16(PHAN_LOAI);
    card->qdDMLTS.close();
    card->qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(PHAN_LOAI);
    card->qdDMLTS.open();
    openCardQuery(card->qdTS_NHA, LOAI_SL, PHAN_LOAI);
    card->qdTS_NHA.open();
    card->lLoai_Nhap = qint16(LOAI_SL);
    card->openWearRates();
    if (LOAI_SL == 2)
        layOutOpeningBalance(*card, 70);
    card->exec();
}

void OpenOtoCard(const QString& caption, int LOAI_SL, int PHAN_LOAI, int O_TO)
{
    auto card = std::make_unique<TTS_OTOForm>();
    card->lPhan_loai = qint16(PHAN_LOAI);
    card->lO_to = qint16(O_TO);
    card->qdDMLTS.close();
    card->qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(PHAN_LOAI);
    // The asset-type list needs a code derived from O_TO: 1 gives 3, and anything else, such as 0,
    // gives 4. The row query below takes O_TO unchanged.
    card->qdDMLTS.params().param(QStringLiteral("PLOAI_TS")).setAsInteger(O_TO == 1 ? 3 : 4);
    card->qdDMLTS.open();
    card->setWindowTitle(caption);
    openCardQuery(card->qdTS_OTO, LOAI_SL, PHAN_LOAI);
    card->qdTS_OTO.params().param(QStringLiteral("PO_TO")).setAsInteger(O_TO);
    card->qdTS_OTO.open();
    card->lLoai_Nhap = qint16(LOAI_SL);
    card->openWearRates();
    if (LOAI_SL == 2)
        layOutOpeningBalance(*card, 100);
    card->exec();
}

void OpenKhacCard(const QString& caption, int LOAI_SL, int PHAN_LOAI, int LOAI_TS)
{
    auto card = std::make_unique<TTS_KHACForm>();
    card->setWindowTitle(caption);
    reopenCountries();
    card->qdDMLTS.close();
    card->qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(PHAN_LOAI);
    // PLOAI_TS carries different codes in the two queries. For LOAI_TS 1 the asset-type list gets
    // 5 while the row query gets 1; for LOAI_TS 2 they get 6 and 2.
    card->qdDMLTS.params().param(QStringLiteral("PLOAI_TS")).setAsInteger(LOAI_TS == 1 ? 5 : 6);
    card->qdDMLTS.open();
    openCardQuery(card->qdTS_KHAC, LOAI_SL, PHAN_LOAI);
    card->qdTS_KHAC.params().param(QStringLiteral("PLOAI_TS")).setAsInteger(LOAI_TS);
    card->qdTS_KHAC.open();
    card->lLoai_Nhap = qint16(LOAI_SL);
    card->lPhan_loai = qint16(PHAN_LOAI);
    card->lLoai_Ts = qint16(LOAI_TS);
    card->openWearRates();
    // The transport boxes are switched off for LOAI_TS 1; for 2 they stay as the card set them up.
    if (LOAI_TS == 1)
        for (QWidget* box : card->transportBoxes())
            box->setEnabled(false);
    if (LOAI_SL == 2)
        layOutOpeningBalance(*card, 43);
    card->exec();
}

void OpenDmpb(const QString& caption) { showCatalog<TDMPBFORM>(caption); }
void OpenDmDvsd(const QString& caption) { showCatalog<TDMDVSDForm>(caption); }
void OpenDmClk(const QString& caption) { showCatalog<TDMCLKFORM>(caption); }
void OpenDmCdanh(const QString& caption) { showCatalog<TDMCDANHFORM>(caption); }

void OpenDmLts(const QString& caption, int PHAN_LOAI)
{
    auto form = std::make_unique<TDMLTSFORM>();
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    form->lPhan_loai = PHAN_LOAI;
    form->qdDMLTS.close();
    form->qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(PHAN_LOAI);
    form->qdDMLTS.open();
    // The destructor does the closing, so it happens after a normal return and also when exec()
    // throws. Locals are destroyed in reverse order, so the shared list closes while the form
    // still exists.
    struct CloseShared {
        ~CloseShared() { TSDMDF->qdDMLTS.close(); }
    } closeShared;
    form->exec();
}

void OpenDmDv(const QString& caption)
{
    auto form = std::make_unique<TDMDVFORM>();
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    form->qdDMDV.params().param(QStringLiteral("pma_dv2")).setAsString(TSDMDF->M_MA_DV2);
    form->qdDMDV.open();
    form->exec();
}

void OpenDmDvCd()
{
    showCatalog<TDMDVCDform>({});
}

}  // namespace RegisterOpeners

void registerRegisterOpeners(OpenerRegistry& registry)
{
    using namespace RegisterOpeners;
    // In these lambdas block becomes LOAI_SL and assetClass becomes PHAN_LOAI. Only the vehicle
    // and other-asset cards read kind, the first as O_TO and the second as LOAI_TS; swapping two
    // of these integers would still compile.
    registry.add(OpenerKey::LandCard, [](const QString& caption, const OpenerArgs& args) {
        OpenDatCard(caption, args.block, args.assetClass);
    });
    registry.add(OpenerKey::HouseCard, [](const QString& caption, const OpenerArgs& args) {
        OpenNhaCard(caption, args.block, args.assetClass);
    });
    registry.add(OpenerKey::VehicleCard, [](const QString& caption, const OpenerArgs& args) {
        OpenOtoCard(caption, args.block, args.assetClass, args.kind);
    });
    registry.add(OpenerKey::OtherCard, [](const QString& caption, const OpenerArgs& args) {
        OpenKhacCard(caption, args.block, args.assetClass, args.kind);
    });
    registry.add(OpenerKey::DepartmentCatalog, [](const QString& caption, const OpenerArgs&) { OpenDmpb(caption); });
    registry.add(OpenerKey::UsingUnitCatalog, [](const QString& caption, const OpenerArgs&) { OpenDmDvsd(caption); });
    registry.add(OpenerKey::SubordinateUnitCatalog, [](const QString&, const OpenerArgs&) { OpenDmDvCd(); });
    registry.add(OpenerKey::AssetTypeCatalog, [](const QString& caption, const OpenerArgs& args) {
        OpenDmLts(caption, args.assetClass);
    });
    registry.add(OpenerKey::SectorUnitCatalog, [](const QString& caption, const OpenerArgs&) { OpenDmDv(caption); });
    registry.add(OpenerKey::TitleCatalog, [](const QString& caption, const OpenerArgs&) { OpenDmCdanh(caption); });
}
