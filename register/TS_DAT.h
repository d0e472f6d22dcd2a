#pragma once

#include "register/AssetCard.h"

namespace Ui { class TTS_DATPanel; }

/// The asset card of land plots: type, name, managing department and using unit, the
/// plot's address (province, district, commune and street), its area and value, the split
/// of the area over six uses, and its legal papers. Kind digit 1; no search mode, no New
/// line, no funding-source split.
class TTS_DATForm : public TAssetCard {
    Q_OBJECT
public:
    explicit TTS_DATForm(QWidget* owner = nullptr);
    ~TTS_DATForm() override;

    ClientQuery qdTS_DAT{QStringLiteral("qdTS_DAT")};
    ClientQuery& cardQuery() override { return qdTS_DAT; }
    TZkLookup* luTinh;
    TZkLookup* luHuyen;
    TZkLookup* luXa;

protected:
    int kindDigit() const override { return 1; }
    QString assetTable() const override { return QStringLiteral("ts_dat"); }
    QString firstReason() const override { return QStringLiteral("002"); }
    QList<QWidget*> nameBoxes() const override;
    void insertDefaults() override;
    void ownChecks() override;
    QWidget* lastDataField() const override;

private:
    void setUpQueries();
    void setUpBoxes();
    void setUpCodeBoxes();
    /// Reopens the district list for `province` (and the commune list for `district`).
    void narrowDistricts(const QString& province);
    void narrowCommunes(const QString& district);

    Ui::TTS_DATPanel* ui;
};
