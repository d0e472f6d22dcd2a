#pragma once

#include "framework/forms/Base.h"

class CodeRow;
class QLineEdit;
class TZkLookup;
namespace Ui { class TGetDvCdPanel; }

/// The chooser of one subordinate unit ("Chọn đơn vị cấp dưới") that the report menu shows
/// before the consolidated land registration sheet. Leaving the code box checks it against
/// the logged-on unit's subtree: a blank or unknown code opens the list (a code in another
/// case is unknown), a listed one stands. "&Chấp nhận" takes the box as it stands, checked or
/// not: the database reads the units of the subtree only. F5 is no key here.
class TGetDvCdForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TGetDvCdForm(QWidget* owner = nullptr);
    ~TGetDvCdForm() override;

    QLineEdit* txtMA_DVSD() const;
    QLineEdit* txtTEN_DVSD() const;
    TZkLookup* luDVCD() const;
    /// The chosen code as the caller reads it: the box's text trimmed.
    QString code() const;

protected:
    void FormCreate() override;

private:
    Ui::TGetDvCdPanel* ui;
    CodeRow* m_unit = nullptr;
};
