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
    /// Fills a new panel of the client area from a Designer form: the panel's window title
    /// and size, as its .ui gives them, become the form's caption and size.
    template <class UiForm> void hostUi(UiForm* form)
    {
        QWidget* panel = addClientPanel();
        form->setupUi(panel);
        adoptPanel(panel);
    }
    /// hostUi for a read-only list window: "&Chấp nhận" hidden, opened maximised.
    template <class UiForm> void hostListUi(UiForm* form)
    {
        hostUi(form);
        showAsList();
    }
    virtual void btHuyBoClick();
    bool FormKeyDown(QKeyEvent* key) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* addClientPanel();
    void adoptPanel(QWidget* panel);
    void showAsList();

    Ui::TBaseForm* ui;
};
