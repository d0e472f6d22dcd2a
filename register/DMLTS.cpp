/*
 * Shows the asset types of one class in disabled boxes and offers a list that adds wear rates.
 * Three queries share the work: one feeds the boxes, one finds the latest year with rates, and one
 * reads the types with the rates of that year. The opener opens the first query for a class and
 * sets lPhan_loai to the same class, since the list is filtered by that field and its chosen row
 * is then looked up in the first query.
 */
#include "register/DMLTS.h"

#include "register/WearRateQueries.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "framework/lists/DanhSach.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DMLTS.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TDMLTSFORM::TDMLTSFORM(QWidget* owner)
    : TRegisterEditForm(owner), ui(new Ui::TDMLTSPanel), m_source(new orv::data::DataSource(&qdDMLTS, this))
{
    setObjectName(QStringLiteral("TDMLTSFORM"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    m_source->setObjectName(QStringLiteral("DataSource1"));

    TSDMDF->Attach(qdDMLTS);
    // The form leaves this query closed, as the class to show is not known during construction.
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE PHAN_LOAI=:PPHAN_LOAI order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("phan_loai;MA_HIEU");
    qdDMLTS.updateTableName = QStringLiteral("DMLTS");
    FieldLayout{{{QStringLiteral("ma_hieu"), QStringLiteral("Mã LTS")},
                 {QStringLiteral("ten_hieu"), QStringLiteral("Tên loại tài sản"), 120},
                 {QStringLiteral("chitiet"), QStringLiteral("Chi tiết"), 4},
                 {QStringLiteral("tk_kt"), QStringLiteral("tài khoản kế toán"), 10}},
                true, {}}
        .attach(qdDMLTS);
    TSDMDF->Attach(qMaxNam);
    // The two queries of the list are only prepared here; they run each time the list is asked
    // for.
    qMaxNam.setSql(WearRateQueries::maxYearSql());
    TSDMDF->Attach(qDSLTS);
    qDSLTS.setSql(WearRateQueries::ratesOfYearSql());
    FieldLayout{{{QStringLiteral("ma_hieu"), QStringLiteral("Mã nhóm TS"), 15},
                 {QStringLiteral("ten_hieu"), QStringLiteral("Tên nhóm tài sản"), 150},
                 {QStringLiteral("chitiet"), QStringLiteral("Chi tiết"), 4},
                 {QStringLiteral("tk_kt"), QStringLiteral("Tài khoản kế toán"), 12},
                 {QStringLiteral("tl_hm"), QStringLiteral("Tỷ lệ hao mòn"), 0, QStringLiteral(",0.00")}},
                true, {}}
        .attach(qDSLTS);

    // The lengths cap what a box accepts, for example one character for CHITIET.
    const struct { orv::data::DbEdit* box; const char* field; int length; } boxes[] = {
        {ui->txtMA_HIEU, "MA_HIEU", 20}, {ui->txtTEN_HIEU, "TEN_HIEU", 360},
        {ui->txtChitiet, "CHITIET", 1}, {ui->txtTK_KT, "TK_KT", 20}};
    for (const auto& b : boxes) {
        b.box->setDataSource(m_source);
        b.box->setFieldName(QString::fromLatin1(b.field));
        b.box->setMaxTextLength(b.length);
        // Codes are put in upper case; the name keeps its case, as it is ordinary text.
        b.box->setUpperCase(b.box != ui->txtTEN_HIEU);
    }

    browseWithList(m_source, [this] { DBZKNavigator1BtnList(); }, [this](bool on) { SetEditsEnabled(on); });
    resize(560, 230);
    FormCreate();
}

TDMLTSFORM::~TDMLTSFORM()
{
    delete ui;
}

void TDMLTSFORM::FormCreate()
{
    SetEditsEnabled(false);
}

void TDMLTSFORM::SetEditsEnabled(bool Enabled)
{
    for (QWidget* w : {ui->txtMA_HIEU, ui->txtTEN_HIEU, ui->txtChitiet, ui->txtTK_KT})
        w->setEnabled(Enabled);
}

void TDMLTSFORM::DBZKNavigator1BtnList()
{
    // Closing and opening again reads the year afresh, so rates added since the last list are
    // taken into account.
    qMaxNam.close();
    qMaxNam.open();
    const int year = qMaxNam.fieldByName(QStringLiteral("NAM")).asInteger();   // 0 when TLHM is empty
    qDSLTS.close();
    // With no rates at all the list is still opened, for year 0.
    qDSLTS.params().param(QStringLiteral("PNAM")).setAsInteger(year);
    qDSLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(lPhan_loai);
    qDSLTS.open();
    {
        // The list form works on qDSLTS directly, so the row that is current when it closes is the
        // user's choice. The block destroys the form before that row is read.
        TDanhSachForm list(this);
        list.DataSource1()->setDataset(&qDSLTS);
        list.exec();
    }
    // The code alone finds the type because qdDMLTS holds a single class. An empty list has no
    // code to look for, and the boxes stay on their row.
    if (!qDSLTS.isEmpty())
        qdDMLTS.locate(QStringLiteral("MA_HIEU"), qDSLTS.fieldByName(QStringLiteral("MA_HIEU")).value());
    SetEditsEnabled(false);
}
