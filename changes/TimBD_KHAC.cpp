/*
 * Collects the search criteria for changes of other assets: an optional group code and, per change
 * kind, a tick with a date range. The constructor ties the controls into arrays indexed by kind,
 * and the handlers, criteria and the OK check all walk those. Leaving the group box or pressing F5
 * there leads through eventFilter to txtMa_LtsExit, which finds the code in qdDMLTS or lets the
 * user choose one. The opener calls openGroups to load the catalog for its class, and reads
 * criteria once the dialog is accepted.
 */
#include "changes/TimBD_KHAC.h"

#include "core/TSDMD.h"
#include "framework/forms/ExitEvent.h"
#include "framework/forms/SearchBoxes.h"
#include "framework/lookup/zkLookup.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"

#include "ui_TimBD_KHAC.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

using SearchBoxes::dateIn;

TTimBD_KHACForm::TTimBD_KHACForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TTimBD_KHACPanel)
{
    setObjectName(QStringLiteral("TTimBD_KHACForm"));
    hostUi(ui);
    // The three arrays run in parallel: one index means one change kind in all of them and in the
    // criteria's kinds, so a new kind needs its entry at the same place in each.
    QCheckBox* const checks[] = {ui->chkTNG, ui->chkGNG, ui->chkTHANHLY, ui->chkDC, ui->chkTDHT};
    QLineEdit* const from[] = {ui->txtNgay_TNG1, ui->txtNgay_GNG1, ui->txtNgay_TL1, ui->txtNgay_DC1, ui->txtNgay_TDHT1};
    QLineEdit* const to[] = {ui->txtNgay_TNG2, ui->txtNgay_GNG2, ui->txtNgay_TL2, ui->txtNgay_DC2, ui->txtNgay_TDHT2};
    for (int i = 0; i < ChangeSearch::KindCount; ++i) {
        m_checks[i] = checks[i];
        m_from[i] = from[i];
        m_to[i] = to[i];
        SearchBoxes::dateBoxes({from[i], to[i]});
        // The index is captured by value, so each tick box keeps its own pair of dates. The signal
        // comes only when the tick changes; it does not set the state the boxes start with.
        connect(checks[i], &QCheckBox::toggled, this, [this, i](bool on) {
            // Unticking keeps the dates; the search ignores them.
            m_from[i]->setEnabled(on);
            m_to[i]->setEnabled(on);
            if (on)
                m_from[i]->setFocus(Qt::OtherFocusReason);
        });
    }
    // Codes are upper case as they are typed.
    SearchBoxes::upperCaseAsTyped(ui->txtMa_Lts);
    ui->txtMa_Lts->installEventFilter(this);

    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE (ChiTiet='C') AND PHAN_LOAI=:PPHAN_LOAI and loai_ts=:PLOAI_TS"
                                  " order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("MA_HIEU");
    TSDMDF->Attach(qdDMLTS);
    LuLTS = new TZkLookup(this);
    LuLTS->setObjectName(QStringLiteral("LuLTS"));
    LuLTS->setLookupDataSet(&qdDMLTS);
    LuLTS->KeyField = QStringLiteral("MA_HIEU");
    LuLTS->SearchField = QStringLiteral("MA_HIEU");
    LuLTS->FindMode = TZkFindMode::fmAnyPos;
    LuLTS->LookupType = 3;
    LuLTS->DataReadOnly = true;
    // Opened with no class yet: empty until the browser reopens it.
    qdDMLTS.params().param(QStringLiteral("PLOAI_TS")).setAsInteger(5);
    qdDMLTS.open();

    // A refusal leaves the handler as an exception, which must not travel on into Qt's event loop;
    // runGuarded stands between them.
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { runGuarded([this] { btChapNhanClick(); }); });
    SearchBoxes::centreAcross(this);
}

TTimBD_KHACForm::~TTimBD_KHACForm()
{
    delete ui;
}

QLineEdit* TTimBD_KHACForm::txtMa_Lts() const { return ui->txtMa_Lts; }
QLineEdit* TTimBD_KHACForm::txtTen_Lts() const { return ui->txtTen_Lts; }
QCheckBox* TTimBD_KHACForm::check(int kind) const { return m_checks[kind]; }
QLineEdit* TTimBD_KHACForm::fromDate(int kind) const { return m_from[kind]; }
QLineEdit* TTimBD_KHACForm::toDate(int kind) const { return m_to[kind]; }

