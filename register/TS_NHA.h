#pragma once

#include "register/MoneyAssetCard.h"

namespace Ui { class TTS_NHAPanel; }

/// The asset card of houses and buildings: type, name, address, technical data, grade,
/// year of construction, in-use date, department, using unit, force and two tracked
/// objects, floors and areas, the money block, and the split of the floor area over seven
/// uses, which must add up to the total floor area. Kind digit 2; it has a search mode.
class TTS_NHAForm : public TMoneyAssetCard {
    Q_OBJECT
public:
    explicit TTS_NHAForm(QWidget* owner = nullptr);
    ~TTS_NHAForm() override;

    ClientQuery qdTS_NHA{QStringLiteral("qdTS_NHA")};
    ClientQuery& cardQuery() override { return qdTS_NHA; }

    /// The card query's text for `where` (the rows the card shows).
    static QString cardSql(const QString& where);

protected:
    int kindDigit() const override { return 2; }
    QString assetTable() const override { return QStringLiteral("ts_nha"); }
    QString firstReason() const override { return QStringLiteral("006"); }
    QList<QWidget*> nameBoxes() const override;
    void ownChecks() override;
    void checksAfterNumbering() override;
    QWidget* lastDataField() const override;
    QString singleAssetSql() const override;
    int openingBalanceShowShortening() const override { return 55; }
    int openingBalanceOpenerShortening() const override { return 70; }
    bool lowersResidualToCost() const override { return true; }
    const QStringList& allocationSources() const override { return FundingSplit::allocationSourcesOfHouses(); }

private:
    void setUpQueries();
    void setUpBoxes();
    void txtTONG_DIEN_TICH_SANExit();

    Ui::TTS_NHAPanel* ui;
};
