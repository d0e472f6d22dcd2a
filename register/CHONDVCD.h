#pragma once

#include "framework/forms/Base.h"
#include "framework/client/ClientQuery.h"

class QLineEdit;
namespace Ui { class TChonDvCdPanel; }

/// Picks one unit by its code for the subordinate-unit list `lDS`. Leaving the code box
/// shows the unit's name; "&Chấp nhận" accepts a unit that exists and is not in the list yet
/// (`lMA_DVCD`, `lTEN_DVCD`), else says why and stays open. Any other way out leaves both
/// outputs empty.
class TChonDvCdForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TChonDvCdForm(QWidget* owner = nullptr);
    ~TChonDvCdForm() override;

    ClientQuery qdChonDv{QStringLiteral("qdChonDv")};
    orv::data::Dataset* lDS = nullptr;
    QString lMA_DVCD;
    QString lTEN_DVCD;

    QLineEdit* txtMA_DVSD() const;
    QLineEdit* txtTEN_DVSD() const;

    void txtMA_DVSDExit();
    void btChapNhanClick();

protected:
    void btHuyBoClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::TChonDvCdPanel* ui;
};
