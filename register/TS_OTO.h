#pragma once

#include "register/MoneyAssetCard.h"

namespace Ui { class TTS_OTOPanel; }
class ReasonRadioGroup;

/// The asset card of vehicles: cars (`lO_to` 1) and motorbikes (0, without the seat box).
/// Besides the common fields: brand, country of manufacture, plate, frame and engine
/// numbers, cylinder capacity, seats, year of manufacture, the user title (required for the
/// class-3 cars that serve a title), the state of use and the money block. New line
/// ("&Dòng Ctừ", F7) enters the next vehicle of the same voucher. Kind digit 3; it has a
/// search mode.
class TTS_OTOForm : public TMoneyAssetCard {
    Q_OBJECT
public:
    explicit TTS_OTOForm(QWidget* owner = nullptr);
    ~TTS_OTOForm() override;

    ClientQuery qdTS_OTO{QStringLiteral("qdTS_OTO")};
    ClientQuery& cardQuery() override { return qdTS_OTO; }
    /// The class, as this card spells it.
    qint16& lPhan_loai = lPhan_Loai;
    qint16 lO_to = 1;
    TZkLookup* luNhanXe;
    TZkLookup* luNuoc;
    TZkLookup* luCDANH;
    ReasonRadioGroup* opHien_Trang = nullptr;

    static QString cardSql(const QString& where);

protected:
    int kindDigit() const override { return 3; }
    QString assetTable() const override { return QStringLiteral("ts_oto"); }
    QString firstReason() const override { return QStringLiteral("009"); }
    QList<QWidget*> nameBoxes() const override;
    void insertDefaults() override;
    void saveChecks() override;
    QWidget* lastDataField() const override;
    QString singleAssetSql() const override;
    bool keepsListInSearchMode() const override { return true; }
    void openAssetTypes() override;
    void FormShow() override;

private:
    void setUpQueries();
    void setUpBoxes();
    void setUpCodeBoxes();
    /// The type's code serves a title ("3010101", "3010102").
    bool typeServesATitle() const;
    void applyUserTitleRule();

    Ui::TTS_OTOPanel* ui;
};
