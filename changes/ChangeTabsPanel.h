#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ClientQuery;
class GridView;
class QTabWidget;
class TDBZKNavigator;
struct FieldLayout;
namespace Ui { class TChangeTabsPanel; }

/// The change tabs below a change browser's asset list: a page for each change kind and one
/// for the wear, each a read-only grid over its dataset and (but the wear) a navigator. The
/// user sees one page at a time, so a page's grid and navigator are built when the page is
/// first shown or its navigator is asked for. Its data source is made at once and follows its
/// dataset from the start, so a page built late shows what it would have shown from the
/// opening.
class ChangeTabsPanel : public QWidget {
public:
    /// The wear's page, beside the change kinds.
    static constexpr int Wear = 0;

    explicit ChangeTabsPanel(QWidget* parent);
    ~ChangeTabsPanel() override;

    QTabWidget* pages() const;
    /// The page of `change`: Wear, or a change kind (disposal's for any other).
    QWidget* page(int change) const;
    /// Shows `changes` read-only on `change`'s page with `layout`'s columns in their order,
    /// through a data source named "ds" + the dataset's name without its "qd", owned by
    /// `owner`. A change page has a navigator over that source with Insert, Edit and Delete,
    /// which run the panel's actions for its change kind.
    void addTab(int change, QObject* owner, ClientQuery& changes, const FieldLayout& layout);
    /// What Insert, Edit and Delete of a change page do, given the page's change kind.
    std::function<void(int change)> onInsert, onEdit, onDelete;

    /// The navigator of `change`'s page, its page built now if it was not yet.
    TDBZKNavigator* navigatorOf(int change);
    /// Builds the page shown now (call once the tabs are added and the current page chosen);
    /// every other page is built when it is first shown.
    void buildCurrent();

private:
    struct Tab;
    Tab* tabOf(int change) const;
    void build(Tab& tab);

    std::unique_ptr<Ui::TChangeTabsPanel> ui;
    std::vector<std::unique_ptr<Tab>> m_tabs;
};
