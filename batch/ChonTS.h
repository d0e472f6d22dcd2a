#pragma once

#include "batch/BatchKind.h"

#include "framework/forms/Base.h"

class TDBGridEh;
namespace orv::data { class DataSource; class Dataset; }

/// The asset picker of the batch vouchers ("Chọn tài sản", maximised): one grid `grDu` over
/// the voucher's pick list, whole rows with a tick box each, a search panel and a filter row;
/// "&Chấp nhận" returns OK with the ticked rows. It holds no dataset of its own.
class TChonTsForm : public TBaseForm {
    Q_OBJECT
public:
    TChonTsForm(const BatchKind& kind, QWidget* owner = nullptr);
    ~TChonTsForm() override;

    TDBGridEh* grDu() const { return m_grid; }
    /// Shows `list` with the kind's columns.
    void bind(orv::data::Dataset* list);

protected:
    bool FormKeyDown(QKeyEvent* key) override;

private:
    BatchKind m_kind;
    orv::data::DataSource* m_source;
    TDBGridEh* m_grid;
};

/// The picker of other assets.
class TChonTsKhacForm : public TChonTsForm {
    Q_OBJECT
public:
    explicit TChonTsKhacForm(bool disposal, QWidget* owner = nullptr)
        : TChonTsForm(disposal ? BatchKind::otherDisposal() : BatchKind::otherTransfer(), owner)
    {
        setObjectName(QStringLiteral("TChonTsKhacForm"));
    }
};

/// The picker of cars and motorbikes.
class TChonTS_OTOForm : public TChonTsForm {
    Q_OBJECT
public:
    explicit TChonTS_OTOForm(bool disposal, QWidget* owner = nullptr)
        : TChonTsForm(disposal ? BatchKind::vehicleDisposal() : BatchKind::vehicleTransfer(), owner)
    {
        setObjectName(QStringLiteral("TChonTS_OTOForm"));
    }
};
