#pragma once

#include "search/AssetSearchDialog.h"

namespace Ui { class TTim_NhaPanel; }

/// The house search: the grade and the total floor area beside the common criteria; its
/// date boxes may stay blank (an open range below, 31/12 of the working year above).
class TTim_NhaForm : public AssetSearchDialog {
    Q_OBJECT
public:
    explicit TTim_NhaForm(QWidget* owner = nullptr);
    ~TTim_NhaForm() override;

protected:
    void addKindCriteria(AssetSearch::Criteria& c) const override;
    QString groupListSql() const override;
    QString noResultText() const override;
    void showResults() override;
    bool kindExit(QWidget* box) override;

private:
    Ui::TTim_NhaPanel* ui;
};
