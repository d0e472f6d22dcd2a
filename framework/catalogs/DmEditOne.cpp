/*
 * Sets up the item editor and gives its caller switches for the parts that depend on the catalog.
 * The constructor ties both code fields to lookups that search by MA_HIEU. The lookups' data sets
 * and the dataset behind Ds() come from the caller, who sets them before showing the dialog.
 */
#include "framework/catalogs/DmEditOne.h"

#include "framework/lookup/CodeFieldLookup.h"
#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DmEditOne.h"

TDmEditOneForm::TDmEditOneForm(QWidget* owner) : CatalogRowDialog(owner), ui(new Ui::TDmEditOneForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TDmEditOneForm"));
    bindEditorsByName();
    // The parent's name is display only: it cannot be typed into and takes no focus.
    ui->txtTEN_HIEU1->setEditorReadOnly(true);
    ui->txtTEN_HIEU1->setFocusPolicy(Qt::NoFocus);
    ui->chkKHONG_SD->setValueChecked(1);
    ui->chkKHONG_SD->setValueUnchecked(0);
    luNTn.setObjectName(QStringLiteral("luNTn"));
    LuMe.setObjectName(QStringLiteral("LuMe"));
    for (TZkLookup* lu : {&luNTn, &LuMe}) {
        lu->KeyField = QStringLiteral("MA_HIEU");
        lu->SearchField = QStringLiteral("MA_HIEU");
    }
    new CodeFieldLookup(ui->txtNHOM_TN, &luNTn, Ds(), QStringLiteral("NHOM_TN"), QStringLiteral("Chọn nhóm tiểu nhóm"),
                        true, false);
    new CodeFieldLookup(ui->txtMA_HIEU1, &LuMe, Ds(), QStringLiteral("MA_HIEU1"), QString(), true, false);
    setUpDialog(ui->cxButton1, ui->btHuy_Bo, ui->txtMA_HIEU, ui->txtMA_HIEU);
}

TDmEditOneForm::~TDmEditOneForm() { delete ui; }

void TDmEditOneForm::showParent(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->lbMA_HIEU1), static_cast<QWidget*>(ui->txtMA_HIEU1),
                       static_cast<QWidget*>(ui->txtTEN_HIEU1)})
        w->setVisible(on);
}

// With 3 the unit of measure is hidden and the group shown; with 0 both are hidden. Hiding leaves
// the fields' values as they are.
void TDmEditOneForm::setLoaiNh(int loaiNh)
{
    ui->lbDVT->setVisible(loaiNh == 1);
    ui->txtDVT->setVisible(loaiNh == 1);
    ui->lbNHOM_TN->setVisible(loaiNh == 3);
    ui->txtNHOM_TN->setVisible(loaiNh == 3);
}

void TDmEditOneForm::setItemWords(const QString& item, const QString& parent)
{
    ui->lbMA_HIEU->setText(QStringLiteral("Mã ") + item);
    ui->lbTEN_HIEU->setText(QStringLiteral("Tên ") + item);
    ui->lbMA_HIEU1->setText(QStringLiteral("Thuộc ") + parent);
    // The constructor passes an empty text where the group lookup gets its caption, as the parent
    // word is known only here.
    LuMe.FormCapTion = QStringLiteral("Chọn ") + parent;
}
