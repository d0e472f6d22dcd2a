#pragma once

#include <QDialog>

namespace Ui { class TFrmZkWait3; }
class QLabel;

/// Small borderless wait window: red text beside a normal-size activity indicator.
class TFrmZkWait3 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmZkWait3(QWidget* parent = nullptr);
    ~TFrmZkWait3() override;

    /// Sets the text and widens the window to the text's width plus 130 px when needed.
    void setContent(const QString& text);
    QLabel* content() const;

    void reject() override {}

private:
    Ui::TFrmZkWait3* ui;
};
