#pragma once

#include "search/AssetSearchDialog.h"

namespace Ui { class TTim_OtoPanel; }

/// The vehicle search, for cars (`Lo_tO` 1) or motorbikes (0), which the opener sets.
class TTim_OtoForm : public AssetSearchDialog {
    Q_OBJECT
public:
    explicit TTim_OtoForm(QWidget* owner = nullptr);
    ~TTim_OtoForm() override;

    int Lo_tO = 1;

protected:
    void addKindCriteria(AssetSearch::Criteria& c) const override;
    QString groupListSql() const override;
    void bindGroupList(int index) override;
    QString noResultText() const override;
    void showResults() override;

private:
    Ui::TTim_OtoPanel* ui;
};
