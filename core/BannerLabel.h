#pragma once

#include <QWidget>

/// The main window's banner: large bold text with a blue-to-navy gradient and a soft shadow,
/// wrapped and centred on a light-blue vertical gradient.
class BannerLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit BannerLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
