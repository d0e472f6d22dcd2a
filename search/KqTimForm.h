#pragma once

#include "search/AssetSearch.h"

#include "framework/forms/Base.h"

class TDBGridEh;
namespace orv::data { class DataSource; }
namespace Ui { class KqTimPanel; }

/// The result form of an asset search: the assets found (`grTS`) and the changes of the one
/// under the cursor (`grBD`), both the search dialog's datasets. A double-click on an asset
/// opens its card in search mode and copies what was saved back into the result row (in
/// the client only: the card saved the asset); one on a change opens that change's voucher.
/// The three kinds are one family: `TKqTimOtoForm`, `TKqTimKhacForm`, `TKqTimNhaForm`.
class TKqTimForm : public TBaseForm {
    Q_OBJECT
public:
    ~TKqTimForm() override;

    TDBGridEh* grTS() const;
    TDBGridEh* grBD() const;
    /// Shows `assets` in grTS and `changes` (a client query detail of the assets) in grBD.
    void bind(orv::data::DataSource* assets, orv::data::DataSource* changes);
    /// Empties both search panels, as before the form's first showing: the form is kept
    /// from one search to the next.
    void startOver();

    /// The card of the current asset, as a double-click on grTS opens it.
    void openCard();
    /// The voucher of the current change, as a double-click on grBD opens it; nothing for
    /// an empty grid or a kind without voucher.
    void openVoucher();

    /// The caption of an asset's card in search mode.
    static QString cardCaption(AssetSearch::Kind kind, int loaiSl, int oTo, int phanLoai);
    /// The caption of the voucher of change kind `loaiBienDong`; empty when it has none.
    static QString voucherCaption(int loaiBienDong);

protected:
    TKqTimForm(AssetSearch::Kind kind, const QString& caption, QWidget* owner);

private:
    AssetSearch::Kind m_kind;
    Ui::KqTimPanel* ui;
};

class TKqTimOtoForm : public TKqTimForm {
    Q_OBJECT
public:
    explicit TKqTimOtoForm(QWidget* owner = nullptr);
};

class TKqTimKhacForm : public TKqTimForm {
    Q_OBJECT
public:
    explicit TKqTimKhacForm(QWidget* owner = nullptr);
};

class TKqTimNhaForm : public TKqTimForm {
    Q_OBJECT
public:
    explicit TKqTimNhaForm(QWidget* owner = nullptr);
};
