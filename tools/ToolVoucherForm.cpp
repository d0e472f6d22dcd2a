/*
 * Runs the entry form shared by the tool voucher kinds: a header dataset, its lines as detail and
 * the navigator's buttons, all shaped by m_kind. setUpVoucher attaches the boxes. Editing a line
 * puts the header in edit too, so the voucher counts as changed as a whole. Save checks the date
 * and the line rules, posts both datasets and hands them to one resolve call; DeleteLine resolves
 * at once. While pPosting is set, line events and the date exit stay quiet. Box exits arrive
 * through eventFilter.
 */
#include "tools/ToolVoucherForm.h"

#include "tools/TimCCDC.h"
#include "tools/ToolCodeField.h"
#include "tools/ToolDialogs.h"

#include "core/TSDMD.h"
#include "framework/forms/ExitEvent.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lists/DanhSach2.h"
#include "framework/lookup/zkLookup.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/MsgBox.h"
#include "framework/messages/SilentAbort.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/widgets/DateBoxTyping.h"

#include <QApplication>

#include <algorithm>
#include <QLineEdit>
#include <QPushButton>

using FormSteps::focusIfPossible;
using ToolDialogs::FrozenWindow;

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Dates and 64-bit integers keep their type; any other value, an int or a double included, is
// bound as its text.
void bind(orv::data::Params& params, const QString& name, const QVariant& v)
{
    orv::data::Param& p = params.param(name);
    switch (v.metaType().id()) {
    case QMetaType::QDate: p.setAsDate(v.toDate()); break;
    case QMetaType::LongLong: p.setAsLargeInt(v.toLongLong()); break;
    default: p.setAsString(v.toString()); break;
    }
}

}  // namespace

