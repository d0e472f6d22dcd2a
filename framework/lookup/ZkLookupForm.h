#pragma once

#include "framework/forms/BASE00.h"
#include "framework/lookup/LookupSearch.h"
#include "framework/lookup/zkLookup.h"

namespace orv::data { class DataSource; class DatasetTableModel; }
namespace Ui { class TZkDbLookupForm; }
class QComboBox;
class QCheckBox;
class QLineEdit;
class GridView;
class TDBZKNavigator;

/// The modal search window of a lookup: options, a search box, a grid over the catalog and
/// "&Chấp nhận" / "&Hủy bỏ". Enter in the search box or the grid, a double click or
/// "&Chấp nhận" choose the current row; "&Hủy bỏ" cancels; Esc does nothing. When editing
/// is allowed, F4 / Insert and F3 / Edit open the catalog editor of the lookup type.
///
/// Destroying the window gives the catalog back its own filter and, after a choice, puts the
/// catalog on the chosen row.
class TZkDbLookupForm : public TModalForm {
    Q_OBJECT
public:
    explicit TZkDbLookupForm(QWidget* owner = nullptr);
    ~TZkDbLookupForm() override;

    // --- what the lookup hands over before the window is shown --------------------------
    orv::data::Dataset* SrcLookup() const;
    void setSrcLookup(orv::data::Dataset* catalog);
    orv::data::Dataset* SrcLuLu = nullptr;
    orv::data::Dataset* NtnDataSet = nullptr;
    QString SearchField, KeyField;
    bool DataReadOnly = true;
    int LookupType = 0;
    QString DMSTT_ME, DMSTT_NH, DMTEN_RG, DMTEN_RGME;
    int Loai_nh = 0;
    int SUA_CTGS = 0;
    TDoEDitEvent OnDoEdit;
    void setFindStyle(TZkFindStyle style);
    void setFindMode(TZkFindMode mode);
    /// "Tìm " followed by `caption`.
    void setSearchCaption(const QString& caption);
    /// Lists the catalog's field labels in "Tìm theo" and selects `searchField` (the first
    /// field when it names none).
    void fillSearchFields(const QString& searchField);
    /// Puts the start text into the search box; `autoSelect` selects it, else the caret
    /// goes to its end.
    void setStartText(const QString& text, bool autoSelect);

    /// The row chosen (0 when the window was cancelled).
    orv::data::Bookmark chosenBookmark() const { return m_chosen; }
    LookupSearch* search() { return &m_search; }

    /// Opens the editor of the lookup type: 1 insert, 2 edit.
    void EditCatalogRow(short Editmode);

    QLineEdit* EdtSearch() const;
    GridView* GrdLookup() const;
    TDBZKNavigator* nvg() const;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose();
    void styleChosen(int item);
    void modeClicked();
    void fieldChosen(int item);
    void resetSearch();
    void applyColumnRules();
    QStringList columnFields() const;

    Ui::TZkDbLookupForm* ui;
    orv::data::DataSource* m_src;
    orv::data::DatasetTableModel* m_model;
    LookupSearch m_search;
    orv::data::Bookmark m_chosen = 0;
};
