/*
 * Ties the editors of the money block to a data source and shows the depreciation panel as a
 * drop-down under its field. Editors are found by object name, so the names in the form and the
 * columns of FundingSplit have to agree. A click on the field or on a check box just emits
 * clicked(); the owner decides whether showPanel() follows. The first showPanel() moves the panel
 * out of this widget into the window, and lookup, placing and hiding keep working through the
 * pointer in `ui`.
 */
#include "register/FundingSplitPanel.h"

#include "register/FundingSplit.h"

#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_FundingSplitPanel.h"

#include <QBoxLayout>
#include <QMouseEvent>

using orv::data::DbNumberEdit;

FundingSplitPanel::FundingSplitPanel(QWidget* parent) : QWidget(parent), ui(new Ui::FundingSplitPanel)
{
    ui->setupUi(this);
    ui->txtTY_LE_PB_KHAU_HAO->setMaxLength(5);
    ui->txtSO_THANG_CON_SU_DUNG->setMaxLength(4);
    ui->txtHS_DC->setMaxLength(4);
    // QLineEdit has no clicked signal, so eventFilter() watches its mouse releases instead.
    ui->cxPopupEdit1->installEventFilter(this);
    // QCheckBox::clicked comes from the user's click and not from setChecked(), so setting a box
    // by code does not ask for the panel.
    connect(ui->chkTINH_KHAU_HAO, &QCheckBox::clicked, this, &FundingSplitPanel::clicked);
    connect(ui->chkNgung_Hm, &QCheckBox::clicked, this, &FundingSplitPanel::clicked);
    connect(ui->btQuay_RaKh, &QPushButton::clicked, this, &FundingSplitPanel::hidePanel);
}

FundingSplitPanel::~FundingSplitPanel()
{
    // This frees the struct of pointers, not the widgets. Those belong to their Qt parents, which
    // for the panel is the window once it has been shown.
    delete ui;
}

void FundingSplitPanel::bind(orv::data::DataSource* source)
{
    for (const QString& column : FundingSplit::columns()) {
        // The result is used at once, so the form must hold an editor for every column in
        // FundingSplit::columns().
        DbNumberEdit* editor = editorOf(column);
        editor->setDataSource(source);
        editor->setFieldName(column.toUpper());
        editor->setDisplayFormat(QStringLiteral(",0;(,0)"));
    }
    const struct { DbNumberEdit* editor; const char* field; const char* format; } others[] = {
        {ui->txtTY_LE_PB_KHAU_HAO, "TY_LE_PB_KHAU_HAO", ",0.00;(,0.00)"},
        {ui->opPHUONG_PHAP_KHAU_HAO, "PHUONG_PHAP_KHAU_HAO", ",0"},
        {ui->txtSO_THANG_CON_SU_DUNG, "SO_THANG_CON_SU_DUNG", ",0;(,0)"},
        {ui->txtHS_DC, "HS_DC", ",0.00;(,0.00)"},
        {ui->txtSAN_LUONG_CSTK, "SAN_LUONG_CSTK", ""}};
    for (const auto& o : others) {
        o.editor->setDataSource(source);
        o.editor->setFieldName(QString::fromLatin1(o.field));
        o.editor->setDisplayFormat(QString::fromLatin1(o.format));
    }
    ui->chkTINH_KHAU_HAO->setDataSource(source);
    ui->chkTINH_KHAU_HAO->setFieldName(QStringLiteral("TINH_KHAU_HAO"));
    ui->chkTINH_KHAU_HAO->setValueChecked(1);
    ui->chkTINH_KHAU_HAO->setValueUnchecked(0);
    ui->chkNgung_Hm->setDataSource(source);
    ui->chkNgung_Hm->setFieldName(QStringLiteral("NGUNG_HM"));
    ui->chkNgung_Hm->setValueChecked(true);
    ui->chkNgung_Hm->setValueUnchecked(false);
}

DbNumberEdit* FundingSplitPanel::editorOf(const QString& column) const
{
    // Both sides are compared in lower case: "NGUYEN_GIA_PLP" looks for "txtnguyen_gia_plp" and so
    // finds an editor named "txtNGUYEN_GIA_PLP".
    const QString name = QStringLiteral("txt") + column.toLower();
    // The panel may stand over the card (a child of the window), not inside this widget.
    for (QWidget* root : {static_cast<QWidget*>(const_cast<FundingSplitPanel*>(this)), static_cast<QWidget*>(ui->pnlTTKH)})
        for (DbNumberEdit* e : root->findChildren<DbNumberEdit*>())
            if (e->objectName().toLower() == name)
                return e;
    return nullptr;
}

void FundingSplitPanel::moveChecksTo(QBoxLayout* column, int index)
{
    ui->khauHaoRow->removeWidget(ui->khauHaoChecks);
    column->insertWidget(index, ui->khauHaoChecks);
}

void FundingSplitPanel::moveFieldTo(QBoxLayout* column, int index)
{
    ui->khauHaoRow->removeWidget(ui->cxPopupEdit1);
    column->insertWidget(index, ui->cxPopupEdit1);
}

QGroupBox* FundingSplitPanel::pnlTTKH() const { return ui->pnlTTKH; }
QLineEdit* FundingSplitPanel::cxPopupEdit1() const { return ui->cxPopupEdit1; }
orv::data::DbCheckBox* FundingSplitPanel::chkTINH_KHAU_HAO() const { return ui->chkTINH_KHAU_HAO; }
orv::data::DbCheckBox* FundingSplitPanel::chkNgung_Hm() const { return ui->chkNgung_Hm; }
DbNumberEdit* FundingSplitPanel::txtTY_LE_PB_KHAU_HAO() const { return ui->txtTY_LE_PB_KHAU_HAO; }
QPushButton* FundingSplitPanel::btQuay_RaKh() const { return ui->btQuay_RaKh; }

void FundingSplitPanel::showPanel()
{
    QGroupBox* panel = ui->pnlTTKH;
    QWidget* host = window();
    // As a child of the window the panel is not clipped by this widget's edges. setParent() hides
    // a widget, so show() has to come later.
    if (panel->parentWidget() != host)
        panel->setParent(host);
    // The size must be settled first, because the placing below reads the panel's width and
    // height.
    panel->resize(panel->sizeHint());
    // Below the field, or above it when the window ends first; never outside the window.
    QPoint at = ui->cxPopupEdit1->mapTo(host, QPoint(0, ui->cxPopupEdit1->height()));
    // With a window 700 high, a field from y 576 to 600 and a panel 300 high, 600 + 300 passes the
    // end, so the panel goes to 576 - 300 = 276.
    if (at.y() + panel->height() > host->height())
        at.setY(ui->cxPopupEdit1->mapTo(host, QPoint(0, 0)).y() - panel->height());
    // The inner qMax keeps the upper bound from dropping below 0 when the panel is wider than the
    // window; it then starts at the left edge.
    at.setX(qBound(0, at.x(), qMax(0, host->width() - panel->width())));
    at.setY(qMax(0, at.y()));
    panel->move(at);
    panel->show();
    panel->raise();
}

void FundingSplitPanel::hidePanel()
{
    ui->pnlTTKH->hide();
}

bool FundingSplitPanel::panelShown() const
{
    return ui->pnlTTKH->isVisible();
}

bool FundingSplitPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the release before the field does, even on a disabled field, hence the
    // isEnabled() test. The event is passed on, not swallowed.
    if (watched == ui->cxPopupEdit1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && ui->cxPopupEdit1->isEnabled())
        emit clicked();
    return QWidget::eventFilter(watched, event);
}
