#pragma once

#include "framework/client/ClientQuery.h"
#include "reports/RegistrationSheetForm.h"

#include <QDate>

#include <optional>

class DatasetPickBox;
namespace Ui { class TDKTS01FORM; }

/// The registration sheet of one plot with the houses on it, at the end of the working year:
/// the plot chosen from the unit's land list `cbTS_DAT`, its row and its houses read on the
/// main thread as client queries, the plot's papers in `txtQUYET_DINH`.
class TDKTS01FORM : public RegistrationSheetForm {
    Q_OBJECT
public:
    explicit TDKTS01FORM(QWidget* owner = nullptr);
    ~TDKTS01FORM() override;

    /// The unit's plots the list offers (name, address, code; key ID_TS).
    ClientQuery qdLuTS_DAT{QStringLiteral("qdLuTS_DAT")};

    DatasetPickBox* cbTS_DAT() const;
    /// The date the sheet reads its state before: 1 January after the working year, so the
    /// plots and houses as they stand at the end of 31 December.
    QDate sheetDate() const;
    /// Opens the land list for the working unit (with subordinateUnit()) at `asOf` and offers
    /// its plots, none chosen.
    void openLandList(const QDate& asOf);

protected:
    /// The subordinate-unit code a consolidated sheet reads its unit set with; none for the
    /// unit's own sheet.
    virtual std::optional<QString> subordinateUnit() const { return std::nullopt; }
    void checks() override;
    ReportPlan plan() override;

private:
    Ui::TDKTS01FORM* ui;
};
