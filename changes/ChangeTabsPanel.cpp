/*
 * Ties each change page to a dataset at once but puts off its widgets until they are needed.
 * addTab records the tab and connects its data source; build then makes the grid and navigator,
 * reached from a page switch, from navigatorOf or from buildCurrent, and does nothing for a page
 * already built. buildCurrent is needed because a page that is already current when its tab is
 * added brings no currentChanged signal.
 */
#include "changes/ChangeTabsPanel.h"

#include "core/ChangeKinds.h"
#include "framework/client/ClientQuery.h"
#include "framework/client/FieldLayout.h"
#include "framework/lists/GridView.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include "ui_ChangeTabs.h"

#include <QLayout>
#include <QTabWidget>

// One added page. The grid and the navigator belong to the page as Qt children and the source to
// the owner given to addTab, so these are plain pointers that the tab never deletes.
struct ChangeTabsPanel::Tab {
    QWidget* page = nullptr;
    orv::data::DataSource* source = nullptr;
    QStringList columns;
    int change = 0;
    // Null until build has run, which is how build knows a finished page.
    GridView* grid = nullptr;
    // Stays null on the wear's page even once it is built.
    TDBZKNavigator* bar = nullptr;
};

ChangeTabsPanel::ChangeTabsPanel(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TChangeTabsPanel>())
{
    ui->setupUi(this);
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
        for (const auto& t : m_tabs)
            if (t->page == ui->PageControl1->currentWidget())
                build(*t);
    });
}

// Defined here because the unique pointers need Tab and the Ui class complete to delete them.
ChangeTabsPanel::~ChangeTabsPanel() = default;

QTabWidget* ChangeTabsPanel::pages() const { return ui->PageControl1; }

QWidget* ChangeTabsPanel::page(int change) const
{
    switch (change) {
    case Wear: return ui->tsHAOMON;
    case ChangeKinds::Increase: return ui->tsTANG_NG;
    case ChangeKinds::Decrease: return ui->tsGIAM_NG;
    case ChangeKinds::ChangeOfUse: return ui->tsTHAYDOI_HT;
    case ChangeKinds::Transfer: return ui->tsDCTS;
    default: return ui->tsTHANHLY;
    }
}

ChangeTabsPanel::Tab* ChangeTabsPanel::tabOf(int change) const
{
    // Matched by page, not by kind, so an unknown kind finds the disposal tab just as page() gives
    // the disposal page.
    QWidget* p = page(change);
    for (const auto& t : m_tabs)
        if (t->page == p)
            return t.get();
    return nullptr;
}

void ChangeTabsPanel::addTab(int change, QObject* owner, ClientQuery& changes, const FieldLayout& layout)
{
    auto tab = std::make_unique<Tab>();
    tab->change = change;
    tab->page = page(change);
    tab->source = new orv::data::DataSource(owner);
    // Dropping two letters turns "qdTANG_NG" into "dsTANG_NG"; build does the same again for
    // "grdTANG_NG" and "nvTANG_NG", so dataset names must keep a two-letter prefix.
    tab->source->setObjectName(QStringLiteral("ds") + changes.objectName().mid(2));
    tab->source->setDataset(&changes);
    // The layout is only borrowed for this call while build runs later, so the column names are
    // copied.
    for (const FieldShow& f : layout.shown)
        tab->columns << f.name;
    layout.attach(changes);
    m_tabs.push_back(std::move(tab));
}

TDBZKNavigator* ChangeTabsPanel::navigatorOf(int change)
{
    Tab* tab = tabOf(change);
    if (!tab)
        return nullptr;
    build(*tab);
    return tab->bar;
}

void ChangeTabsPanel::buildCurrent()
{
    for (const auto& t : m_tabs)
        if (t->page == ui->PageControl1->currentWidget())
            build(*t);
}

void ChangeTabsPanel::build(Tab& tab)
{
    if (tab.grid)
        return;
    tab.grid = new GridView(tab.page);
    tab.grid->setObjectName(QStringLiteral("grd") + tab.source->objectName().mid(2));
    tab.grid->setEmptyText(QStringLiteral("<Không có dữ liệu>"));
    // The grid is the model's parent, so the two go together.
    auto* model = new orv::data::DatasetTableModel(tab.source, tab.grid);
    model->setColumnOrder(tab.columns);
    model->bindView(tab.grid);
    tab.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tab.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    tab.page->layout()->addWidget(tab.grid);
    if (tab.change != Wear) {
        tab.bar = new TDBZKNavigator(tab.page);
        tab.bar->setObjectName(QStringLiteral("nv") + tab.source->objectName().mid(2));
        tab.bar->setMinimumSize(0, 30);
        tab.bar->setDataSource(tab.source);
        tab.bar->setVisibleButtons({nbInsert, nbEdit, nbDelete});
        // Copied so that the handlers hold the number itself and no reference to the tab.
        const int change = tab.change;
        // The panel's action is looked up at the click, so it may be set after the page is built,
        // but it must be set by then: calling an empty std::function throws.
        tab.bar->OnBtnInsert = [this, change](TDBZKNavigator*) { onInsert(change); };
        tab.bar->OnBtnEdit = [this, change](TDBZKNavigator*) { onEdit(change); };
        tab.bar->OnBtnDelete = [this, change](TDBZKNavigator*) { onDelete(change); };
        tab.page->layout()->addWidget(tab.bar);
    }
    // A page shown already takes its new widgets in at once, not at the next turn of the loop.
    if (tab.page->isVisible()) {
        tab.page->layout()->activate();
        tab.grid->show();
        if (tab.bar)
            tab.bar->show();
    }
}