void TTimBD_KHACForm::openGroups(int assetClass, int groupType)
{
    // New parameter values take effect only when the query is opened again, hence close, set,
    // open.
    qdDMLTS.close();
    qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(assetClass);
    qdDMLTS.params().param(QStringLiteral("PLOAI_TS")).setAsInteger(groupType);
    qdDMLTS.open();
}

ChangeSearch::Criteria TTimBD_KHACForm::criteria() const
{
    ChangeSearch::Criteria c;
    c.groupCode = ui->txtMa_Lts->text().trimmed();
    // Dates are handed over even for an unticked kind, so whoever reads the criteria has to look
    // at the tick first.
    for (int i = 0; i < ChangeSearch::KindCount; ++i)
        c.kinds[std::size_t(i)] = {m_checks[i]->isChecked(), dateIn(m_from[i]), dateIn(m_to[i])};
    return c;
}

bool TTimBD_KHACForm::eventFilter(QObject* watched, QEvent* event)
{
    // While a check runs, the lookup may take the focus from this box; m_checking keeps that from
    // starting a second check.
    if (watched == ui->txtMa_Lts && !m_checking) {
        switch (exitEventOf(this, event)) {
        case ExitEvent::Left:
            // Once the focus has moved on: a cancelled lookup then puts it back for good.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // If the focus is back in the box by the time the queued call runs, the user
                    // has not left it and nothing is checked.
                    if (QApplication::focusWidget() != ui->txtMa_Lts)
                        runGuarded([this] { txtMa_LtsExit(); });
                },
                Qt::QueuedConnection);
            break;
        case ExitEvent::F5:
            // The flag makes txtMa_LtsExit open the lookup even for an empty or known code.
            // Returning true afterwards keeps the key from the box itself.
            F5Press = true;
            runGuarded([this] { txtMa_LtsExit(); });
            F5Press = false;
            return true;
        case ExitEvent::None:
            break;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

void TTimBD_KHACForm::txtMa_LtsExit()
{
    const QString code = ui->txtMa_Lts->text().trimmed();
    if (code.isEmpty() && !F5Press)
        return;
    m_checking = true;
    // Clears both flags on each way out, including the SilentAbort below; a flag left set would
    // switch off the later exit checks.
    struct Done {
        TTimBD_KHACForm* form;
        ~Done() { form->m_checking = false; form->F5Press = false; }
    } done{this};
    // Exact and case-sensitive; the lookup opens without the typed code.
    if (F5Press || !qdDMLTS.locate(QStringLiteral("MA_HIEU"), code)) {
        LuLTS->DataReadOnly = true;
        LuLTS->SearchValue.clear();
        LuLTS->FormCapTion = QStringLiteral("Chọn nhóm tài sản");
        if (!LuLTS->Execute()) {
            // A cancelled lookup leaves the typed code as it is, returns the focus to it and ends
            // the step without reading a name.
            FormSteps::focusIfPossible(ui->txtMa_Lts);
            throw SilentAbort();
        }
        ui->txtMa_Lts->setText(qdDMLTS.fieldByName(QStringLiteral("MA_HIEU")).asString());
    }
    ui->txtTen_Lts->setText(qdDMLTS.fieldByName(QStringLiteral("TEN_HIEU")).asString());
}

void TTimBD_KHACForm::btChapNhanClick()
{
    // From 05/03 to 01/03 is refused, and so is from 05/03 with no end; from 05/03 to 05/03
    // passes, as does a range with only an end. The dates of an unticked kind may sit in disabled
    // boxes, which can't take the focus, so the tick box gets it instead.
    for (int i = 0; i < ChangeSearch::KindCount; ++i) {
        const QDate from = dateIn(m_from[i]);
        // An empty from-date is earlier than every date; an empty to-date too.
        if (from.isValid() && (!dateIn(m_to[i]).isValid() || from > dateIn(m_to[i])))
            FormSteps::refuse(QStringLiteral("Từ ngày không được lớn hơn đến ngày"),
                                    m_from[i]->isEnabled() ? static_cast<QWidget*>(m_from[i]) : m_checks[i]);
    }
    done(QDialog::Accepted);
}
