#pragma once

#include "search/AssetSearchDialog.h"

namespace Ui { class TTim_KhacPanel; }

/// The search of other assets, both types (other assets and other transport vehicles).
class TTim_KhacForm : public AssetSearchDialog {
    Q_OBJECT
public:
    explicit TTim_KhacForm(QWidget* owner = nullptr);
    ~TTim_KhacForm() override;

protected:
    void addKindCriteria(AssetSearch::Criteria& c) const override;
    QString groupListSql() const override;
    QString noResultText() const override;
    void showResults() override;

private:
    Ui::TTim_KhacPanel* ui;
};
