#pragma once

#include "framework/forms/Base.h"
#include "framework/client/ClientQuery.h"

#include "maintenance/StructureSync.h"

class QPlainTextEdit;
class QWidget;
namespace Ui { class TCheckStruPanel; }

/// "Kiểm tra cấu trúc tệp": brings the data file "DATA/ORVA.FDB" of the program folder to
/// the structure of "DATA/CHUAN2.FDB", then has the server check its sample data
/// (PCHECKCHUAN). Runs only on the machine that holds the data file, in local mode.
class TCheckStruForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TCheckStruForm(QWidget* owner = nullptr);
    ~TCheckStruForm() override;

    QPlainTextEdit* mLog() const;
    /// The stored-procedure call of "PCHECKCHUAN" (PNAM, PCNNSTR).
    ClientStoredProc pCheckChuan{QStringLiteral("pCheckChuan")};

    /// The OK button: the whole check.
    void btChapNhanClick();

private:
    void addLog(const QString& text);
    void checkSampleData(const QString& appPath);

    Ui::TCheckStruPanel* ui;
};

/// The menu entry "Kiểm tra cấu trúc các bảng": the check in local mode, otherwise
/// "Chức năng này không thực hiện trên môi trường internet".
void OpenCheckStru(QWidget* owner);
