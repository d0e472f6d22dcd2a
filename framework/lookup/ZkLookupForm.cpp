/*
 * Ties a search box, option controls and a grid to one catalog: typed text goes to LookupSearch,
 * which filters the catalog or moves its cursor, and the grid follows through the data source. The
 * caller hands over the catalog before filling the field list and sets the remaining properties
 * before showing the window, as FormShow() copies the controls' state into the search and applies
 * the column rules. choose() stores a bookmark and ends the dialog; the catalog is put back in
 * order in the destructor, so the caller must let the window go before relying on the catalog's
 * filter or row.
 */
#include "framework/lookup/ZkLookupForm.h"

#include "framework/lookup/CatalogEditorRegistry.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/lists/GridView.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include "ui_ZkLookupForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>

using orv::data::DataSource;
using orv::data::Dataset;
using orv::data::DatasetTableModel;

TZkDbLookupForm::TZkDbLookupForm(QWidget* owner)
    : TModalForm(owner), ui(new Ui::TZkDbLookupForm), m_src(new DataSource(this))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("TZkDbLookupForm"));
    // No system menu, so no close box: the two buttons are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(722, 410);
    for (QLabel* l : findChildren<QLabel*>()) l->setAttribute(Qt::WA_TranslucentBackground);

    m_model = new DatasetTableModel(m_src, this);
    m_model->bindView(ui->GrdLookup);
    // A double click is bound to choose() below, so it must not open a cell editor.
    ui->GrdLookup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->GrdLookup->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->GrdLookup->horizontalHeader()->setSectionsClickable(false);
    QFont hf(QStringLiteral("Tahoma"));
    hf.setPointSize(9);
    hf.setBold(true);
    ui->GrdLookup->horizontalHeader()->setFont(hf);
    ui->GrdLookup->fitRowsToFont();

    QStringList captions;
    // One entry for each navigator button, so that the button constants can serve as indexes; the
    // buttons not named below get an empty caption.
    for (int i = 0; i < kNavButtonCount; ++i) captions << QString();
    captions[nbInsert] = QStringLiteral("&Mới (F4)");
    captions[nbEdit] = QStringLiteral("Sửa (F3)");
    ui->nvg->setCaptions(captions);
    ui->nvg->setVisibleButtons({nbInsert, nbEdit});
    ui->nvg->setDataSource(m_src);
    ui->nvg->OnBtnInsert = [this](TDBZKNavigator*) { EditCatalogRow(1); };
    ui->nvg->OnBtnEdit = [this](TDBZKNavigator*) { EditCatalogRow(2); };

    // The probe is asked when the search runs, not when the text changes. A start text set before
    // the window is shown is therefore judged by where the focus is once the timer fires.
    m_search.setFocusProbe([this] { return ui->EdtSearch->hasFocus(); });
    m_search.timer()->start();  // running from creation, as the window's timer is
    connect(ui->EdtSearch, &QLineEdit::textChanged, &m_search, &LookupSearch::textChanged);
    // activated and clicked report user actions only. The setters can thus change these controls
    // from code without running the handlers, which would clear the search text.
    connect(ui->cboDangTim, qOverload<int>(&QComboBox::activated), this, &TZkDbLookupForm::styleChosen);
    connect(ui->chkFindPos, &QCheckBox::clicked, this, &TZkDbLookupForm::modeClicked);
    connect(ui->chkFindAllField, &QCheckBox::clicked, this, &TZkDbLookupForm::modeClicked);
    connect(ui->CboField, qOverload<int>(&QComboBox::activated), this, &TZkDbLookupForm::fieldChosen);
    connect(ui->GrdLookup, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    connect(ui->cxButton1, &QPushButton::clicked, this, [this] { choose(); });
    connect(ui->cxButton2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TZkDbLookupForm::~TZkDbLookupForm()
{
    // The order matters: the catalog's own filter returns first, then the cursor moves to the
    // chosen row, so that the filter change can't move it afterwards. The data source lets go of
    // the catalog before the widgets are deleted. m_chosen is 0 unless choose() ran, so a
    // cancelled window moves no row here.
    Dataset* catalog = SrcLookup();
    m_search.giveBackFilter();
    if (catalog && m_chosen && catalog->isActive()) catalog->gotoBookmark(m_chosen);
    m_src->setDataset(nullptr);
    delete ui;
}

Dataset* TZkDbLookupForm::SrcLookup() const { return m_src->dataset(); }

void TZkDbLookupForm::setSrcLookup(Dataset* catalog)
{
    // The grid's model and the navigator share this data source, so one call switches both. The
    // search keeps its own pointer and has to be told separately.
    m_src->setDataset(catalog);
    m_search.setCatalog(catalog);
}

QLineEdit* TZkDbLookupForm::EdtSearch() const { return ui->EdtSearch; }
GridView* TZkDbLookupForm::GrdLookup() const { return ui->GrdLookup; }
TDBZKNavigator* TZkDbLookupForm::nvg() const { return ui->nvg; }

void TZkDbLookupForm::setFindStyle(TZkFindStyle style)
{
    // Entry 1 of this list stands for navigate style and entry 0 for filter style; FormShow() and
    // styleChosen() rely on the same positions.
    ui->cboDangTim->setCurrentIndex(style == TZkFindStyle::fsNavigate ? 1 : 0);
    m_search.setFindStyle(style);
    if (style == TZkFindStyle::fsNavigate) ui->chkFindPos->setChecked(false);
}

void TZkDbLookupForm::setFindMode(TZkFindMode mode)
{
    m_search.setFindMode(mode);
    // The mode is read back because navigate style turns fmAnyPos into fmFirstPos; the check box
    // then shows what the search really uses.
    ui->chkFindPos->setChecked(m_search.findMode() == TZkFindMode::fmAnyPos);
}

void TZkDbLookupForm::setSearchCaption(const QString& caption)
{
    ui->lblSearch->setText(QStringLiteral("Tìm ") + caption);
}

void TZkDbLookupForm::fillSearchFields(const QString& searchField)
{
    ui->CboField->clear();
    Dataset* ds = SrcLookup();
    int selected = 0;
    // The columns the grid shows, by their captions; a hidden search field still stands.
    for (int i = 0; ds && i < ds->fieldCount(); ++i) {
        const bool isSearchField = ds->field(i)->name().compare(searchField, Qt::CaseInsensitive) == 0;
        if (!ds->field(i)->visible && !isSearchField)
            continue;
        // The position counts listed entries, not fields. With fields A (hidden), B and C and
        // search field C, A is skipped, B becomes entry 0 and C entry 1, so selected is 1.
        if (isSearchField) selected = ui->CboField->count();
        ui->CboField->addItem(ds->field(i)->displayLabel(), ds->field(i)->name());
    }
    if (ui->CboField->count() > 0) ui->CboField->setCurrentIndex(selected);
}

void TZkDbLookupForm::setStartText(const QString& text, bool autoSelect)
{
    // Changing the text emits textChanged, so a start text that differs from the box's content
    // also starts the delayed search.
    ui->EdtSearch->setText(text);
    if (autoSelect)
        ui->EdtSearch->selectAll();
    else
        ui->EdtSearch->setCursorPosition(int(text.size()));
}

QStringList TZkDbLookupForm::columnFields() const
{
    QStringList names;
    // Hidden columns are left out, so a search over all fields can't match on text the user
    // doesn't see.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!ui->GrdLookup->isColumnHidden(c) && m_model->fieldAt(c)) names << m_model->fieldAt(c)->name();
    return names;
}

void TZkDbLookupForm::applyColumnRules()
{
    auto show = [this](const char* name, bool visible) {
        const int c = m_model->columnOf(QString::fromLatin1(name));
        // A catalog without the named column is left as it is.
        if (c >= 0) ui->GrdLookup->setColumnHidden(c, !visible);
    };
    if (LookupType == 1) {
        const bool parent = !DMSTT_ME.trimmed().isEmpty();
        show("MA_HIEU1", parent);
        show("TEN_HIEU1", parent);
        // All four are hidden first and at most one comes back: DVT when Loai_nh is 1, NHOM_TN
        // when it is 3, neither for other values.
        for (const char* n : {"STT_NH1", "STT_NH", "DVT", "NHOM_TN"}) show(n, false);
        if (Loai_nh == 1) show("DVT", true);
        if (Loai_nh == 3) show("NHOM_TN", true);
    }
    ui->GrdLookup->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TZkDbLookupForm::FormShow()
{
    ui->GrdLookup->setSelectionBehavior(DataReadOnly ? QAbstractItemView::SelectRows
                                                     : QAbstractItemView::SelectItems);
    m_search.setFindStyle(ui->cboDangTim->currentIndex() == 1 ? TZkFindStyle::fsNavigate : TZkFindStyle::fsFilter);
    ui->EdtSearch->setFocus();
    // With an empty field list this gives an empty name, and a search by that single field then
    // finds no field.
    m_search.setSearchField(ui->CboField->currentData().toString());
    m_search.setSearchAllFields(ui->chkFindAllField->isChecked());
    applyColumnRules();
    // Must follow applyColumnRules(), since the list is built from the columns still shown.
    m_search.setColumnFields(columnFields());
    const bool editable = !DataReadOnly;
    ui->nvg->setVisible(editable);
    // Type 5 allows adding but not editing; FormKeyDown() blocks F3 for the same type.
    if (editable && LookupType == 5) ui->nvg->setVisibleButtons({nbInsert});
}

void TZkDbLookupForm::resizeEvent(QResizeEvent* event)
{
    TModalForm::resizeEvent(event);
    // The base class runs first; the search box then takes the grid's width.
    ui->EdtSearch->setFixedWidth(ui->GrdLookup->width());
}

void TZkDbLookupForm::closeEvent(QCloseEvent* event)
{
    // Close requests from the window system are refused, so they can't end the dialog without a
    // decision.
    event->ignore();
}

void TZkDbLookupForm::choose()
{
    Dataset* ds = SrcLookup();
    // Accepting an empty grid would report a choice without a row.
    if (!ds || !ds->isActive() || ds->currentRow() < 0) return;
    // The bookmark is taken while the catalog still stands on the row the user sees as current.
    m_chosen = ds->bookmark();
    done(QDialog::Accepted);
}

void TZkDbLookupForm::resetSearch()
{
    // The filter goes back at once instead of waiting for the timer. Clearing a box that is
    // already empty sends no signal, so no search would follow to do it.
    m_search.giveBackFilter();
    ui->EdtSearch->clear();
}

void TZkDbLookupForm::styleChosen(int item)
{
    if (item == 1) {
        m_search.setFindStyle(TZkFindStyle::fsNavigate);
        ui->chkFindPos->setChecked(false);
    } else {
        m_search.setFindStyle(TZkFindStyle::fsFilter);
        // The mode is set after the style, because setFindMode() would still force fmFirstPos
        // while navigate style is on.
        m_search.setFindMode(ui->chkFindPos->isChecked() ? TZkFindMode::fmAnyPos : TZkFindMode::fmFirstPos);
        resetSearch();
    }
}

void TZkDbLookupForm::modeClicked()
{
    m_search.setFindMode(ui->chkFindPos->isChecked() ? TZkFindMode::fmAnyPos : TZkFindMode::fmFirstPos);
    m_search.setSearchAllFields(ui->chkFindAllField->isChecked());
    resetSearch();
}

void TZkDbLookupForm::fieldChosen(int item)
{
    if (item < 0) {
        ShowPlainMessage(QStringLiteral("Không có để tìm"));
        return;
    }
    m_search.setSearchField(ui->CboField->itemData(item).toString());
    // Text typed for the previous field is dropped; the empty search that follows gives the filter
    // back in filter style.
    ui->EdtSearch->clear();
}

// Returns true for a key handled here and false for one left to the normal handling.
bool TZkDbLookupForm::FormKeyDown(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const bool inSearch = focus == ui->EdtSearch;
    const bool inGrid = focus && (focus == ui->GrdLookup || ui->GrdLookup->isAncestorOf(focus));
    Dataset* ds = SrcLookup();
    switch (key->key()) {
    case Qt::Key_Escape:
        // Swallowed, because a QDialog would otherwise reject itself on Esc.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inSearch || inGrid) {
            choose();
            return true;
        }
        // Enter elsewhere, for example on a button, is left to that widget.
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (inSearch && ds && ds->isActive()) {
            // Moves the catalog's cursor while the focus stays in the search box, so the user can
            // go on typing.
            key->key() == Qt::Key_Up ? ds->prior() : ds->next();
            return true;
        }
        return false;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (inSearch) {
            // The grid gets a copy of the key sent straight to it, so paging works without moving
            // the focus there.
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
            QApplication::sendEvent(ui->GrdLookup, &copy);
            return true;
        }
        return false;
    case Qt::Key_F3:
        // FormShow() hides the navigator for a read-only lookup, so its hidden state also switches
        // off the editing keys.
        if (!ui->nvg->isHidden() && LookupType != 5) {
            EditCatalogRow(2);
            return true;
        }
        return false;
    case Qt::Key_F4:
        if (!ui->nvg->isHidden()) {
            EditCatalogRow(1);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TZkDbLookupForm::EditCatalogRow(short Editmode)
{
    Dataset* catalog = SrcLookup();
    // Type 11 leaves editing to the owner's handler and needs no catalog here; without a handler
    // the request does nothing.
    if (LookupType == 11) {
        if (OnDoEdit) OnDoEdit(Editmode);
        return;
    }
    if (!catalog) return;
    CatalogEditRequest request;
    request.lookupType = LookupType;
    request.editMode = Editmode;
    request.catalog = catalog;
    request.parentCatalog = SrcLuLu;
    request.groupCatalog = NtnDataSet;
    request.parentSetting = DMSTT_ME;
    request.itemWord = DMTEN_RG;
    request.parentWord = DMTEN_RGME;
    request.loaiNh = Loai_nh;
    CatalogEditorRegistry::run(request);
}
