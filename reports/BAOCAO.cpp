/*
 * Shows the report rows of one group in a tree and opens the report form of the chosen one. The
 * constructor prepares the query and the buttons, openGroup runs the query and builds the tree's
 * model, and cxButton1Click copies the current record of qdBAOCAO into a ReportMenuRow for
 * ReportDispatch. Until openGroup has opened the dataset, the accept button does nothing.
 */
#include "reports/BAOCAO.h"
#include "ui_BAOCAO.h"

#include "core/TSDMD.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/widgets/DatasetTreeModel.h"
#include "reports/BaseRP.h"
#include "reports/ReportDispatch.h"

#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

namespace {

/// Draws a separator row as one black line across the cell at half its height, no text.
class SeparatorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!TBAOCAOFORM::isSeparator(index.data().toString())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect r = option.rect;
        const int middle = (r.top() + r.bottom()) / 2;
        painter->save();
        painter->setPen(QPen(Qt::black));
        painter->drawLine(r.left(), middle, r.right(), middle);
        painter->restore();
    }
};

}  // namespace

TBAOCAOFORM::TBAOCAOFORM(QWidget* owner) : TBaseForm(owner), ui(new Ui::TBAOCAOFORM)
{
    hostUi(ui);
    if (QWidget* own = findChild<QWidget*>(QStringLiteral("Panel1")))
        own->hide();
    qdBAOCAO.setSql(QStringLiteral("SELECT * FROM BAOCAO WHERE USED=1 AND PID=:PPID ORDER BY PID, RID"));
    if (TSDMDF)
        TSDMDF->Attach(qdBAOCAO);
    // The view does not take ownership of a delegate, so the tree is made its parent and frees it.
    ui->TreeBaocao->setItemDelegate(new SeparatorDelegate(ui->TreeBaocao));
    connect(ui->cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(ui->cxButton2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    FormCreate();
}

TBAOCAOFORM::~TBAOCAOFORM() { delete ui; }

QLabel* TBAOCAOFORM::pnlCapTion() const { return ui->pnlCapTion; }
QTreeView* TBAOCAOFORM::TreeBaocao() const { return ui->TreeBaocao; }
QPushButton* TBAOCAOFORM::cxButton1() const { return ui->cxButton1; }
QPushButton* TBAOCAOFORM::cxButton2() const { return ui->cxButton2; }

bool TBAOCAOFORM::isSeparator(const QString& text) { return LeftPart(text, 1) == QLatin1String("-"); }

// May be called again for another group: the query is closed, given its new PPID and reopened, and
// the previous model is replaced.
void TBAOCAOFORM::openGroup(int group)
{
    qdBAOCAO.close();
    qdBAOCAO.params().param(QStringLiteral("PPID")).setValue(group);
    qdBAOCAO.open();
    for (const QString& hidden : {QStringLiteral("PID"), QStringLiteral("RID"), QStringLiteral("RTITLE"),
                                  QStringLiteral("ID"), QStringLiteral("USED"), QStringLiteral("REPORTTMP")})
        if (orv::data::Field* f = qdBAOCAO.findField(hidden))
            f->visible = false;
    // Every row of the group has the group as its parent: the group is the list's root.
    delete m_model;
    m_model = new orv::data::DatasetTreeModel(&dsBAOCAO, QStringLiteral("RID"), QStringLiteral("PID"), group, this);
    m_model->bindView(ui->TreeBaocao);
    // A view gets a new selection model along with a new model, so the connection is made after
    // bindView, once per openGroup.
    connect(ui->TreeBaocao->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TBAOCAOFORM::TreeBaocaoFocusedNodeChanged);
}

void TBAOCAOFORM::FormShow() { ui->TreeBaocao->setFocus(Qt::OtherFocusReason); }

void TBAOCAOFORM::TreeBaocaoFocusedNodeChanged(const QModelIndex& focused, const QModelIndex& previous)
{
    if (!focused.isValid() || !isSeparator(focused.siblingAtColumn(0).data().toString()))
        return;
    // Pass over the separator in the direction of travel, as one more arrow key would.
    const int step = !previous.isValid() || previous.row() < focused.row() ? 1 : -1;
    // Going down from row 3 onto a separator in row 4 gives 5; going up from row 5 gives 3. With
    // no previous row the step is downward.
    const int target = focused.row() + step;
    QPointer<QTreeView> tree = ui->TreeBaocao;
    // Deferred so that the current row is not changed again inside its own change signal. A target
    // outside the list leaves the focus on the separator; a second separator in a row triggers
    // this handler again, in the same direction.
    QTimer::singleShot(0, this, [tree, target] {
        if (!tree || target < 0 || target >= tree->model()->rowCount())
            return;
        tree->setCurrentIndex(tree->model()->index(target, 0));
    });
}

void TBAOCAOFORM::cxButton1Click()
{
    if (!qdBAOCAO.isActive() || qdBAOCAO.isEmpty())
        return;
    ReportMenuRow row;
    row.rid = qdBAOCAO.fieldByName(QStringLiteral("RID")).asInteger();
    row.rname = qdBAOCAO.fieldByName(QStringLiteral("RNAME")).asString();
    row.rtitle = qdBAOCAO.fieldByName(QStringLiteral("RTITLE")).asString();
    row.reporttmp = qdBAOCAO.fieldByName(QStringLiteral("REPORTTMP")).asString();
    std::unique_ptr<TBASERPForm> form;
    // An exception caught by runGuarded and a dispatch that yields no form both end here, with the
    // menu still open.
    if (!runGuarded([&] { form = ReportDispatch::openForm(row); }) || !form)
        return;
    form->exec();
}
