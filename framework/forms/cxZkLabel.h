#pragma once

#include <QLabel>

/// A label drawn without a background, for captions over coloured panels.
class TcxZkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TcxZkLabel(QWidget* parent = nullptr);
};
