#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/forms/RegisterEditForm.h"
#include "framework/lookup/zkLookup.h"

#include <QPointer>

#include <functional>
#include <initializer_list>

class QGroupBox;
class ReasonRadioGroup;
namespace orv::data { class DataSource; class DbEdit; class DbDateEdit; }

/// What the four asset cards share. A card shows and edits, one row at a time, the rows of
/// one asset table of the current unit for one asset class (`lPhan_Loai`) and entry mode
/// (`lLoai_Nhap`: 1 new acquisition with a voucher, 2 opening balance). Its controls stay
/// disabled until the first Insert or Edit; every code box is checked against its catalog as
/// the cursor leaves it (or on F5); Save runs the card's checks in order, numbers the asset
/// when its code is empty and sends the row at once.
///
/// Numbering takes the unit's largest stored number of the kind plus one; the database keeps
/// that number unique, and a save that lost the race to another workstation numbers again
/// and sends again, so two cards saving at once get two numbers and neither is refused.
///
/// A descendant builds its widgets, points the shared members at them, registers its code
/// boxes and fills in the hooks below.
class TAssetCard : public TRegisterEditForm {
    Q_OBJECT
public:
    explicit TAssetCard(QWidget* owner = nullptr);
    ~TAssetCard() override;

    // --- mode fields the opener sets before the card is shown -----------------------------
    qint16 lLoai_Nhap = 1;
    qint16 lPhan_Loai = 1;
    /// Opened from a search result: the card edits its one asset at once and closes after
    /// the first successful save (house, vehicle and other-asset cards).
    bool lKqTim = false;
    /// The current row was appended here and is not saved yet (from Insert to the next Edit
    /// or the end of a save that got past its checks).
    bool lIsNew = false;
    /// The columns of the List window in their order (empty: the card query's field order).
    QStringList listColumns;

    // --- what every card has --------------------------------------------------------------
    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};
    /// The card query over the asset table (set up by the descendant).
    virtual ClientQuery& cardQuery() = 0;
    orv::data::DataSource* DataSource1() const { return m_source; }
    TZkLookup* LuLTS;
    TZkLookup* LuPB;
    TZkLookup* luDVTS;

    QWidget* opNgay = nullptr;
    QWidget* opThong_Tin = nullptr;
    orv::data::DbEdit* txtSo_Ct = nullptr;
    orv::data::DbDateEdit* txtNgay_Ct = nullptr;
    orv::data::DbEdit* txtMa_LTS = nullptr;
    orv::data::DbEdit* txtMa_Ts = nullptr;
    orv::data::DbEdit* txtTen_Ts = nullptr;
    orv::data::DbEdit* txtMa_Pb = nullptr;
    orv::data::DbEdit* txtMA_DVSD = nullptr;
    QWidget* reasonBand = nullptr;
    ReasonRadioGroup* RgLY_DO_TANG = nullptr;

    // --- navigator handlers ---------------------------------------------------------------
    void DBZKNavigator1BtnInsert();
    void DBZKNavigator1BtnEdit();
    void DBZKNavigator1BtnDelete();
    void DBZKNavigator1BtnList();
    void DBZKNavigator1BtnPost();

    /// The card's code check of Part "ValidMa": true when the row holds a code found in the
    /// catalog (which then stands on it), false when the code was left blank without a
    /// lookup. A cancelled lookup puts the cursor back in the box and aborts (SilentAbort).
    bool ValidMa(orv::data::DbEdit* box, TZkLookup* lookup, bool readOnly, const QString& locateBy,
                 const QString& code, const QString& caption, bool blankOpens);

    /// True when "MATS.txt" lies in the program folder: the user may type asset codes.
    static bool userTypesAssetCodes();

    /// Search-result mode: narrows the card to the asset `id` of class `phanLoai` in the
    /// current unit, keeps only Save and Close (and List where the card keeps it), takes the
    /// entry mode and class from the row, and sets `lKqTim`, so the card goes into Edit as
    /// it is shown and closes after its first successful save. The caller sets the caption
    /// and shows the card. Only cards with a search mode (singleAssetSql) take it.
    void openSearchResult(qint64 id, int phanLoai);

