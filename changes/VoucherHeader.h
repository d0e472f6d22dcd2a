#pragma once
#include "core/ChangeKinds.h"

#include <QWidget>

namespace Ui { class TVoucherHeader; }
namespace orv::data { class DataSource; class DbEdit; class DbDateEdit; }

/// The two top sections of a change voucher (or one, joined): "Chứng từ" (number, date, description of the
/// change row) and "Thông tin chung" (the asset's group, code, name, year and date put into
/// use, read-only). Land shows the plot's address line instead of the year and date.
class TVoucherHeader : public QWidget {
    Q_OBJECT
public:
    TVoucherHeader(ChangeKinds::AssetKind kind, QWidget* parent);
    ~TVoucherHeader() override;

    orv::data::DbEdit* txtSo_Ct() const;
    orv::data::DbDateEdit* txtNgay_Ct() const;
    orv::data::DbEdit* txtDIEN_GIAI() const;
    orv::data::DbEdit* txtDia_Chi() const;
    /// The read-only asset boxes and their fields.
    QList<QPair<class QLineEdit*, QString>> assetBoxes() const;
    void setGroupLabel(const QString& text);
    /// One band over the voucher and the asset's boxes, headed `caption`, in place of the two.
    void joinBands(const QString& caption);

private:
    ChangeKinds::AssetKind m_kind;
    Ui::TVoucherHeader* ui;
};
