/*
 * Checks a row before it is written and sends it without the base's postAndSend. The date is
 * checked when its box loses the focus, by way of the event filter, and once more in saveRow;
 * m_checkingDate keeps the first check from running inside the second. A failed check shows its
 * message and throws SilentAbort, which leaves the dialog open with the row intact. A failed post
 * or send stores its text in m_error, and saveFailed then drops the changes and shows it.
 */
#include "framework/catalogs/DmCtgsEditOne.h"

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeFieldLookup.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/Params.h"

#include "ui_DmCtgsEditOne.h"

#include <QEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

TDmCtgsEditOneForm::TDmCtgsEditOneForm(QWidget* owner) : CatalogRowDialog(owner), ui(new Ui::TDmCtgsEditOneForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TDmCtgsEditOneForm"));
    setWindowTitle(QStringLiteral("Sửa chứng từ ghi sổ"));
    bindEditorsByName();
    ui->txtMA_HIEU->setUpperCase(true);
    // Zero characters are allowed so that the box can be emptied while typing; saveRow is what
    // refuses a blank number. In "AB_1" the underscore is not accepted.
    ui->txtMA_HIEU->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^_]{0,10}")), this));
    ui->txtTEN_HIEU->setMaxTextLength(340);
    ui->txtNOCO->setUpperCase(true);
    ui->txtNOCO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[NCnc]?")), this));
    // The casts give labels and edit boxes one common type, which the braced list needs.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->lbNOCO), static_cast<QWidget*>(ui->txtNOCO),
                            static_cast<QWidget*>(ui->lbTK), static_cast<QWidget*>(ui->txtTK),
                            static_cast<QWidget*>(ui->txtTEN_TK)})
        hidden->hide();
    LuMe.setObjectName(QStringLiteral("LuMe"));
    LuMe.KeyField = QStringLiteral("MA_HIEU");
    LuMe.SearchField = QStringLiteral("MA_HIEU");
    new CodeFieldLookup(ui->txtTK, &LuMe, Ds(), QStringLiteral("TK"), QStringLiteral("Chọn tài khoản"), true, false);
    ui->txtNGAY_CTGS->installEventFilter(this);
    setUpDialog(ui->cxButton1, ui->btHuy_Bo, ui->txtMA_HIEU, ui->txtMA_HIEU);
}

TDmCtgsEditOneForm::~TDmCtgsEditOneForm() { delete ui; }

bool TDmCtgsEditOneForm::eventFilter(QObject* watched, QEvent* event)
{
    // The message box of a failed check moves the focus as well; the flag stops that from starting
    // another check. A dialog that is not visible is not checked.
    if (watched == ui->txtNGAY_CTGS && event->type() == QEvent::FocusOut && !m_checkingDate && isVisible()) {
        m_checkingDate = true;
        runGuarded([this] {
            // Writes the typed date into the field first, because checkDate reads the field and
            // not the box.
            ui->txtNGAY_CTGS->postEditValue();
            checkDate();
        });
        m_checkingDate = false;
    }
    return CatalogRowDialog::eventFilter(watched, event);
}

int TDmCtgsEditOneForm::catalogYear() const
{
    orv::data::Dataset* ds = dataset();
    orv::data::Params* params = ds ? ds->queryParams() : nullptr;
    const orv::data::Param* nam = params ? params->find(QStringLiteral("PNAM")) : nullptr;
    return nam && !nam->isNull() ? nam->value().toInt() : 0;
}

bool TDmCtgsEditOneForm::refuse(const QString& text, QWidget* field)
{
    Attention(text);
    // The zero timer waits until the current focus change is over, which would otherwise win over
    // this call. With the box as context, nothing runs if it is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
    return false;
}

bool TDmCtgsEditOneForm::checkDate()
{
    orv::data::Dataset* ds = dataset();
    orv::data::Field* f = ds ? ds->findField(QStringLiteral("NGAY_CTGS")) : nullptr;
    if (!f) return true;
    if (f->isNull()) return refuse(QStringLiteral("Chưa vào ngày CTGS"), ui->txtNGAY_CTGS);
    // The catalog has to supply `PNAM`: without it the year is 0, which no valid date has. With
    // 2024, 31/12/2023 is refused and 01/01/2024 passes.
    const int year = catalogYear();
    if (f->asDate().year() != year)
        return refuse(QStringLiteral("Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm %1").arg(year),
                      ui->txtNGAY_CTGS);
    return true;
}

void TDmCtgsEditOneForm::saveRow()
{
    orv::data::postFocusedEditValue();
    orv::data::Dataset* ds = dataset();
    if (!ds) return;
    auto blank = [ds](const char* name) {
        const orv::data::Field* f = ds->findField(QString::fromLatin1(name));
        // A field the dataset lacks counts as blank, so the save is refused.
        return !f || f->asString().trimmed().isEmpty();
    };
    if (blank("MA_HIEU")) {
        refuse(QStringLiteral("Chưa vào số chứng từ ghi sổ"), ui->txtMA_HIEU);
        throw SilentAbort();
    }
    if (blank("TEN_HIEU")) {
        refuse(QStringLiteral("Chưa vào tên chứng từ ghi sổ"), ui->txtTEN_HIEU);
        throw SilentAbort();
    }
    m_checkingDate = true;  // the message takes the focus from the date box
    const bool dateOk = checkDate();
    m_checkingDate = false;
    if (!dateOk) throw SilentAbort();
    try {
        if (ds->isEditing()) ds->post();
        if (auto* query = dynamic_cast<ClientQuery*>(ds)) query->resolve();
    } catch (...) {
        // saveFailed takes no argument, so the reason is kept as text before the exception goes on
        // to cxButton1Click.
        m_error = ErrorText(std::current_exception());
        throw;
    }
}

void TDmCtgsEditOneForm::saveFailed()
{
    orv::data::Dataset* ds = dataset();
    if (ds) {
        if (ds->isEditing()) ds->cancel();
        // A row that was posted but refused is no longer in edit, so cancel alone would not remove
        // it; dropping the updates does.
        if (dynamic_cast<ClientQuery*>(ds)) ds->cancelUpdates();
    }
    ShowPlainMessage(QStringLiteral("Lỗi: ") + m_error);
    // Comes after the message, so that the code box has the focus once the user has closed it.
    CatalogRowDialog::saveFailed();
}

void TDmCtgsEditOneForm::cancelRow()
{
    CatalogRowDialog::cancelRow();
    // This form never calls postAndSend, so the base has no unsent row on record to revert; unsent
    // changes are dropped here instead.
    if (auto* query = dynamic_cast<ClientQuery*>(dataset())) query->cancelUpdates();
}