protected:
    /// One code box: its check as the cursor leaves it (and on F5). `prepare` runs first
    /// (the address chain narrows its list there); `copy` fills the row from the catalog row
    /// found or chosen; `clear` runs for an optional code left blank.
    struct CodeBox {
        orv::data::DbEdit* box = nullptr;
        TZkLookup* lookup = nullptr;
        bool readOnly = true;
        QString locateBy;
        bool blankOpens = true;
        QString caption;
        std::function<void()> prepare;
        std::function<void()> copy;
        std::function<void()> clear;
        /// When given and false, leaving the box checks nothing.
        std::function<bool()> when;
    };
    void addCodeBox(const CodeBox& codeBox);

    // --- what each card gives -------------------------------------------------------------
    /// 1 land, 2 house, 3 vehicle, 4 other asset.
    virtual int kindDigit() const = 0;
    /// The asset table the card query writes (for the number conflict).
    virtual QString assetTable() const = 0;
    /// The reason a new acquisition starts with.
    virtual QString firstReason() const = 0;
    /// The name boxes beside code boxes, which stay disabled.
    virtual QList<QWidget*> nameBoxes() const = 0;
    /// The boxes Insert and Edit leave disabled (the name boxes, and what the card's kind
    /// never edits).
    virtual QList<QWidget*> boxesKeptDisabled() const { return nameBoxes(); }
    /// What Save says when the department is missing, and when no code could be given.
    virtual QString missingDepartmentText() const { return QStringLiteral("Chưa vào đối tượng quản lý"); }
    virtual QString missingCodeText() const { return QStringLiteral("Chưa nhập mã tài sản"); }
    /// The card's own defaults of a new row.
    virtual void insertDefaults() {}
    /// The checks of Save before the numbering, in the card's order. The common order is
    /// the voucher, the asset type, the name, the department, then ownChecks.
    virtual void saveChecks();
    /// The card's own checks, between the department check and the numbering.
    virtual void ownChecks() {}
    /// The card's checks after the numbering (the number stays in the row when they refuse).
    virtual void checksAfterNumbering() {}
    /// The card query's text narrowed to one asset (`:pma_dv2`, `:pphan_loai`, `:pid`);
    /// empty for a card without a search mode.
    virtual QString singleAssetSql() const { return {}; }
    /// Reopens the card's asset-type list (and what else its code checks read) for the
    /// class and kind the card now has.
    virtual void openAssetTypes();
    /// Search-result mode keeps the List button on this card.
    virtual bool keepsListInSearchMode() const { return false; }
    /// Pixels an opening balance card takes off its height as it is shown, and those its
    /// opener takes off before.
    virtual int openingBalanceShowShortening() const { return 0; }
    virtual int openingBalanceOpenerShortening() const { return 100; }

    // --- the common steps of Save, for a card that orders them its own way ------------------
    void checkVoucher();
    void checkAssetType();
    void checkName();
    void checkDepartment();
    /// Appends a new row with the common defaults. `newLine`: it repeats the voucher of the
    /// row that was current and the focus goes to the asset type.
    void addAssetRow(bool newLine);
    /// The card's last data field (leaving it forward goes to the reason group or Save).
    virtual QWidget* lastDataField() const = 0;

    /// A lookup over `catalog` keyed and searched by MA_HIEU, anywhere in the text.
    static TZkLookup* makeLookup(QObject* owner, const char* name, orv::data::Dataset* catalog);
    /// The quick editor of a catalog row from a lookup window: `mode` 1 adds a row of the
    /// unit (with an ID when `withId`), 2 edits the current one.
    static void editCatalogRow(orv::data::Dataset& catalog, short mode, const QString& codeLabel,
                               const QString& nameLabel, const QString& addCaption, const QString& editCaption,
                               bool withId);
    /// Copies column `from` of the catalog's current row into `to` of the card row.
    void copyFromCatalog(const char* to, orv::data::Dataset& catalog, const char* from);
    /// Puts the card's designed panel (a .ui with the common controls under their names)
    /// into the client area and points the shared members at its controls.
    template <class Panel>
    void hostPanel(Panel* ui)
    {
        auto* panel = new QWidget(clientArea());
        ui->setupUi(panel);
        placePanel(panel);
        opNgay = ui->opNgay;
        opThong_Tin = ui->opThong_Tin;
        txtSo_Ct = ui->txtSo_Ct;
        txtNgay_Ct = ui->txtNgay_Ct;
        txtMa_LTS = ui->txtMa_LTS;
        txtMa_Ts = ui->txtMa_Ts;
        txtTen_Ts = ui->txtTen_Ts;
        txtMa_Pb = ui->txtMa_Pb;
        txtMA_DVSD = ui->txtMA_DVSD;
        reasonBand = ui->AdvLY_DO;
        RgLY_DO_TANG = ui->RgLY_DO_TANG;
    }
    /// One data-aware box of a card: its field, and for a text box its length (0: any) and
    /// whether it upper-cases what is typed; for a number box its display format.
    struct BoxBinding {
        QWidget* box;
        const char* field;
        int length = 0;
        bool upper = false;
        const char* format = "";
    };
    /// Binds each box to its field of the card row.
    void bindBoxes(std::initializer_list<BoxBinding> boxes);
    /// Runs after the voucher date box was left with an accepted date.
    virtual void voucherDateAccepted() {}

    /// Runs the common part of FormCreate: binds the navigator, disables the controls.
    void FormCreate() override;
    void FormShow() override;
    void showEvent(QShowEvent* event) override;

    /// Refuses the save or exit: shows `text`, focuses `focus`, aborts silently.
    [[noreturn]] void refuse(const QString& text, QWidget* focus);
    /// The box's text, trimmed, is empty.
    static bool isBlank(const QWidget* box);
    /// The unit's using units, read when the card first needs them: a unit may hold tens of
    /// thousands, which opening every card would read for nothing.
    static ClientQuery& usingUnits();
    /// The catalog holds a row whose `column` equals `value` exactly.
    static bool inCatalog(orv::data::Dataset& catalog, const QString& column, const QString& value);
    QString rowText(const QString& field) const;

private:
    void applyAssetCodeRule();
    void placePanel(QWidget* panel);
    void codeBoxExit(const CodeBox& codeBox);
    void numberTheAsset();
    void postAndSend();
    void checkVoucherDateBox();

    orv::data::DataSource* m_source;
    QVector<CodeBox> m_codeBoxes;
    /// The numbering step gave the row its number (so a conflict may renumber it).
    bool m_numbered = false;
    bool m_shown = false;
};
