#pragma once

#include <QTimer>
#include <QWidget>

/// A ring of dots whose bright spot turns one step a frame while animating (40 ms a frame).
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget* parent = nullptr);

    void setAnimate(bool on);
    bool animate() const { return m_timer.isActive(); }
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};
