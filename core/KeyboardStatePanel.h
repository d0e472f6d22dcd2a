#pragma once

#include <QWidget>

class QLabel;

/// Status-bar panel of the keyboard's lock states (CAPS, NUM, SCRL) and the insert mode
/// (INS or OVR). Qt gives no portable way to read the lock lights, so the panel starts with
/// them off and toggles each one when its key is pressed in any window of the program.
class KeyboardStatePanel : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardStatePanel(QWidget* parent = nullptr);
    ~KeyboardStatePanel() override;

    bool capsLock() const { return m_caps; }
    bool numLock() const { return m_num; }
    bool scrollLock() const { return m_scroll; }
    bool overwrite() const { return m_overwrite; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QLabel* m_capsLabel = nullptr;
    QLabel* m_numLabel = nullptr;
    QLabel* m_scrollLabel = nullptr;
    QLabel* m_insertLabel = nullptr;
    bool m_caps = false;
    bool m_num = false;
    bool m_scroll = false;
    bool m_overwrite = false;
};
