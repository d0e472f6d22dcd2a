#include "reports/BaseRP.h"
#include "ui_BaseRP.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/client/MykbmMemTable.h"
#include "framework/forms/ExitEvent.h"
#include "framework/forms/ClientPanel.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/Wait.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/MemTable.h"
#include "platform/data/ValueFormat.h"
#include "platform/data/widgets/DateBoxTyping.h"
#include "reports/ReportTexts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using orv::data::FieldType;

TBASERPForm::TBASERPForm(QWidget* owner) : TModalForm(owner), ui(new Ui::TBASERPForm)
{
    ui->setupUi(this);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);
    connect(ui->cmdChap_Nhan, &QPushButton::clicked, this, &TBASERPForm::run);
    connect(ui->cmQuayRa, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TBASERPForm::~TBASERPForm() { delete ui; }

QPushButton* TBASERPForm::cmdChap_Nhan() const { return ui->cmdChap_Nhan; }
QPushButton* TBASERPForm::cmQuayRa() const { return ui->cmQuayRa; }
QLineEdit* TBASERPForm::txtTitle() const { return findChild<QLineEdit*>(QStringLiteral("txtTitle")); }

QWidget* TBASERPForm::addClientPanel()
{
    return addPanelTo(ui->pnlClient);
}

void TBASERPForm::adoptPanel(QWidget* panel)
{
    setWindowTitle(panel->windowTitle());
    resize(panel->width(), panel->height() + ui->AdvSmoothPanel1->maximumHeight());
}

void TBASERPForm::addCatalog(const QString& name, ClientQuery* query) { m_catalogs.append({name, query}); }

ClientQuery* TBASERPForm::catalog(const QString& name) const
{
    for (const auto& [n, q] : m_catalogs)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return q;
    return nullptr;
}

void TBASERPForm::addDataset(orv::data::Dataset* dataset) { m_datasets.append(dataset); }

void TBASERPForm::LoadReportTmp(const QString& FileName)
{
    rp.load(TSDMDF->appPath + QStringLiteral("REPORTS"), FileName);
}

void TBASERPForm::CHANGESTYLE()
{
    struct Restyle {
        const char* name;
        double size;
        bool bold;
        bool dottedBottom;
    };
    static const Restyle restyles[] = {
        {"stlTIEUDE", 0, false, false},  {"stlTHOIGIAN", 0, false, false}, {"stlHEADER", 0, false, false},
        {"stlDOITUONG", 0, false, false}, {"stlTEN_CQ1", 12, true, false},  {"stlTEN_CQ2", 13, true, false},
        {"stlDETAILS", 0, false, true},
    };
    for (const Restyle& r : restyles) {
        orv::report::Style* s = rp.findStyle(QString::fromLatin1(r.name));
        if (!s)
            continue;
        s->font.family = QStringLiteral("Times New Roman");
        s->hasFamily = true;
        if (r.size > 0) {
            s->font.size = r.size;
            s->hasSize = true;
        }
        if (r.bold) {
            s->font.bold = true;
            s->hasBold = true;
        }
        if (r.dottedBottom)
            s->frame.bottomStyle = orv::report::FrameSpec::Style::Dot;
    }
}

void TBASERPForm::SETCHUCDANH()
{
    ClientQuery& unit = TSDMDF->qDonviInfo;
    const bool hasUnit = unit.isActive() && !unit.isEmpty();
    lTen1 = hasUnit ? unit.fieldByName(QStringLiteral("TEN1")).asString() : QString();
    lTen2 = hasUnit ? unit.fieldByName(QStringLiteral("TEN2")).asString() : QString();
    rp.setMemoText(QStringLiteral("txtTEN_CQ1"), WideUpper(lTen1));
    rp.setMemoText(QStringLiteral("txtTEN_CQ2"), lTen2);

    const QString preparer = TSDMDF->M_HO_TEN;
    struct Signature {
        const char* memo;
        const char* variable;  // null: the preparer's name
    };
    static const Signature block[] = {
        {"txtNLB", "NLB"},   {"txtTEN_NLB", nullptr},  {"txtKTT", "KTT"},         {"txtTEN_KTT", "TEN_KTT"},
        {"txtTTDV", "TTDV"}, {"txtTEN_TTDV", "TEN_TTDV"}, {"txtTEN_TQ", "TEN_TQ"},
        {"txtNLB2", "NLB"},  {"txtTEN_NLB2", nullptr}, {"txtKTT2", "KTT"},        {"txtTEN_KTT2", "TEN_KTT"},
        {"txtTTDV2", "TTDV"}, {"txtTEN_TTDV2", "TEN_TTDV"},
    };
    for (const Signature& s : block) {
        const QString memo = QString::fromLatin1(s.memo);
        if (!rp.findMemo(memo))
            continue;
        rp.setMemoText(memo, s.variable ? TSDMDF->GetSysvar(QString::fromLatin1(s.variable)) : preparer);
    }
}

void TBASERPForm::cmdChap_NhanClick()
{
    LoadReportTmp(ReportTmp);
    CHANGESTYLE();
    SETCHUCDANH();
    SETTIEUDE();
}

void TBASERPForm::run()
{
    runGuarded([this] { cmdChap_NhanClick(); });
}

void TBASERPForm::refuse(const QString& text, QWidget* focus)
{
    FormSteps::refuse(text, focus);
}

QVariant TBASERPForm::codeParam(const QString& text)
{
    const QString code = text.trimmed();
    return code.isEmpty() ? QVariant() : QVariant(code);
}

QVariant TBASERPForm::classParam() const
{
    return lPhan_Loai >= 1 && lPhan_Loai <= 3 ? QVariant(int(lPhan_Loai)) : QVariant();
}

void TBASERPForm::fetch(const QVector<TZkKbmMemTable*>& tables)
{
    TWait(QStringLiteral("Đang thực hiện ....."), 1).Start1([&tables] { TSDMDF->qMDS.GetMultiQueryData(tables); });
}

void TBASERPForm::openWaiting(ClientQuery& query)
{
    TWait(QStringLiteral("Đang thực hiện ....."), 1).Start1([&query] { query.open(); });
}

void TBASERPForm::writeTitle()
{
    const QString title = txtTitle() ? WideUpper(txtTitle()->text()) : WideUpper(rTitle);
    rp.setMemoText(QStringLiteral("txtTITLE"), title);
    rp.setMemoText(QStringLiteral("txtTITLE2"), title);
}

void TBASERPForm::writePeriod(const QString& line)
{
    rp.setMemoText(QStringLiteral("txtTHOIGIAN"), line);
    rp.setMemoText(QStringLiteral("txtTHOIGIAN2"), line);
}

void TBASERPForm::writeDescription(const QString& lines)
{
    rp.setMemoText(QStringLiteral("txtDOITUONG"), lines);
    rp.setMemoText(QStringLiteral("txtDOITUONG2"), lines);
}

void TBASERPForm::writeLegalForm(int number)
{
    rp.setMemoText(QStringLiteral("txtThongTu"), ReportTexts::legalFormLine(number, lPhan_Loai));
}

void TBASERPForm::writeMoneyUnit(bool thousands)
{
    if (rp.hasVariable(QStringLiteral("VDVT")))
        rp.setVariable(QStringLiteral("VDVT"), ReportTexts::moneyUnitExpression(thousands));
}

void TBASERPForm::defineHeaderRow(orv::data::MemTable& dbf2)
{
    dbf2.addField(QStringLiteral("TEN_CQ2"), FieldType::String, 100);
    dbf2.addField(QStringLiteral("TEN_CQX"), FieldType::String, 100);
    dbf2.addField(QStringLiteral("TIEU_DE"), FieldType::String, 200);
    dbf2.addField(QStringLiteral("THOI_GIAN"), FieldType::String, 150);
    for (const char* name : {"NLB", "TEN_NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"})
        dbf2.addField(QString::fromLatin1(name), FieldType::String, 50);
    dbf2.addField(QStringLiteral("TEN_PB"), FieldType::String, 360);
}

void TBASERPForm::writeHeaderRow(orv::data::MemTable& dbf2)
{
    if (!dbf2.isActive())
        dbf2.open();
    if (dbf2.isEmpty())
        dbf2.append();
    else
        dbf2.edit();
    dbf2.fieldByName(QStringLiteral("TEN_CQ2")).setAsString(lTen2);
    dbf2.fieldByName(QStringLiteral("TEN_CQX")).setAsString(TSDMDF->M_MA_DV2);
    dbf2.post();
}

void TBASERPForm::showPage(const QString& shown, const QString& hidden)
{
    rp.setPageVisible(shown, true);
    rp.setPageVisible(hidden, false);
}

void TBASERPForm::preview() { rp.showPreview(this); }

void TBASERPForm::dateExit(QLineEdit* box, bool from)
{
    QString message;
    if (box->text().trimmed().isEmpty()) {
        message = from ? QStringLiteral("Chưa vào từ ngày") : QStringLiteral("Chưa vào đến ngày");
    } else {
        const QDate date = orv::data::typedDateIn(box);
        if (!date.isValid() || date.year() != TSDMDF->M_Nam)
            message = (from ? QStringLiteral("Từ ngày không hợp lệ") : QStringLiteral("Đến ngày không hợp lệ"))
                + QChar(13) + QStringLiteral(" ngày  phải trong năm ") + QString::number(TSDMDF->M_Nam);
    }
    if (message.isEmpty())
        return;
    m_exitMessage = true;
    FormSteps::attention(message);
    m_exitMessage = false;
    FormSteps::focusLater(box);
}

void TBASERPForm::amountModeExit(int comparison, QLineEdit* amount1, QLineEdit* amount2, QWidget* otherwise)
{
    const bool first = comparison >= 0 && comparison <= 3;
    amount1->setEnabled(first);
    amount2->setEnabled(comparison == 3);
    FormSteps::focusLater(first ? amount1 : otherwise);
}

void TBASERPForm::openPeriodForm(std::initializer_list<ClientQuery*> catalogs, QLineEdit* from, QLineEdit* to)
{
    TSDMDF->qdSysvar.close();
    TSDMDF->OpenSYSVAR();
    for (ClientQuery* q : catalogs) {
        q->close();
        q->params().param(QStringLiteral("PMA_DV2")).setValue(TSDMDF->M_MA_DV2);
        q->open();
    }
    const QString f = QStringLiteral("dd/MM/yyyy");
    orv::data::attachDateTyping(from);
    orv::data::attachDateTyping(to);
    from->setText(QDate(TSDMDF->M_Nam, 1, 1).toString(f));
    to->setText(QDate(TSDMDF->M_Nam, 12, 31).toString(f));
}

void TBASERPForm::periodAndAmountExits(QObject* watched, QEvent* event, QLineEdit* from, QLineEdit* to,
                                       QComboBox* mode, int (*comparison)(const QString&), QLineEdit* amount1,
                                       QLineEdit* amount2, QWidget* otherwise)
{
    if (exitMessageShown() || event->type() != QEvent::FocusOut || exitEventOf(this, event) != ExitEvent::Left)
        return;
    if (watched == from)
        dateExit(from, true);
    else if (watched == to)
        dateExit(to, false);
    else if (watched == mode)
        amountModeExit(comparison(mode->currentText()), amount1, amount2, otherwise);
}

qint64 TBASERPForm::wholeAmount(const QLineEdit* box)
{
    const auto value = orv::data::format::parseNumber(box->text().trimmed());
    return value ? value->scaled() / orv::data::Currency::Scale : 0;
}

bool TBASERPForm::FormKeyDown(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Escape) {
        // Also from inside a grid: the grid never sees the key.
        done(QDialog::Rejected);
        return true;
    }
    return moveFocusByKey(key);
}

void TBASERPForm::FormCloseQuery()
{
    for (orv::data::Dataset* ds : m_datasets)
        if (ds->isActive())
            ds->close();
}

void TBASERPForm::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    TModalForm::closeEvent(event);
}

void TBASERPForm::done(int result)
{
    FormCloseQuery();
    TModalForm::done(result);
}
