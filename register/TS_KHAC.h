#pragma once

#include "register/MoneyAssetCard.h"

#include "platform/data/MemTable.h"

namespace Ui { class TTS_KHACPanel; }
class ReasonRadioGroup;

/// The asset card of other assets (`lLoai_Ts` 1) and other transport vehicles (2): besides
/// the common fields the technical data, serial number, year of manufacture, country, the
/// four transport boxes (plate, engine number, power, body material; never edited for other
/// assets), the state of use and the money block. The card opens empty: its rows come from
/// a search (nbSearch), or as the user inserts them one by one or as a batch of copies
/// (nbBatch). Kind digit 4, numbered over both kinds; it has a search mode.
class TTS_KHACForm : public TMoneyAssetCard {
    Q_OBJECT
public:
    explicit TTS_KHACForm(QWidget* owner = nullptr);
    ~TTS_KHACForm() override;

    ClientQuery qdTS_KHAC{QStringLiteral("qdTS_KHAC")};
    ClientQuery& cardQuery() override { return qdTS_KHAC; }
    /// The template row of a batch: the card query's structure and the row being copied.
    orv::data::MemTable qdTS_KHACC{QStringLiteral("qdTS_KHACC")};
    /// The class, as this card spells it.
    qint16& lPhan_loai = lPhan_Loai;
    /// 1 other assets, 2 other transport vehicles; 0 for a search result of either kind.
    qint16 lLoai_Ts = 1;
    TZkLookup* luNuoc;
    ReasonRadioGroup* opHien_Trang = nullptr;

    /// Asks the quantity of the batch and saves the copies of the current asset.
    void DBZKNavigator1BtnBatch();
    /// Asks the criteria and shows the assets found.
    void DBZKNavigator1BtnSearch();
    /// The list window over the card's rows; the row chosen stays current.
    void ShowAssetList() { DBZKNavigator1BtnList(); }

    /// The four boxes only other transport vehicles edit.
    QList<QWidget*> transportBoxes() const;

protected:
    int kindDigit() const override { return 4; }
    QString assetTable() const override { return QStringLiteral("ts_khac"); }
    QString firstReason() const override { return QStringLiteral("011"); }
    QList<QWidget*> nameBoxes() const override;
    QList<QWidget*> boxesKeptDisabled() const override;
    QString missingDepartmentText() const override { return QStringLiteral("Chưa vào đơn vị sử dụng"); }
    QString missingCodeText() const override { return QStringLiteral("Chưa nhập mã tài sản!"); }
    void insertDefaults() override;
    void ownChecks() override;
    QWidget* lastDataField() const override;
    QString singleAssetSql() const override;
    void openAssetTypes() override;
    int openingBalanceShowShortening() const override { return 55; }
    int openingBalanceOpenerShortening() const override { return 43; }

private:
    void setUpQueries();
    void setUpBoxes();
    void setUpCodeBoxes();

    Ui::TTS_KHACPanel* ui;
};
