#pragma once

#include "framework/forms/Base.h"

class ClientQuery;
class QLineEdit;
namespace Ui { class TSYSVARPanel; }

/// The unit's system parameters (its address and codes, the titles and names that sign its
/// reports), rows of SYSVAR kept in the data module's `qdSysvar`. "Chấp nhận" saves every
/// key and stays open; "Quay ra" closes, dropping what a refused save left unsent.
class TSYSVARFORM : public TBaseForm {
    Q_OBJECT
public:
    explicit TSYSVARFORM(QWidget* owner = nullptr);
    ~TSYSVARFORM() override;

    /// The keys the form edits, in the order they are loaded and saved, with their editors.
    QList<QPair<QString, QLineEdit*>> keyEditors() const;

    /// Shows key `VARNAME`'s value in `editor` (type "S": text); no row leaves it unchanged.
    void LoadVar(const QString& VARNAME, const QString& VARTYPE, QLineEdit* editor);
    /// Writes `editor`'s trimmed text into key `VARNAME`'s row, appending the row (with a new
    /// ID, the current unit and the working year) when the unit has none; not yet sent.
    void SaveVar(const QString& VARNAME, const QString& VARTYPE, QLineEdit* editor);

    void done(int result) override;

protected:
    void FormCreate() override;

private:
    void btChapNhanClick();

    Ui::TSYSVARPanel* ui;
    ClientQuery& qdSysvar;
};
