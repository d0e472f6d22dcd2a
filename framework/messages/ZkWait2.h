#pragma once

#include <QDialog>

namespace Ui { class TFrmZkWait2; }

/// Borderless wait window with the text in bold red, over the main window's top-left corner.
class TFrmZkWait2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmZkWait2(QWidget* parent = nullptr);
    ~TFrmZkWait2() override;

    /// Sets the text; the window becomes the text's width (main window font) plus 120 by 30
    /// px at the main window's left and top.
    void setContent(const QString& text);
    QString content() const;

    void reject() override {}

private:
    Ui::TFrmZkWait2* ui;
};
