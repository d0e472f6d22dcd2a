#pragma once

#include "framework/forms/LivePointer.h"

#include <QLineEdit>
#include <QObject>
#include <QString>

class TZkLookup;
namespace orv::data { class Dataset; }

/// One filter row of a form: a code box, the disabled box that shows the code's catalog name,
/// and the catalog's lookup. Leaving the code box (or F5 in it) checks the trimmed code:
/// a code found by an exact, case-sensitive match on MA_HIEU stands without a dialog; an
/// unknown code, and any code on F5, opens the read-only lookup positioned on it. A code
/// that stands or is picked goes back into the code box and its TEN_HIEU into the name box;
/// a cancelled lookup keeps the typed text, clears the name box and puts the cursor back.
/// A blank box clears the name box and ends the check, unless an option below says otherwise.
class CodeRow : public QObject {
    Q_OBJECT
public:
    struct Options {
        /// F5 in a blank box still opens the lookup (off: a blank box ends the check even on F5).
        bool f5OpensOnBlank = true;
        /// Leaving a blank box opens the lookup.
        bool blankExitOpensList = false;
        /// F5 runs the check at once (off: F5 is no key of the box, as on a dialog without
        /// a key handler).
        bool f5Checks = true;
    };

    CodeRow(QLineEdit* codeBox, QLineEdit* nameBox, TZkLookup* lookup, const QString& caption,
            QObject* parent = nullptr);
    CodeRow(QLineEdit* codeBox, QLineEdit* nameBox, TZkLookup* lookup, const QString& caption, Options options,
            QObject* parent = nullptr);

    /// A read-only lookup over `catalog` named `name`: key and search field MA_HIEU, search
    /// anywhere in the text, editing through the owner (type 11).
    static TZkLookup* catalogLookup(QObject* owner, const QString& name, orv::data::Dataset* catalog);

    /// Runs the check as leaving the box does (`f5`: as F5 does). False when the lookup was
    /// cancelled.
    bool check(bool f5 = false);
    /// The code as a filter: the box's text trimmed (empty: no filter).
    QString code() const;
    /// The name box's text trimmed.
    QString name() const;

    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* nameBox() const { return m_name; }
    TZkLookup* lookup() const { return m_lookup; }
    const QString& caption() const { return m_caption; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LivePointer<QLineEdit> m_code;
    LivePointer<QLineEdit> m_name;
    TZkLookup* m_lookup;
    QString m_caption;
    Options m_options;
    bool m_checking = false;
};