ToolVoucherForm::ToolVoucherForm(ToolVoucherKind kind, QWidget* owner)
    : TbaseEditForm(owner), m_kind(std::move(kind)), m_header(m_kind.headerName), m_lines(m_kind.lineName),
      Resolver1(TSDMDF->Connection())
{
    TSDMDF->Attach(m_header);
    TSDMDF->Attach(m_lines);
    // limit 0 gives the header its columns without loading a voucher; openHeader later replaces
    // this statement with a search.
    m_header.setSql(QStringLiteral("select * from %1 where ma_dv2 = :pma_dv2 order by ngay_ct, id limit 0").arg(m_kind.headerTable));
    m_header.keyFields = QStringLiteral("ma_dv2;id");
    m_header.updateTableName = m_kind.headerTable;
    m_lines.setSql(m_kind.lineSql);
    m_lines.keyFields = QStringLiteral("ma_dv2;id0");
    m_lines.updateTableName = m_kind.lineTable;
    m_lines.setMaster(&m_header, QStringLiteral("ma_dv2;id"), QStringLiteral("ma_dv2;id"), orv::data::MasterLinkMode::Requery);
    // The keys are set while the row is started, so the lines link to them from the first.
    m_header.on.onNewRecord = [](orv::data::Dataset& ds) {
        ds.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(TSDMDF->GetAutoInc(QStringLiteral("G_ID")));
    };
    m_lines.on.onNewRecord = [](orv::data::Dataset& ds) {
        ds.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        ds.fieldByName(QStringLiteral("ID0")).setAsInteger(TSDMDF->GetAutoInc(QStringLiteral("G_ID")));
    };
    m_lines.on.afterOpen = [this](orv::data::Dataset& ds) {
        // Columns joined in from other tables do not belong to the line table, so they are left
        // out of its updates. A name the query lacks is skipped.
        for (const QString& f : m_kind.joinedLineFields)
            if (orv::data::Field* field = ds.findField(f))
                field->inUpdate = false;
        showLinesForGrid();
    };
    // A changed line makes the voucher changed, so leaving it asks whether to save it (moving
    // to another voucher re-reads the lines).
    m_lines.on.afterEdit = [this](orv::data::Dataset&) { afterLinesEdit(); };
    m_lines.on.afterInsert = [this](orv::data::Dataset&) { afterLinesEdit(); };
    m_lines.on.afterDelete = [this](orv::data::Dataset&) { afterLinesEdit(); };

    TDBZKNavigator* bar = DBZKNavigator1();
    TButtonSet buttons{nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbNewItem, nbEdit, nbDelete, nbPost, nbList, nbSearch, nbClose};
    if (m_kind.printable)
        buttons.insert(nbPrint);
    bar->setVisibleButtons(buttons);
    bar->OnBtnInsert = [this](TDBZKNavigator*) { NewVoucher(); };
    bar->OnBtnNewItem = [this](TDBZKNavigator*) { NewLine(); };
    bar->OnBtnEdit = [this](TDBZKNavigator*) { EditVoucher(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DeleteLine(); };
    bar->OnBtnPost = [this](TDBZKNavigator*) { Save(); };
    bar->OnBtnList = [this](TDBZKNavigator*) { ShowList(); };
    bar->OnBtnSearch = [this](TDBZKNavigator*) { Search(); };
    bar->OnBtnPrint = [this](TDBZKNavigator*) { PrintVoucher(); };
}

ToolVoucherForm::~ToolVoucherForm()
{
    // A voucher destroyed while still shown (its closing stops the base's watching): its
    // datasets move the focus as they go (the bar's rules disable buttons), after the lists
    // the filter reads are freed, so the filter must see none of it.
    qApp->removeEventFilter(this);
    // Members are destroyed after this body, so the link to the header is cut while both datasets
    // still exist.
    m_lines.clearMaster();
}

void ToolVoucherForm::setUpVoucher(orv::data::DataSource* headerSource, orv::data::DataSource* lineSource, QLineEdit* dateBox,
                                   QLineEdit* numberBox, QLineEdit* amountBox, const QList<QWidget*>& pricedInputs,
                                   const QList<VoucherCodeBox>& codes, TDBGridEh* grid)
{
    headerSource->setDataset(&m_header);
    lineSource->setDataset(&m_lines);
    DBZKNavigator1()->setDataSource(headerSource);
    m_dateBox = dateBox;
    m_numberBox = numberBox;
    m_saveExits << amountBox;
    m_pricedInputs = pricedInputs;
    m_grid = grid;
    // The exits of these boxes reach eventFilter through the form's own filter on the
    // application's events.
    for (const VoucherCodeBox& c : codes) {
        ToolCodeField::Spec spec;
        spec.caption = c.caption;
        spec.required = c.required;
        // Refuses while the lines are closed. Otherwise it puts the current line in edit, which
        // through afterEdit also puts the header in edit.
        spec.prepare = [this] {
            if (!m_lines.isActive())
                return false;
            if (!m_lines.isEditing())
                m_lines.edit();
            return true;
        };
        // Copied by value because c refers into the caller's list, which may be gone when the
        // callbacks run.
        const QString codeField = c.codeField, nameField = c.nameField;
        const std::function<void()> afterAccept = c.afterAccept;
        spec.accepted = [this, codeField, nameField, afterAccept](const QString& code, const QString& name) {
            orv::data::Field& f = m_lines.fieldByName(codeField);
            // An unchanged code is not written again, but the name below is, so the line takes the
            // name as just accepted.
            if (f.asString() != code)
                f.setAsString(code);
            m_lines.fieldByName(nameField).setAsString(name);
            if (afterAccept)
                afterAccept();
        };
        spec.cleared = [this, codeField, nameField] {
            m_lines.fieldByName(codeField).clear();
            m_lines.fieldByName(nameField).clear();
        };
            m_codeFields << new ToolCodeField(c.box, c.lookup, spec, this);
    }
}

void ToolVoucherForm::FormShow()
{
    SetEditControls(false);
    pPosting = false;
}

void ToolVoucherForm::SetEditControls(bool enabled)
{
    EnableNamedControls(this, m_kind.entryControls, enabled);
    // The header's state is read at this call, so callers append or edit first: after append the
    // grid is off, after the edit of a stored voucher it is on.
    if (m_grid)
        m_grid->setEnabled(m_header.state() != orv::data::DatasetState::Insert);
}

void ToolVoucherForm::afterLinesEdit()
{
    // Without the pPosting test, the line deletion in DeleteLine would put the header back in edit
    // in the middle of the operation.
    if (m_header.isActive() && !m_header.isEmpty() && !m_header.isEditing() && !pPosting)
        m_header.edit();
}

void ToolVoucherForm::NewVoucher()
{
    if (!ToolCodeField::leaveFocused(m_codeFields, DBZKNavigator1()->GetButtons(nbInsert)))
        return;
    // Read before append moves to the blank row: the new voucher takes the date of the current
    // one, or today when there is none.
    QDate date = m_header.isActive() && !m_header.isEmpty() ? m_header.fieldByName(QStringLiteral("NGAY_CT")).asDate() : QDate();
    if (!date.isValid())
        date = QDate::currentDate();
    m_header.append();
    m_header.fieldByName(QStringLiteral("NGAY_CT")).setAsDate(date);
    // The header row has to exist first, because the line links to its ID.
    m_lines.append();
    SetEditControls(true);
    focusIfPossible(m_numberBox);
}

void ToolVoucherForm::NewLine()
{
    if (!ToolCodeField::leaveFocused(m_codeFields, DBZKNavigator1()->GetButtons(nbNewItem)))
        return;
    QHash<QString, QVariant> copied;
    // The values are taken now because append leaves the current line. The second test also admits
    // a line in edit while the dataset still reports itself empty.
    if (!m_lines.isEmpty() || m_lines.isEditing()) {
        for (const QString& f : m_kind.copiedOnNewLine)
            copied.insert(f, m_lines.fieldByName(f).value());
        for (const QString& f : m_kind.copiedWhenNotZero)
            if (!isZero(m_lines, f))
                copied.insert(f, m_lines.fieldByName(f).value());
    }
    if (!m_header.isEditing())
        m_header.edit();
    m_lines.append();
    // QHash iterates in no fixed order, so no copied field may rely on another being set before
    // it.
    for (auto it = copied.cbegin(); it != copied.cend(); ++it)
        m_lines.fieldByName(it.key()).setValue(it.value());
    SetEditControls(true);
    if (!m_kind.newLineFocus.isEmpty())
        focusIfPossible(findChild<QWidget*>(m_kind.newLineFocus));
    else if (!m_codeFields.isEmpty())
        focusIfPossible(m_codeFields.first()->box());
}

// Registers a step for leaving the box. eventFilter first posts the box's value and puts the line
// in edit, then calls the step; with several steps for one box only the first registered runs.
void ToolVoucherForm::onLineExit(QWidget* box, std::function<void()> step)
{
    m_lineExits.append({box, std::move(step)});
}

void ToolVoucherForm::addSaveExit(QLineEdit* box)
{
    m_saveExits << box;
}

void ToolVoucherForm::EditVoucher()
{
    m_header.edit();
    SetEditControls(true);
    focusIfPossible(m_numberBox);
}

// Save stops on false; the date box exit ignores the result and relies on the message and the
// returning focus. With working year 2024, 31/12/2023 is refused.
bool ToolVoucherForm::checkVoucherDate(const QDate& date)
{
    QString message;
    if (!date.isValid())
        message = QStringLiteral("Chưa vào ngày chứng từ");
    else if (date.year() != TSDMDF->M_Nam)
        message = QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ phải trong năm %1").arg(TSDMDF->M_Nam);
    if (message.isEmpty())
        return true;
    Attention(message);
    // Delayed because the check also runs while the date box is losing the focus.
    FormSteps::focusLater(m_dateBox);
    return false;
}

void ToolVoucherForm::focusControl(const QString& name)
{
    QWidget* w = findChild<QWidget*>(name);
    focusIfPossible(w);
    FormSteps::focusLater(w);
}

void ToolVoucherForm::stopSave(bool refreshControls)
{
    pPosting = false;
    if (refreshControls) {
        m_header.enableControls();
        m_lines.enableControls();
    }
}

bool ToolVoucherForm::Save()
{
    orv::data::postFocusedEditValue();
    // The date exit's check first: F2 in the date box saves without leaving it.
    if (m_header.isActive() && m_header.isEditing()
        && !checkVoucherDate(m_header.fieldByName(QStringLiteral("NGAY_CT")).asDate()))
        return false;
    FrozenWindow frozen(this);
    // From here each way out has to reset pPosting and match the two disableControls calls;
    // stopSave does both when the save is refused or fails.
    pPosting = true;
    m_header.disableControls();
    m_lines.disableControls();
    std::optional<VoucherLineFailure> failure;
    try {
        if (!m_header.isEditing())
            m_header.edit();
        failure = m_kind.lineRules.check(m_lines);
    } catch (...) {
        frozen.release();
        stopSave(true);
        throw;
    }
    if (failure) {
        const VoucherLineCheck& check = m_kind.lineRules.checks.at(failure->check);
        // Controls are enabled before the cursor moves, so that the grid and boxes can show the
        // refused line while the message is up.
        stopSave(true);
        m_lines.gotoBookmark(failure->line);
        ToolDialogs::lineRefused(check.message);
        frozen.release();
        focusControl(check.focus);
        return false;
    }
    try {
        // Rows still in edit are posted first, the line before its header, so that the single
        // resolve call takes both datasets in a finished state.
        if (m_lines.isEditing())
            m_lines.post();
        if (m_header.isEditing())
            m_header.post();
        Resolver1.resolve({&m_header, &m_lines});
    } catch (const SilentAbort&) {
        // Rethrown without a report, which is why this handler stands before the general one.
        frozen.release();
        stopSave(true);
        throw;
    } catch (const std::exception& e) {
        ToolDialogs::serviceRefused(e);
        frozen.release();
        stopSave(true);
        throw;
    }
    m_header.enableControls();
    m_lines.enableControls();
    FormSteps::doneNotice(100);
    frozen.release();
    pPosting = false;
    focusIfPossible(DBZKNavigator1()->GetButtons(nbNewItem));
    return true;
}

void ToolVoucherForm::DeleteLine()
{
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không?")))
        return;
    orv::data::postFocusedEditValue();
    m_lines.checkBrowseMode();
    const bool hasLine = !m_lines.isEmpty();
    const orv::data::Bookmark current = hasLine ? m_lines.bookmark() : 0;
    // What else is pending goes with the deletion: it must pass the save's checks first.
    const bool othersPending = m_header.isEditing() || m_header.hasChanges() || m_lines.hasChanges();
    // With a single line nothing remains to check once it is gone. The bookmark tells the check
    // which line is going.
    if (othersPending && m_lines.rowCount() > 1) {
        if (const auto failure = m_kind.lineRules.check(m_lines, current)) {
            const VoucherLineCheck& check = m_kind.lineRules.checks.at(failure->check);
            m_lines.gotoBookmark(failure->line);
            ToolDialogs::lineRefused(check.message);
            focusControl(check.focus);
            return;
        }
        // The check may have left the cursor elsewhere, and deleteRecord acts on the current line.
        m_lines.gotoBookmark(current);
    }
    pPosting = true;
    try {
        if (hasLine)
            m_lines.deleteRecord();
        // Taking the last line takes the voucher with it: of two lines one is left and the header
        // stays, of one none is left and the header row goes too. A header in edit is posted
        // before it is deleted.
        if (m_lines.isEmpty() && m_header.isActive() && !m_header.isEmpty()) {
            if (m_header.isEditing())
                m_header.post();
            m_header.deleteRecord();
        }
        Resolver1.resolve({&m_header, &m_lines});
    } catch (...) {
        pPosting = false;
        throw;
    }
    pPosting = false;
    SetEditControls(false);
}

void ToolVoucherForm::ShowList()
{
    TDanhSach2Form list(this);
    // The list works on the form's own datasets, so moving in it moves the form's current voucher.
    list.Ds1()->setDataset(&m_header);
    showLinesForList();
    list.Ds2()->setDataset(&m_lines);
    list.btExp()->hide();
    list.setWindowState(list.windowState() | Qt::WindowMaximized);
    list.exec();
    // Detached before the list goes out of scope and before the grid's columns are restored, so
    // the list does not see that change.
    list.Ds1()->setDataset(nullptr);
    list.Ds2()->setDataset(nullptr);
    showLinesForGrid();
    focusIfPossible(DBZKNavigator1()->GetButtons(nbEdit));
}

void ToolVoucherForm::openHeader(const BoundQuery& query)
{
    m_header.disableControls();
    m_lines.disableControls();
    setEnabled(false);
    // The destructor undoes the three calls above on each way out, so the form is usable again
    // even when open throws.
    struct Restore {
        ToolVoucherForm* f;
        ~Restore()
        {
            f->m_header.enableControls();
            f->m_lines.enableControls();
            f->setEnabled(true);
        }
    } restore{this};
    m_header.close();
    m_header.setSql(query.sql);
    for (const auto& [name, value] : query.params)
        bind(m_header.params(), name, value);
    m_header.open();
    // Opened once; afterwards the master link re-reads the lines for the new header row.
    if (!m_lines.isActive())
        m_lines.open();
}

void ToolVoucherForm::Search()
{
    TTimCCDCForm dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        focusIfPossible(DBZKNavigator1()->GetButtons(nbSearch));
        return;
    }
    // A cancelled dialog has returned above with the earlier result intact. From here that result
    // is replaced, and an empty one leaves the form without a voucher.
    openHeader(buildToolSearch({m_kind.headerTable, m_kind.lineTable}, dialog.criteria(), TSDMDF->M_MA_DV2));
    if (!m_header.isEmpty()) {
        ShowList();
        return;
    }
    Attention(QStringLiteral("Không có dữ liệu cho điều kiện tìm kiếm"));
    focusIfPossible(DBZKNavigator1()->GetButtons(nbInsert));
}

