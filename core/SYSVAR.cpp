/*
 * Loads and stores a fixed set of named text parameters, one dataset row for each name. The table
 * in keyEditors pairs names with edit boxes; FormCreate walks it to fill the boxes and
 * btChapNhanClick walks it to write them back. SaveVar only posts into the dataset, which is
 * shared through the data module, and applyUpdates then sends the posted rows together. On
 * closing, done takes back whatever was posted but not sent.
 */
#include "core/SYSVAR.h"

#include "core/TSDMD.h"

#include "framework/messages/ErrorText.h"
#include "framework/messages/MsgBox.h"

#include "ui_SYSVAR.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

void requireText(const QString& VARTYPE)
{
    // Only text keys are edited here.
    if (VARTYPE != QLatin1String("S"))
        throw std::invalid_argument("System variables of type " + VARTYPE.toStdString() + " are not edited by this form");
}

}  // namespace

TSYSVARFORM::TSYSVARFORM(QWidget* owner) : TBaseForm(owner), ui(new Ui::TSYSVARPanel), qdSysvar(TSDMDF->qdSysvar)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TSYSVARFORM"));
    setWindowTitle(QStringLiteral("Khai báo tham số hệ thống"));
    ui->PageControl1->setCurrentIndex(0);
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { btChapNhanClick(); });
    resize(560, 320);
    // Must come after setupUi, because FormCreate writes into the edit boxes. Called from the
    // constructor, it runs this class's version even if a derived class overrides it.
    FormCreate();
}

TSYSVARFORM::~TSYSVARFORM()
{
    delete ui;
}

// A pair added here is both loaded and saved without any other change, since both loops take their
// keys from this list.
QList<QPair<QString, QLineEdit*>> TSYSVARFORM::keyEditors() const
{
    return {{QStringLiteral("NLB"), ui->txtNLB},           {QStringLiteral("TEN_NLB"), ui->txtTEN_NLB},
            {QStringLiteral("KTT"), ui->txtKTT},           {QStringLiteral("TEN_KTT"), ui->txtTen_KTT},
            {QStringLiteral("TTDV"), ui->txtTTDV},         {QStringLiteral("TEN_TTDV"), ui->txtTen_TTDV},
            {QStringLiteral("TEN_TQ"), ui->txtTen_Tq},     {QStringLiteral("DIA_CHI"), ui->txtDia_chi},
            {QStringLiteral("MA_DBHC"), ui->txtMA_DBHC},   {QStringLiteral("MST"), ui->txtMST},
            {QStringLiteral("MCHUONG_BC"), ui->txtMCHUONG_BC}};
}

void TSYSVARFORM::FormCreate()
{
    // The dataset has to be open before LoadVar can search it.
    TSDMDF->OpenSYSVAR();
    for (const auto& [key, editor] : keyEditors())
        LoadVar(key, QStringLiteral("S"), editor);
}

void TSYSVARFORM::LoadVar(const QString& VARNAME, const QString& VARTYPE, QLineEdit* editor)
{
    requireText(VARTYPE);
    qdSysvar.first();
    if (!qdSysvar.locate(QStringLiteral("VARNAME"), QVariant(VARNAME)))
        return;
    editor->setText(qdSysvar.fieldByName(QStringLiteral("VARVALUE")).asString());
}

void TSYSVARFORM::SaveVar(const QString& VARNAME, const QString& VARTYPE, QLineEdit* editor)
{
    requireText(VARTYPE);
    qdSysvar.first();
    if (qdSysvar.locate(QStringLiteral("VARNAME"), QVariant(VARNAME))) {
        qdSysvar.edit();
    } else {
        // The new ID is fetched before append, so a failure here leaves no half-filled row in the
        // dataset.
        const qint64 id = TSDMDF->GetAutoInc(QStringLiteral("G_ID"));
        qdSysvar.append();
        qdSysvar.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        qdSysvar.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        qdSysvar.fieldByName(QStringLiteral("NAM")).setAsInteger(TSDMDF->M_Nam);
        qdSysvar.fieldByName(QStringLiteral("VARNAME")).setAsString(VARNAME);
    }
    // Both branches leave the row open for editing, so one assignment and one post serve a changed
    // row and a new one. An emptied box stores an empty text; the row is not deleted.
    qdSysvar.fieldByName(QStringLiteral("VARVALUE")).setAsString(editor->text().trimmed());
    qdSysvar.post();
}

void TSYSVARFORM::btChapNhanClick()
{
    try {
        // Nothing is sent until every key has been posted. If the fifth key, TTDV, fails, the four
        // before it are already posted but unsent, and the next attempt writes them again.
        for (const auto& [key, editor] : keyEditors())
            SaveVar(key, QStringLiteral("S"), editor);
        qdSysvar.applyUpdates();
    } catch (...) {
        // The refusal is shown; the form stays open with the values typed and a later
        // "Chấp nhận" sends them again.
        if (qdSysvar.isEditing())
            qdSysvar.cancel();
        Attention(ErrorText(std::current_exception()));
        return;
    }
    Attention(QStringLiteral("Đã thực hiện xong"));
}

// QDialog's accept and reject both end in done, so the cleanup covers either way of closing. The
// base call comes last, after the dataset has been put back.
void TSYSVARFORM::done(int result)
{
    // Values never saved must not reach later readers of the parameters.
    if (qdSysvar.isActive()) {
        // An edit still open is cancelled first, as cancelUpdates is there for rows already
        // posted.
        if (qdSysvar.isEditing())
            qdSysvar.cancel();
        if (qdSysvar.hasChanges())
            qdSysvar.cancelUpdates();
    }
    TBaseForm::done(result);
}
