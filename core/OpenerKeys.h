#pragma once

/// The opener keys the main menu and the main window's actions name. A business library
/// registers the opener of each of its forms under its key (OpenerRegistry::add); until a
/// form is registered its entries do nothing. What each opener reads of OpenerArgs is noted
/// beside its key; the caption comes with every call.
namespace OpenerKey {

// Asset cards: block, assetClass; vehicles also kind (the vehicle flag), other assets kind
// (the other-asset type).
inline constexpr char LandCard[] = "landCard";          ///< TTS_DATForm
inline constexpr char HouseCard[] = "houseCard";        ///< TTS_NHAForm
inline constexpr char VehicleCard[] = "vehicleCard";    ///< TTS_OTOForm
inline constexpr char OtherCard[] = "otherCard";        ///< TTS_KHACForm

// Change browsers: assetClass; vehicles and other assets also kind, as the cards.
inline constexpr char LandChanges[] = "landChanges";        ///< TBD_DATFORM
inline constexpr char HouseChanges[] = "houseChanges";      ///< TBD_NHAFORM
inline constexpr char VehicleChanges[] = "vehicleChanges";  ///< TBD_OTOFORM
inline constexpr char OtherChanges[] = "otherChanges";      ///< TBD_KHACFORM

// Tools and instruments: no arguments.
inline constexpr char ToolOpeningBalance[] = "toolOpeningBalance";  ///< TDUCCDCForm
inline constexpr char ToolReceipt[] = "toolReceipt";                ///< TCTPNForm
inline constexpr char ToolTransfer[] = "toolTransfer";              ///< TCTDCForm
inline constexpr char ToolIssue[] = "toolIssue";                    ///< TCTPXForm

// Batch vouchers: vehicles read kind (the vehicle flag).
inline constexpr char VehicleBatchDecrease[] = "vehicleBatchDecrease";  ///< TTL_LO_OTOForm
inline constexpr char OtherBatchDecrease[] = "otherBatchDecrease";      ///< TTL_LO_KHACForm
inline constexpr char VehicleBatchTransfer[] = "vehicleBatchTransfer";  ///< TDC_LO_OTOForm
inline constexpr char OtherBatchTransfer[] = "otherBatchTransfer";      ///< TDC_LO_KHACForm

// Searches: vehicles read kind (the vehicle flag).
inline constexpr char HouseSearch[] = "houseSearch";      ///< TTim_NhaForm
inline constexpr char VehicleSearch[] = "vehicleSearch";  ///< TTim_OtoForm
inline constexpr char OtherSearch[] = "otherSearch";      ///< TTim_KhacForm

// Catalogs: the asset-type catalog reads assetClass; the others no arguments.
inline constexpr char DepartmentCatalog[] = "departmentCatalog";          ///< TDMPBFORM
inline constexpr char UsingUnitCatalog[] = "usingUnitCatalog";            ///< TDMDVSDForm
inline constexpr char SubordinateUnitCatalog[] = "subordinateUnitCatalog";  ///< TDMDVCDform
inline constexpr char AssetTypeCatalog[] = "assetTypeCatalog";            ///< TDMLTSFORM
inline constexpr char SectorUnitCatalog[] = "sectorUnitCatalog";          ///< TDMDVFORM
inline constexpr char TitleCatalog[] = "titleCatalog";                    ///< TDMCDANHFORM
inline constexpr char ToolGroupCatalog[] = "toolGroupCatalog";            ///< TDMNCCDCFORM
inline constexpr char ToolCatalog[] = "toolCatalog";                      ///< TDMCCDC2FORM

// The report menu: reportGroup; the caption is the menu's title.
inline constexpr char ReportMenu[] = "reportMenu";  ///< TBAOCAOFORM

// Maintenance: no arguments.
inline constexpr char Backup[] = "backup";                  ///< TBackup2Form
inline constexpr char DiscBackup[] = "discBackup";          ///< TBackupCDForm
inline constexpr char Restore[] = "restore";                ///< TRestore2Form
inline constexpr char StructureCheck[] = "structureCheck";  ///< TCheckStruForm (local mode only)
inline constexpr char OnlineUpdate[] = "onlineUpdate";      ///< TUpdForm

}  // namespace OpenerKey

/// The main window's own commands: it runs them itself, they are never registered.
namespace MainCommand {
inline constexpr char Close[] = "main.close";                        ///< ends the work
inline constexpr char ChooseYear[] = "main.chooseYear";              ///< working year
inline constexpr char SystemParameters[] = "main.systemParameters";  ///< TSYSVARFORM
inline constexpr char Logon[] = "main.logon";
inline constexpr char Logout[] = "main.logout";
inline constexpr char UserManager[] = "main.userManager";            ///< TUSERMNGRFORM
inline constexpr char ComputeWear[] = "main.computeWear";            ///< yearly wear
inline constexpr char RemoveWear[] = "main.removeWear";
inline constexpr char UserGuide[] = "main.userGuide";                ///< HDSD/HDSD.PDF
}  // namespace MainCommand
