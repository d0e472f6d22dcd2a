#pragma once

#include "framework/forms/Base.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;
namespace Ui { class TRestore2Panel; }

/// The restore: the disc backup "TS10" + unit code + ".Z" from a folder the user chooses
/// replaces the unit's data on the server. The archive's one database entry is unpacked into
/// a private folder, brought to the template's structure, checked to be this unit's backup,
/// and its rows are staged on the server; only the last step, one server transaction,
/// removes the old rows and moves the new ones in. Any failure before that leaves the unit's
/// data as it was.
class TRestore2Form : public TBaseForm {
    Q_OBJECT
public:
    explicit TRestore2Form(QWidget* owner = nullptr);
    ~TRestore2Form() override;

    /// The opener's mode (2 = restore); the form does not read it.
    int BRType = 0;

    QLineEdit* txtPath() const;
    QPlainTextEdit* mLog() const;

    /// The whole restore (the OK button).
    void btChapNhanClick();

    /// The name of the archive of unit `unit`, and of its database entry.
    static QString archiveName(const QString& unit);
    static QString databaseName(const QString& unit);

private:
    void addLog(const QString& line);
    void chooseFolder();
    /// Stops with `text` in a box and the focus on the folder box.
    void refuse(const QString& text);

    Ui::TRestore2Panel* ui;
};

/// Opens the restore as the main menu's "Phục hồi dữ liệu" does.
void OpenRestore(QWidget* owner = nullptr);
