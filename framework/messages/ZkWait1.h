#pragma once

#include <QDialog>

namespace Ui { class TFrmZkWait1; }
class QLabel;

/// The wait window every caller uses: the text beside a large activity indicator, 340 by 90
/// px, widened for long texts; thin border, no caption.
class TFrmZkWait1 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmZkWait1(QWidget* parent = nullptr);
    ~TFrmZkWait1() override;

    /// Sets the text and widens the window to the text's width plus 130 px when that
    /// exceeds 340 px.
    void setContent(const QString& text);
    QLabel* content() const;

    void reject() override {}  // Esc does not end a wait

private:
    Ui::TFrmZkWait1* ui;
};
