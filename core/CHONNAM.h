#pragma once

#include "framework/forms/Base.h"

class QSpinBox;
namespace Ui { class TChonNamPanel; }

/// The working-year chooser: one whole number, starting at the current calendar year.
class TChonNamForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TChonNamForm(QWidget* owner = nullptr);
    ~TChonNamForm() override;

    QSpinBox* spnNam() const;

    /// The years the box accepts: those a 16-bit working year holds and a date can carry.
    static constexpr int MinYear = 1;
    static constexpr int MaxYear = 9999;

protected:
    void FormCreate() override;

private:
    Ui::TChonNamPanel* ui;
};
