#pragma once

#include "search/AssetSearch.h"

#include "framework/client/ClientQuery.h"
#include "framework/forms/Base.h"
#include "platform/data/DataSource.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class TKqTimForm;
class TZkLookup;
namespace Ui { class AssetSearchPanel; }

/// The search dialog of one asset kind: the criteria common to vehicles, other assets and
/// houses, the checks and the search itself, which lists the matching assets of the unit
/// (`qdTS`) with the changes of the one under the cursor (`qdBD`) in the kind's result
/// form. The dialog stays open after each search; every search replaces the last one's
/// rows, and the criteria keep their values. A descendant adds its own boxes in `pnKind`.
class AssetSearchDialog : public TBaseForm {
    Q_OBJECT
public:
    ~AssetSearchDialog() override;

    /// The class chosen in `opPhan_loai`: 0 all, 1 special, 2 specialised, 3 administration.
    int lPhan_Loai = 0;
    /// True while F5 makes a code box open its list.
    bool F5Press = false;

    /// The groups the group box offers; the opener opens it, a class choice replaces it.
    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};
    /// The matching assets, one row each; `dsrTS` is its source.
    ClientQuery qdTS{QStringLiteral("qdTS")};
    /// The change rows of the asset under the cursor of `qdTS`; `dsrBD` is its source.
    ClientQuery qdBD{QStringLiteral("qdBD")};
    orv::data::DataSource* dsrTS;
    orv::data::DataSource* dsrBD;
    TZkLookup* LuLTS;
    TZkLookup* LuPB;
    TZkLookup* luDVTS;

    AssetSearch::Kind kind() const { return m_kind; }
    /// What the boxes hold now.
    AssetSearch::Criteria criteria() const;
    /// The search of "&Chấp nhận": checks, statement, the fetch behind the wait window and
    /// the result form. A refused check or a failed fetch ends it silently.
    void btChapNhanClick();

    QLineEdit* txtMa_LTS() const;
    QLineEdit* txtMa_Pb() const;
    QLineEdit* txtMA_DVSD() const;

protected:
    AssetSearch::Kind m_kind;

    AssetSearchDialog(AssetSearch::Kind kind, QWidget* owner);
    /// Fills the area of the kind's own boxes from a Designer form.
    template <class UiPanel> void hostKindUi(UiPanel* form) { form->setupUi(addKindPanel()); }
    /// The kind's result form over `dsrTS` and `dsrBD`, shown modally. It is made at the
    /// first search and kept: its grids follow the datasets through every later search.
    template <class Results> void showResultsIn()
    {
        if (!m_results) {
            m_results = std::make_unique<Results>();
            m_results->bind(dsrTS, dsrBD);
        }
        m_results->exec();
    }
    /// The kind's boxes into the criteria.
    virtual void addKindCriteria(AssetSearch::Criteria& c) const = 0;
    /// The group list for class `index` (1 to 3).
    virtual QString groupListSql() const = 0;
    virtual void bindGroupList(int index);
    /// Shown when nothing matches.
    virtual QString noResultText() const = 0;
    /// Shows the kind's result form over `dsrTS` and `dsrBD`, modally.
    virtual void showResults() = 0;
    /// The exit of one of the kind's boxes; false when `box` is none of them.
    virtual bool kindExit(QWidget* box);
    /// Enables the bounds of a comparison as its item asks, the focus to the first bound or,
    /// for "Bỏ qua", to the group box when it can take it.
    void comparisonExit(QComboBox* combo, QLineEdit* bound1, QLineEdit* bound2);
    static void fillComparison(QComboBox* combo);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* addKindPanel();
    std::unique_ptr<TKqTimForm> m_results;
    struct CodeBox {
        QLineEdit* code;
        QLineEdit* name;
        TZkLookup* lookup;
        QString caption;
    };
    void classChosen(int index);
    void codeExit(const CodeBox& box);
    void focusRefused(const AssetSearch::DateRefusal& refusal);

    Ui::AssetSearchPanel* ui;
    QButtonGroup* m_phanLoai;
    QButtonGroup* m_tinhKh;
    QVector<CodeBox> m_codeBoxes;
    bool m_checking = false;
    struct ChangeBoxes {
        QCheckBox* wanted;
        QCheckBox* byDate;
        QLineEdit* from;
        QLineEdit* to;
    };
    QVector<ChangeBoxes> m_changes;
};
