#pragma once

#include "changes/ChangeSearch.h"

#include "framework/client/ClientQuery.h"
#include "framework/forms/Base.h"

class QCheckBox;
class QLineEdit;
class TZkLookup;
namespace Ui { class TTimBD_KHACPanel; }

/// The criteria dialog of the other-asset change browser's search ("Tìm chứng từ kế
/// toán"): an optional asset group, checked against the group catalog `qdDMLTS` (a lookup
/// opens for an unknown code and on F5), and per change kind a tick with an optional date
/// range. OK refuses any backward range, ticked or not. It runs no query on the assets: the
/// browser reads `criteria()` after OK.
class TTimBD_KHACForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTimBD_KHACForm(QWidget* owner = nullptr);
    ~TTimBD_KHACForm() override;

    /// The detail groups of the class `PPHAN_LOAI` and the group type `PLOAI_TS` (5 other
    /// assets, 6 other transport vehicles).
    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};
    TZkLookup* LuLTS;
    bool F5Press = false;

    /// Reopens the group catalog for `assetClass` and the groups of `groupType`.
    void openGroups(int assetClass, int groupType);
    /// What the controls hold: the trimmed group code, each tick and each date (a box whose
    /// text is no date counts as empty).
    ChangeSearch::Criteria criteria() const;

    QLineEdit* txtMa_Lts() const;
    QLineEdit* txtTen_Lts() const;
    QCheckBox* check(int kind) const;
    QLineEdit* fromDate(int kind) const;
    QLineEdit* toDate(int kind) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtMa_LtsExit();
    void btChapNhanClick();

    Ui::TTimBD_KHACPanel* ui;
    QCheckBox* m_checks[ChangeSearch::KindCount];
    QLineEdit* m_from[ChangeSearch::KindCount];
    QLineEdit* m_to[ChangeSearch::KindCount];
    bool m_checking = false;
};
