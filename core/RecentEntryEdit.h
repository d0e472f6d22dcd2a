#pragma once

#include <QComboBox>
#include <QStringList>

/// An edit with a drop-down of earlier entries, most recent first, each entry once. The
/// typed text is put at the head of the list when the user presses Enter or leaves the
/// edit; an empty text is not added. Optionally keeps what is typed in upper case.
class RecentEntryEdit : public QComboBox {
    Q_OBJECT
public:
    explicit RecentEntryEdit(QWidget* parent = nullptr);

    void setUpperCase(bool on) { m_upperCase = on; }

    QString text() const { return currentText(); }
    void setText(const QString& text) { setEditText(text); }

    /// The entries in list order.
    QStringList entries() const;
    /// Replaces the entries (empty ones and repeats dropped); the typed text stays.
    void setEntries(const QStringList& entries);
    /// Puts the current text at the head of the list.
    void commitText();

    /// Replaces the entries with the lines of `path` when that file exists.
    void loadFrom(const QString& path);
    /// Writes the entries to `path`, one a line (UTF-8); throws std::runtime_error naming
    /// the file when it cannot be written.
    void saveTo(const QString& path) const;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_upperCase = false;
};