bool ToolVoucherForm::eventFilter(QObject* watched, QEvent* event)
{
    // The boxes are left as every form's are (ExitEvent): never for a list or a window over them.
    if (exitEventOf(this, event) == ExitEvent::Left) {
        // The branches are tried in this order and one exit runs at most one of them. A priced box
        // of a kind without recalc falls through to the later ones.
        if (watched == m_dateBox && m_header.isActive() && m_header.isEditing() && !pPosting) {
            const QString text = m_dateBox->text().trimmed();
            QDate date = orv::data::typedDateIn(m_dateBox);
            // Text that is no date becomes today's date.
            if (!text.isEmpty() && !date.isValid()) {
                date = QDate::currentDate();
                m_dateBox->setText(date.toString(kDateFormat));
            }
            // A blank box leaves the date invalid and gets the message for a missing date; text
            // such as abc has already become today.
            checkVoucherDate(date);
        } else if (std::find(m_pricedInputs.cbegin(), m_pricedInputs.cend(), watched) != m_pricedInputs.cend()
                   && m_lines.isActive() && m_kind.recalc) {
            // All the priced boxes are posted, not just the one being left, so recalc reads fields
            // that match the screen.
            for (QWidget* w : m_pricedInputs)
                if (auto* editor = dynamic_cast<orv::data::DataAwareEditor*>(w))
                    editor->postEditValue();
            if (m_lines.isEditing() || !m_lines.isEmpty()) {
                // The recalculation writes into the line, so the line has to be in edit first;
                // through afterEdit this also marks the header.
                if (!m_lines.isEditing())
                    m_lines.edit();
                m_kind.recalc(m_lines);
            }
        } else if (auto exit = std::find_if(m_lineExits.cbegin(), m_lineExits.cend(),
                                            [watched](const auto& e) { return e.first == watched; });
                   exit != m_lineExits.cend() && m_lines.isActive()) {
            if (auto* editor = dynamic_cast<orv::data::DataAwareEditor*>(exit->first))
                editor->postEditValue();
            if (m_lines.isEditing() || !m_lines.isEmpty()) {
                if (!m_lines.isEditing())
                    m_lines.edit();
                exit->second();
            }
        } else if (std::any_of(m_saveExits.cbegin(), m_saveExits.cend(), [watched](QLineEdit* b) { return b == watched; })) {
            if (auto* editor = dynamic_cast<orv::data::DataAwareEditor*>(watched))
                editor->postEditValue();
            QWidget* save = DBZKNavigator1()->GetButtons(nbPost);
            // The focus is sent to Save only while that button is enabled; otherwise it goes where
            // it was heading.
            if (save->isEnabled())
                ToolCodeField::focusPassingBy(save);
        }
    }
    return TbaseEditForm::eventFilter(watched, event);
}
