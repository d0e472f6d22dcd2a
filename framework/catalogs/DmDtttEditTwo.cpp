/*
 * Edits a catalog row with an optional account and checks it as a whole before saving. openLists
 * fills the lists behind the lookups; the dataset must be bound by then, because its connection is
 * borrowed. The choice in `TAI`, 0 or 1, decides which of `MA_KBNN` and `MA_NH` applies: taiChosen
 * disables the other box, and saveRow requires the one and clears the other once an account number
 * is given. saveRow stops at the first failed check with SilentAbort, so only a row that passes
 * them reaches postAndSend.
 */
#include "framework/catalogs/DmDtttEditTwo.h"

#include "framework/lookup/CodeFieldLookup.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbComboBox.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/Params.h"

#include "ui_DmDtttEditTwo.h"

#include <QTimer>

using orv::data::Field;
using orv::data::FieldType;

TDmDtttEditTwoForm::TDmDtttEditTwoForm(QWidget* owner) : CatalogRowDialog(owner), ui(new Ui::TDmDtttEditTwoForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TDmDtttEditTwoForm"));
    bindEditorsByName();
    ui->txtMA_HIEU->setUpperCase(true);
    // Texts and stored values are paired by position, so the first text stores 0 and the second 1.
    // taiChosen and saveRow rely on these numbers.
    ui->cboTAI->setItems({QStringLiteral("Gửi tại KBNN"), QStringLiteral("Gửi tại ngân hàng")}, {0, 1});
    // activated comes only from a choice by the user, not from code changing the index, so moving
    // to another row does not call taiChosen through it.
    connect(ui->cboTAI, qOverload<int>(&QComboBox::activated), this, [this] { taiChosen(); });

    qGuTai.setObjectName(QStringLiteral("qGuTai"));
    qGuTai.addField(QStringLiteral("MA_HIEU"), FieldType::Integer);
    qGuTai.addField(QStringLiteral("TEN_HIEU"), FieldType::String, 40);
    Dmnganhang.setObjectName(QStringLiteral("Dmnganhang"));
    Dmnganhang.setSql(QStringLiteral("select * from DVC_DMNGANHANG order by ma_hieu"));
    DmKhoBac.setObjectName(QStringLiteral("DmKhoBac"));
    DmKhoBac.setSql(QStringLiteral("select * from DVC_DMKHOBAC order by ma_hieu"));
    for (auto [lu, ds] : {std::pair{&luDmnganhang, &Dmnganhang}, std::pair{&luDmKhoBac, &DmKhoBac}}) {
        lu->setLookupDataSet(ds);
        lu->KeyField = QStringLiteral("MA_HIEU");
        lu->SearchField = QStringLiteral("MA_HIEU");
    }
    luDmnganhang.setObjectName(QStringLiteral("luDmnganhang"));
    luDmKhoBac.setObjectName(QStringLiteral("luDmKhoBac"));
    new CodeFieldLookup(ui->txtMA_KBNN, &luDmKhoBac, Ds(), QStringLiteral("MA_KBNN"), QStringLiteral("Chọn kho bạc"), false, true);
    // Shares its lookup with the box above; only the field that receives the code differs.
    new CodeFieldLookup(ui->txtMA_KBNN_HT, &luDmKhoBac, Ds(), QStringLiteral("MA_KBNN_HT"), QStringLiteral("Chọn kho bạc"), false, true);
    new CodeFieldLookup(ui->txtMA_NH, &luDmnganhang, Ds(), QStringLiteral("MA_NH"), QStringLiteral("Chọn ngân hàng"), false, true);
    setUpDialog(ui->cxButton1, ui->btHuy_Bo, ui->txtTEN_HIEU, ui->txtMA_HIEU);
}

TDmDtttEditTwoForm::~TDmDtttEditTwoForm() { delete ui; }

void TDmDtttEditTwoForm::openLists()
{
    qGuTai.close();
    qGuTai.open();
    qGuTai.appendValues({0, QStringLiteral("Gửi tại KBNN")});
    qGuTai.appendValues({1, QStringLiteral("Gửi tại ngân hàng")});
    auto* catalog = dynamic_cast<ClientQuery*>(dataset());
    // Only a client query has a connection to lend; with another kind of dataset the two code
    // lists are left as they are.
    if (!catalog) return;
    for (ClientQuery* list : {&DmKhoBac, &Dmnganhang}) {
        list->close();
        // Set while the list is closed, so that the open below already runs on the catalog's
        // connection.
        list->connection = catalog->connection;
        list->open();
    }
}

void TDmDtttEditTwoForm::taiChosen()
{
    orv::data::Dataset* ds = dataset();
    const Field* tai = ds ? ds->findField(QStringLiteral("TAI")) : nullptr;
    // Both boxes are enabled first to undo an earlier choice: going from 0 to 1 frees `MA_NH` and
    // then disables `MA_KBNN`. With no choice made, both stay enabled.
    ui->txtMA_NH->setEnabled(true);
    ui->txtMA_KBNN->setEnabled(true);
    if (!tai || tai->isNull()) return;
    if (tai->asInteger() == 0)
        ui->txtMA_NH->setEnabled(false);
    else
        ui->txtMA_KBNN->setEnabled(false);
}

