#pragma once

#include "framework/lookup/zkLookup.h"
#include "framework/forms/LivePointer.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
namespace orv::data { class DataSource; class Dataset; }

/// A read-only code picker named `name` over `catalog`, keyed and searched on MA_HIEU,
/// matching anywhere in the code: the lookup of a search dialog's code box.
TZkLookup* codeLookup(QObject* owner, const char* name, orv::data::Dataset* catalog);

/// Checks a catalog editor's code box against a lookup when the focus leaves it and on F5:
/// the code is looked up exactly on "MA_HIEU"; the lookup window opens on F5, for an unknown
/// code and (with `openOnBlank`) for a blank one. A cancelled window puts the focus back in
/// the box. An accepted code different from the row's field (both trimmed) is written into
/// the row (put in edit) and the box. With `onlyWhileEditing` nothing is checked unless the
/// row is being edited or inserted.
class CodeFieldLookup : public QObject {
    Q_OBJECT
public:
    CodeFieldLookup(QLineEdit* box, TZkLookup* lookup, orv::data::DataSource* source, const QString& fieldName,
                    const QString& caption, bool openOnBlank, bool onlyWhileEditing);

    /// The check itself; false when the user cancelled the lookup.
    bool check();
    TZkLookup* lookup() const { return m_lookup; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LivePointer<QLineEdit> m_box;
    TZkLookup* m_lookup;
    QPointer<orv::data::DataSource> m_source;
    QString m_field, m_caption;
    bool m_openOnBlank, m_onlyWhileEditing;
    bool m_f5 = false;
    bool m_checking = false;
};
