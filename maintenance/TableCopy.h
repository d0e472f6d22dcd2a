#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace orv::data {
class Dataset;
}
class QPlainTextEdit;

/// Where the table copy routines write their count lines, where renumbered rows get their
/// identifiers, and which form they hold still while they run.
struct CopyContext {
    /// Receives each count line ("100 bản ghi").
    std::function<void(const QString&)> log;
    /// The next identifier for a renumbered row.
    std::function<qint64()> newId;
    /// The calling form: its OK and close are disabled while a copy runs.
    QWidget* form = nullptr;

    /// The context of a maintenance form: lines into its `mLog`, identifiers from the data
    /// module's sequence "G_ID".
    static CopyContext forForm(QWidget* form, QPlainTextEdit* mLog);
};

/// Copies the source's current row into the target's current row, field by field by name
/// (fields the target lacks are skipped). Text fields of the target get the source's text cut
/// to the target's size and stripped of everything up to U+0020 at both ends; an empty result
/// leaves the target field untouched. Other fields get the source value unchanged, NULL
/// included. Returns false, copying nothing, when the target cannot be put into editing.
bool CopyFieldsByName(orv::data::Dataset& source, orv::data::Dataset& target);

/// Appends one target row per source row, from the first to the last. With `renumber`, each
/// source row's `keyField` first gets a new identifier (the target row carries the same).
/// Every 100 rows and after the last: the rows are saved, a target that is a client query
/// sends its change log, and a line of the count followed by " bản ghi" is logged. Pending
/// window events are handled once per row. Errors pass to the caller; rows saved before stay.
void CopyAllRows(orv::data::Dataset& source, orv::data::Dataset& target, bool renumber,
                 const QString& keyField, const CopyContext& context);

/// Keeps a form's OK and close from acting while it lives: disables `btChapNhan` and
/// `btHuyBo` and swallows the form's close requests and Esc; gives all back when it goes.
class FormCloseLock : public QObject {
public:
    explicit FormCloseLock(QWidget* form);
    ~FormCloseLock() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_form;
    QList<QPair<QPointer<QWidget>, bool>> m_buttons;
};