bool TDmDtttEditTwoForm::refuse(const QString& text, QWidget* field)
{
    Attention(text);
    // Delayed until control is back in the event loop, so that the focus is set after the present
    // event has been handled.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
    return false;
}

bool TDmDtttEditTwoForm::codeExists(const QString& code) const
{
    orv::data::Dataset* ds = dataset();
    auto* catalog = dynamic_cast<ClientQuery*>(ds);
    // Expects a bound dataset, which saveRow has tested. Without a connection to ask, the search
    // is made in the dataset itself.
    if (!catalog) return ds->lookup(QStringLiteral("MA_HIEU"), {code}, QStringLiteral("MA_HIEU")).isValid();
    ClientQuery q;
    q.connection = catalog->connection;
    // Asks the database, so a code is found even if the open catalog does not hold it. The year is
    // part of the key: a code used in 2023 does not block the same code in 2024.
    q.setSql(QStringLiteral("select NAM, MA_HIEU from DMDTTT where NAM = :PNAM and MA_HIEU = :MA_HIEU"));
    const orv::data::Param* nam = catalog->params().find(QStringLiteral("PNAM"));
    if (nam) q.params().param(QStringLiteral("PNAM")).setValue(nam->value());
    q.params().param(QStringLiteral("MA_HIEU")).setAsString(code);
    q.open();
    return !q.isEmpty();
}

void TDmDtttEditTwoForm::saveRow()
{
    orv::data::postFocusedEditValue();
    orv::data::Dataset* ds = dataset();
    if (!ds) return;
    // The steps below write to fields, which needs the row in edit even if the user changed
    // nothing.
    if (!ds->isEditing()) ds->edit();
    Field& code = ds->fieldByName(QStringLiteral("MA_HIEU"));
    const QString trimmed = code.asString().trimmed();
    // Only the box shows the trimmed code for now; the field is compared and rewritten after the
    // checks have passed. " A1 " ends up stored as "A1".
    ui->txtMA_HIEU->setText(trimmed);
    auto text = [ds](const char* name) {
        const Field* f = ds->findField(QString::fromLatin1(name));
        return f ? f->asString().trimmed() : QString();
    };
    if (trimmed.isEmpty()) {
        refuse(QStringLiteral("Chưa vào mã đối tượng thanh toán"), ui->txtMA_HIEU);
        throw SilentAbort();
    }
    if (text("TEN_HIEU").isEmpty()) {
        refuse(QStringLiteral("Chưa vào tên đối tượng thanh toán"), ui->txtTEN_HIEU);
        throw SilentAbort();
    }
    const bool isNew = ds->state() == orv::data::DatasetState::Insert;
    // An unchanged code is not looked up, since the row would find itself and be refused. Editing
    // A1 and keeping A1 skips the query, while changing it to A2 runs it, as does any new row.
    if ((isNew || code.oldValue().toString().trimmed() != trimmed) && codeExists(trimmed)) {
        refuse(QStringLiteral("Trong danh mục có mã ") + trimmed + QStringLiteral("\rMã trùng, không thể ghi được"),
               ui->txtMA_HIEU);
        throw SilentAbort();
    }
    // The choice and its code are required only along with an account number; without one, these
    // fields are neither checked nor cleared.
    if (!text("SO_TK").isEmpty()) {
        Field* tai = ds->findField(QStringLiteral("TAI"));
        if (!tai || tai->isNull()) {
            refuse(QStringLiteral("Chưa vào gửi tại ngân hàng hay kho bạc"), ui->cboTAI);
            throw SilentAbort();
        }
        if (tai->asInteger() == 0 && text("MA_KBNN").isEmpty()) {
            refuse(QStringLiteral("Chưa vào mã kho bạc"), ui->txtMA_KBNN);
            throw SilentAbort();
        }
        if (tai->asInteger() == 1 && text("MA_NH").isEmpty()) {
            refuse(QStringLiteral("Chưa vào mã ngân hàng"), ui->txtMA_NH);
            throw SilentAbort();
        }
        // Removes what an earlier choice left behind: with `TAI` 0 a remaining `MA_NH` is emptied,
        // with 1 a remaining `MA_KBNN`. The findField tests let datasets without these fields
        // pass.
        if (tai->asInteger() == 0 && ds->findField(QStringLiteral("MA_NH"))) ds->fieldByName(QStringLiteral("MA_NH")).clear();
        if (tai->asInteger() == 1 && ds->findField(QStringLiteral("MA_KBNN"))) ds->fieldByName(QStringLiteral("MA_KBNN")).clear();
    }
    if (code.asString() != trimmed) code.setAsString(trimmed);
    // A refusal by the store leaves this method as an exception, and the base then selects the
    // code box.
    postAndSend();
}

void TDmDtttEditTwoForm::closeEvent(QCloseEvent* event)
{
    qGuTai.close();
    CatalogRowDialog::closeEvent(event);
}

void TDmDtttEditTwoForm::done(int result)
{
    // The buttons end here and closing the window goes through closeEvent, so the list is closed
    // on either way out.
    qGuTai.close();
    CatalogRowDialog::done(result);
}
