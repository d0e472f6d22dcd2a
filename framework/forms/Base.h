#pragma once

#include "framework/forms/BASE00.h"

class QPushButton;
namespace Ui { class TBaseForm; }

/// OK/cancel dialog: the accept button `btChapNhan` ("&Chấp nhận", bound by each
/// descendant) and `btHuyBo` ("&Quay ra", closes with Cancel) in `Panel1` at the foot.
/// Esc closes; outside grids Enter and Down move to the next control, Up to the previous one;
/// Enter inside a tree list moves on too.
class TBaseForm : public TModalForm {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* owner = nullptr);
    ~TBaseForm() override;

    /// The area above the buttons, where a descendant puts its controls.
    QWidget* clientArea() const;
    QPushButton* btChapNhan() const;
    QPushButton* btHuyBo() const;

protected:
    virtual void btHuyBoClick();
    bool FormKeyDown(QKeyEvent* key) override;
    void showEvent(QShowEvent* event) override;

private:
    Ui::TBaseForm* ui;
};
