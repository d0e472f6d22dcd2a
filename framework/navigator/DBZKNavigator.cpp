/*
 * Runs a bar of buttons over a dataset: it enables them by the dataset's state, fits them to the
 * bar and carries out their clicks. Signals of the bound source lead to openCloseRule(),
 * recordRule() or editRule(), which apply what NavigatorRules decides. A click reaches BtnClick(),
 * which runs the form's handler if one is set and otherwise, for many buttons, a default action;
 * several of them first ask about an unsaved edit through CheckEdit(). Buttons that do not fit the
 * width move into the "Khác" menu, whose entries lead to BtnClick() too.
 */
#include "framework/navigator/DBZKNavigator.h"
#include "framework/navigator/RowSend.h"
#include "framework/messages/SilentAbort.h"

#include "framework/navigator/NavigatorRules.h"

#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/forms/FrameworkResources.h"
#include "framework/messages/NoticeWindow.h"
#include "framework/navigator/ShowMsg.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QThread>

using orv::data::Dataset;
using orv::data::DatasetState;

namespace {

constexpr int kMinButtonWidth = 20;
constexpr int kMinButtonHeight = 18;

/// The order in which buttons leave a bar too narrow for every caption: the least used first.
constexpr TZKNavigateBtn kOverflowOrder[] = {
    nbGotoBookMark, nbSetBookmark, nbExpXML, nbFirst, nbLast, nbRefresh, nbPrintPreview, nbBatch, nbCopyRecord,
    nbTNKhac, nbGiamTru, nbPhuCap, nbSearch, nbList, nbPrint, nbCancel, nbNewItem, nbPrior, nbNext, nbClose,
    nbDelete, nbEdit, nbPost, nbInsert};

bool canTakeFocus(QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

}  // namespace

// All buttons are created here, shown or not, so that the rules, captions and layout can index
// m_buttons without a null check. The calls at the end need the complete array and m_more.
TDBZKNavigator::TDBZKNavigator(QWidget* parent) : QFrame(parent), m_visible(defaultVisibleButtons())
{
    setFrameShape(QFrame::NoFrame);
    resize(241, 25);
    for (int i = 0; i < kNavButtonCount; ++i) {
        const auto b = TZKNavigateBtn(i);
        auto* button = new TZKNavButton(b, this);
        const QPixmap glyph = frameworkPixmap(QStringLiteral("navigator/") + QString::fromLatin1(navButtonInfo(b).glyphBase)
                                              + QLatin1Char('E'));
        if (!glyph.isNull())
            button->setIcon(QIcon(glyph));
        button->resize(kMinButtonWidth, kMinButtonHeight);
        button->setVisible(m_visible.contains(b));
        // The filter brings the button's mouse, focus and key events to eventFilter(), which the
        // arrow-key navigation depends on.
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, b] { runGuarded([&] { BtnClick(b); }); });
        m_buttons[b] = button;
    }
    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("nbMore"));
    m_more->setText(QStringLiteral("Khác"));
    m_more->setStatusTip(QStringLiteral("Các nút khác của thanh"));
    m_more->setFocusPolicy(Qt::StrongFocus);
    m_more->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_more->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_more);
    menu->setObjectName(QStringLiteral("nbMoreMenu"));
    // The menu is filled when it opens rather than when the layout changes, so its entries show
    // the texts and enabled states of that moment.
    connect(menu, &QMenu::aboutToShow, this, [this] { fillMoreMenu(); });
    m_more->setMenu(menu);
    m_more->hide();
    applyHints();
    applyCaptions();
    layoutButtons();
    openCloseRule();
}

void TDBZKNavigator::fillMoreMenu()
{
    QMenu* menu = m_more->menu();
    menu->clear();
    // Entries follow the index order of the buttons, not the order in which they left the bar.
    for (TZKNavButton* b : m_buttons) {
        if (!m_overflow.contains(b->index()))
            continue;
        QAction* action = menu->addAction(b->icon(), b->text());
        action->setObjectName(b->objectName());
        action->setStatusTip(b->statusTip());
        action->setEnabled(b->isEnabled());
        const TZKNavigateBtn index = b->index();
        // After the menu has closed: the action may close and free the form that holds the bar.
        connect(action, &QAction::triggered, this, [this, index] {
            QMetaObject::invokeMethod(this, [this, index] { runGuarded([&] { BtnClick(index); }); }, Qt::QueuedConnection);
        });
    }
}

// The connections are cut while this class is still whole. QObject would drop them only in its own
// destructor, and a signal before that would run a rule on members already destroyed.
TDBZKNavigator::~TDBZKNavigator()
{
    for (const auto& c : m_sourceConnections)
        disconnect(c);
}

TButtonSet TDBZKNavigator::defaultVisibleButtons()
{
    return {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbClose};
}

int TDBZKNavigator::doneNoticeMs()
{
    return 500;
}

// --- binding and settings --------------------------------------------------------------

void TDBZKNavigator::setDataSource(orv::data::DataSource* source)
{
    // Only the connections made by this method are cut. Without this, binding the same source
    // twice would run the rules twice per signal.
    for (const auto& c : m_sourceConnections)
        disconnect(c);
    m_sourceConnections.clear();
    m_source = source;
    if (source) {
        using orv::data::DataSource;
        m_sourceConnections << connect(source, &DataSource::activeChanged, this, [this] { openCloseRule(); })
                            << connect(source, &DataSource::datasetReplaced, this, [this] { openCloseRule(); })
                            << connect(source, &DataSource::dataChanged, this, [this] { recordRule(); })
                            << connect(source, &DataSource::layoutChanged, this, [this] { recordRule(); })
                            << connect(source, &DataSource::recordScrolled, this, [this] { recordRule(); })
                            << connect(source, &DataSource::recordChanged, this, [this] { recordRule(); })
                            << connect(source, &DataSource::stateChanged, this, [this] { editRule(); })
                            << connect(source, &QObject::destroyed, this, [this] { openCloseRule(); });
    }
    // This also covers a null source, from which no signal would ever come to disable the buttons.
    openCloseRule();
}

void TDBZKNavigator::setVisibleButtons(TButtonSet buttons)
{
    m_visible = buttons;
    // Every chosen button is shown first; layoutButtons() then hides again those that go into the
    // menu.
    for (int i = 0; i < kNavButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.contains(TZKNavigateBtn(i)));
    updateGeometry();
    layoutButtons();
}

void TDBZKNavigator::setDeleteDisabled(bool on)
{
    // The flag is an input of the record rule, so the rule is run again instead of setting the
    // button directly; dataset state and flag are then weighed together.
    m_deleteDisabled = on;
    recordRule();
}

void TDBZKNavigator::setInsertDisabled(bool on)
{
    m_insertDisabled = on;
    recordRule();
}

void TDBZKNavigator::setPostDisabled(bool on)
{
    m_postDisabled = on;
    recordRule();
}

void TDBZKNavigator::setCaptions(const QStringList& captions)
{
    m_captions = captions;
    applyCaptions();
}

void TDBZKNavigator::setHints(const QStringList& hints)
{
    m_hints = hints;
    applyHints();
}

QString TDBZKNavigator::hintOf(TZKNavigateBtn b) const
{
    return m_buttons[b]->statusTip();
}

void TDBZKNavigator::setShowCaption(bool on)
{
    m_showCaption = on;
    applyCaptions();
}

void TDBZKNavigator::setLayout(TNavGlyphLayout layout)
{
    if (layout == m_glyphLayout)
        return;
    m_glyphLayout = layout;
    applyGlyphLayout();
}

void TDBZKNavigator::setOrientation(TNavigatorOrientation orientation)
{
    m_orientation = orientation;
    layoutButtons();
}

void TDBZKNavigator::applyCaptions()
{
    for (int i = 0; i < kNavButtonCount; ++i) {
        QString caption = QString::fromUtf8(navButtonInfo(TZKNavigateBtn(i)).caption);
        // A short list or an empty entry keeps the built-in caption: with the two entries "" and
        // "Mới", only button 1 changes.
        if (i < m_captions.size() && !m_captions[i].isEmpty())
            caption = m_captions[i];
        m_buttons[i]->setText(m_showCaption ? caption : QString());
    }
    // The captions determine the button widths, so both the size hint and the placement are out of
    // date after a change.
    updateGeometry();
    layoutButtons();
}

void TDBZKNavigator::applyHints()
{
    for (int i = 0; i < kNavButtonCount; ++i) {
        QString hint = QString::fromUtf8(navButtonInfo(TZKNavigateBtn(i)).hint);
        if (i < m_hints.size() && !m_hints[i].isEmpty())
            hint = m_hints[i];
        m_buttons[i]->setStatusTip(hint);
    }
}

void TDBZKNavigator::applyGlyphLayout()
{
    Qt::ToolButtonStyle style = Qt::ToolButtonTextUnderIcon;
    if (m_glyphLayout == TNavGlyphLayout::GlyphLeft || m_glyphLayout == TNavGlyphLayout::GlyphRight)
        style = Qt::ToolButtonTextBesideIcon;
    // The tool button styles offer no icon on the right; the beside-icon style is mirrored by a
    // right-to-left direction instead.
    const Qt::LayoutDirection direction =
        m_glyphLayout == TNavGlyphLayout::GlyphRight ? Qt::RightToLeft : Qt::LeftToRight;
    // Kept because layoutButtons() and sizeHint() measure with this style, and layoutButtons()
    // sets it again on the buttons it places.
    m_captionStyle = style;
    for (TZKNavButton* b : m_buttons) {
        b->setToolButtonStyle(style);
        b->setLayoutDirection(direction);
    }
    updateGeometry();
    layoutButtons();
}

// --- layout -----------------------------------------------------------------------------

void TDBZKNavigator::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutButtons();
}

void TDBZKNavigator::layoutButtons()
{
    const bool horizontal = m_orientation == TNavigatorOrientation::noHorizontal;
    // Never smaller than its glyphs (n buttons of 20 by 18 px at the least); a larger minimum
    // set by the form stays.
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    QList<QToolButton*> shown;
    for (TZKNavButton* b : m_buttons) {
        // Buttons that are not chosen are parked one pixel beyond the edge of the bar.
        if (m_visible.contains(b->index()))
            shown.append(b);
        else
            b->setGeometry(horizontal ? QRect(width() + 1, 0, b->width(), height())
                                      : QRect(0, height() + 1, width(), b->height()));
    }
    if (!horizontal) {
        // A vertical bar has no menu. Buttons that an earlier horizontal layout moved there are
        // still hidden, so they must be shown again.
        m_overflow = {};
        m_more->hide();
        for (QToolButton* b : shown)
            b->show();
        // Base sizes of zero make placeButtons() share out the whole height evenly.
        placeButtons(shown, QList<int>(shown.size(), 0), height(), false);
        return;
    }
    // Each button as wide as its glyph and caption. A bar too narrow for every caption moves
    // its least-used buttons into the menu of "Khác", so that each caption stays whole.
    QList<int> natural = naturalWidths(shown, m_captionStyle);
    int sum = 0;
    for (int w : natural)
        sum += w;
    TButtonSet overflow;
    // Only a bar with captions overflows. Without them the buttons stay on the bar and, if too
    // wide, get equal shares at the end.
    if (sum > width() && m_showCaption) {
        m_more->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const int more = qMax(kMinButtonWidth, m_more->sizeHint().width());
        // Room for "Khác" is counted from the first removal on. Five buttons of 60 px in a 240 px
        // bar, with "Khác" at 50 px: 300 + 50 and 240 + 50 are too wide, 180 + 50 = 230 fits, so
        // two buttons leave. The last button is never removed.
        for (TZKNavigateBtn b : kOverflowOrder) {
            if (sum + more <= width() || shown.size() <= 1)
                break;
            const int at = shown.indexOf(m_buttons[b]);
            if (at < 0)
                continue;
            // shown and natural are parallel lists: both must lose the same position, or later
            // widths would belong to the wrong buttons.
            sum -= natural[at];
            shown.removeAt(at);
            natural.removeAt(at);
            overflow.insert(b);
        }
        shown.append(m_more);
        natural.append(more);
        sum += more;
    }
    // fillMoreMenu() reads this set to build its entries, and moveFocusBy() to skip buttons that
    // are no longer on the bar.
    m_overflow = overflow;
    for (TZKNavButton* b : m_buttons)
        if (m_visible.contains(b->index()))
            b->setVisible(!overflow.contains(b->index()));
    m_more->setVisible(overflow.bits() != 0);
    // Reached when a single button is wider than the bar: nothing could leave, yet "Khác" was
    // appended. It is taken out again and the sum recomputed, so that the button gets the whole
    // width.
    if (overflow.bits() == 0 && shown.contains(m_more)) {
        shown.removeAll(m_more);
        natural.removeLast();
        sum = 0;
        for (int w : natural)
            sum += w;
    }
    for (QToolButton* b : shown) {
        if (b != m_more)
            b->setToolButtonStyle(m_captionStyle);
        b->setToolTip(QString());
    }
    // Still too narrow (a bar of one or two buttons): the room is shared out evenly.
    placeButtons(shown, sum <= width() ? natural : QList<int>(shown.size(), 0), width(), true);
}

// Measures each button under the given style and then puts its own style back, since sizeHint()
// depends on the style in force. The widths come in the order of the buttons passed in.
QList<int> TDBZKNavigator::naturalWidths(const QList<QToolButton*>& buttons, Qt::ToolButtonStyle style)
{
    QList<int> widths;
    for (QToolButton* b : buttons) {
        const Qt::ToolButtonStyle shown = b->toolButtonStyle();
        b->setToolButtonStyle(style);
        widths.append(qMax(kMinButtonWidth, b->sizeHint().width()));
        b->setToolButtonStyle(shown);
    }
    return widths;
}

// Needs one base size for each button. When the bases exceed the length, the room is taken as 0
// and the buttons would run past the end; layoutButtons() therefore passes zeros in that case.
void TDBZKNavigator::placeButtons(const QList<QToolButton*>& buttons, const QList<int>& base, int length,
                                  bool horizontal)
{
    const int n = qMax(1, int(buttons.size()));
    int used = 0;
    for (int w : base)
        used += w;
    // The room left over is shared out evenly, the odd pixels one at a time.
    const int room = qMax(0, length - used);
    const int each = room / n;
    const int remainder = room % n;
    // The counter spreads the odd pixels over the row instead of giving them to the first buttons.
    // With 11 px of room and 4 buttons, each gets 2 and 3 remain; the counter starts at 2, and the
    // extra sizes become 3, 2, 3, 3, which add up to 11.
    int counter = n / 2;
    int pos = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        int size = base[i] + each;
        counter -= remainder;
        if (counter < 0) {
            counter += n;
            ++size;
        }
        buttons[i]->setGeometry(horizontal ? QRect(pos, 0, size, height()) : QRect(0, pos, width(), size));
        pos += size;
    }
}

// Counts the chosen buttons even while they sit in the menu, so the bar asks for the width at
// which none has to leave it.
QSize TDBZKNavigator::sizeHint() const
{
    QList<QToolButton*> shown;
    for (TZKNavButton* b : m_buttons)
        if (m_visible.contains(b->index()))
            shown.append(b);
    // An empty bar counts as one button, so the hint never falls to zero.
    const int n = qMax(1, int(shown.size()));
    if (m_orientation != TNavigatorOrientation::noHorizontal)
        return QSize(56, n * 50);
    int sum = 0;
    for (int w : naturalWidths(shown, m_captionStyle))
        sum += w;
    return QSize(qMax(sum, n * kMinButtonWidth), 50);
}

QSize TDBZKNavigator::minimumSizeHint() const
{
    // The glyphs alone.
    const int n = qMax(1, m_visible.count());
    // With 16 px icons a button needs 16 + 12 = 28 px, so the nine default buttons side by side
    // ask for at least 252 px.
    const int glyph = qMax(kMinButtonWidth, m_buttons[0]->iconSize().width() + 12);
    return m_orientation == TNavigatorOrientation::noHorizontal ? QSize(n * glyph, kMinButtonHeight)
                                                                : QSize(kMinButtonWidth, n * kMinButtonHeight);
}

// --- enabling rules ---------------------------------------------------------------------

bool TDBZKNavigator::dataActive() const
{
    // A disabled bar counts as having no data, even over an open dataset. That is why
    // changeEvent() runs the open/close rule when the enabled state changes.
    const Dataset* ds = dataset();
    return isEnabled() && ds && ds->isActive();
}

void TDBZKNavigator::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        openCloseRule();
}

namespace {

// The dataset is read only when active is true, so a null pointer may be passed together with
// false; the position and editing fields then keep their initial values.
NavigatorState stateOf(const Dataset* ds, bool active, bool deleteDisabled, bool insertDisabled, bool bookmark)
{
    NavigatorState s;
    s.active = active;
    if (active) {
        s.modifiable = ds->canModify();
        s.bof = ds->bof();
        s.eof = ds->eof();
        s.editing = ds->isEditing();
    }
    s.deleteDisabled = deleteDisabled;
    s.insertDisabled = insertDisabled;
    s.hasBookmark = bookmark;
    return s;
}

// A rule may decide only some of the buttons. Those outside `decided` keep their present state, so
// one rule does not undo what another has set.
void applyRule(const std::array<TZKNavButton*, kNavButtonCount>& buttons, const NavigatorRuleResult& r)
{
    for (int i = 0; i < kNavButtonCount; ++i)
        if (r.decided.contains(TZKNavigateBtn(i)))
            buttons[i]->setEnabled(r.enabled.contains(TZKNavigateBtn(i)));
}

}  // namespace

// Asks the rule afresh instead of reading the button's enabled state, and gives false when the
// delete button is not among the chosen ones. dataActive() must come first, because stateOf()
// reads the dataset when told it is active.
bool TDBZKNavigator::deleteAvailable() const
{
    return m_visible.contains(nbDelete) && dataActive() &&
           NavigatorRules::canDelete(stateOf(dataset(), true, m_deleteDisabled, m_insertDisabled, m_bookmark != 0));
}

void TDBZKNavigator::openCloseRule()
{
    const bool active = dataActive();
    applyRule(m_buttons, NavigatorRules::openClose(
                         stateOf(dataset(), active, m_deleteDisabled, m_insertDisabled, m_bookmark != 0)));
    // A bookmark belongs to the data that was open when it was set, so it is dropped once there is
    // no active data. This also happens when the bar is merely disabled.
    if (!active)
        m_bookmark = 0;
}

void TDBZKNavigator::recordRule()
{
    // Without active data there is no record position to judge, so the open/close rule takes over.
    // editRule() falls back in the same way.
    if (!dataActive()) {
        openCloseRule();
        return;
    }
    applyRule(m_buttons, NavigatorRules::record(
                         stateOf(dataset(), true, m_deleteDisabled, m_insertDisabled, m_bookmark != 0)));
}

void TDBZKNavigator::editRule()
{
    if (!dataActive()) {
        openCloseRule();
        return;
    }
    applyRule(m_buttons, NavigatorRules::edit(
                         stateOf(dataset(), true, m_deleteDisabled, m_insertDisabled, m_bookmark != 0)));
}

// --- click flow -------------------------------------------------------------------------

NavNotifyEvent& TDBZKNavigator::eventOf(TZKNavigateBtn b)
{
    // Returns the handler member itself, so BtnClick() can both test whether it is set and call
    // it. A new button needs a case here, since falling out of the switch is undefined behaviour.
    switch (b) {
    case nbPhuCap: return OnBtnPhuCap;
    case nbGiamTru: return OnBtnGiamTru;
    case nbTNKhac: return OnBtnTNKhac;
    case nbFirst: return OnBtnFirst;
    case nbPrior: return OnBtnPrior;
    case nbNext: return OnBtnNext;
    case nbLast: return OnBtnLast;
    case nbCopyRecord: return OnBtnCopyRecord;
    case nbBatch: return OnBtnBatch;
    case nbInsert: return OnBtnInsert;
    case nbNewItem: return OnBtnNewItem;
    case nbEdit: return OnBtnEdit;
    case nbDelete: return OnBtnDelete;
    case nbPost: return OnBtnPost;
    case nbCancel: return OnBtnCancel;
    case nbRefresh: return OnBtnRefresh;
    case nbList: return OnBtnList;
    case nbSearch: return OnBtnSearch;
    case nbPrintPreview: return OnBtnPrintPreview;
    case nbPrint: return OnBtnPrint;
    case nbExpXML: return OnBtnExpXML;
    case nbClose: return OnBtnClose;
    case nbSetBookmark: return OnBtnSetBookmark;
    case nbGotoBookMark: return OnBtnGotoBookmark;
    }
    Q_UNREACHABLE();
}

// Applies the conditions of a real click, chosen and enabled, to a call from code. BtnClick() is
// called without runGuarded(), so an exception such as SilentAbort reaches the caller.
bool TDBZKNavigator::ClickIfAvailable(TZKNavigateBtn index)
{
    if (!VisibleButtons().contains(index) || !GetButtons(index)->isEnabled())
        return false;
    BtnClick(index);
    return true;
}

// With active data the order is BeforeAction, then the handler or default action, then
// AfterAction; OnClick comes last. An exception from one step skips the steps after it.
void TDBZKNavigator::BtnClick(TZKNavigateBtn index)
{
    // An action may close and free the form that holds the bar.
    const QPointer<TDBZKNavigator> self(this);
    if (dataset() && dataset()->isActive()) {
        if (BeforeAction)
            BeforeAction(this, index);
        NavNotifyEvent& event = eventOf(index);
        switch (index) {
        // This group has no default action: without a handler, a click does no more than settle a
        // pending edit through CheckEdit().
        case nbPhuCap: case nbGiamTru: case nbTNKhac: case nbList: case nbSearch:
        case nbPrintPreview: case nbPrint: case nbExpXML:
            if (CheckEdit() != mrCancel && event)
                event(this);
            break;
        // These would leave or replace the row being edited, so the edit is settled first.
        // CheckEdit() gives 0 when nothing is being edited; only mrCancel stops the action.
        case nbFirst: case nbPrior: case nbNext: case nbLast: case nbCopyRecord: case nbBatch: case nbInsert:
            if (CheckEdit() != mrCancel) {
                if (event)
                    event(this);
                else
                    defaultAction(index);
            }
            break;
        case nbNewItem:
            if (event)
                event(this);
            break;
        // This group runs without the CheckEdit() question; Post and Cancel are themselves the
        // ways to end an edit.
        case nbEdit: case nbDelete: case nbPost: case nbCancel: case nbRefresh:
        case nbSetBookmark: case nbGotoBookMark:
            if (event)
                event(this);
            else
                defaultAction(index);
            break;
        case nbClose:
            // A form's own handler takes over closing entirely, including any question about
            // unsaved data. The default asks first and closes the parent only if it is a window.
            if (event) {
                event(this);
            } else if (CheckEdit() != mrCancel) {
                if (QWidget* form = parentWidget(); form && form->isWindow())
                    form->close();
            }
            break;
        }
        // Once the bar is gone its members must not be touched, so AfterAction and OnClick are
        // skipped as well.
        if (!self)
            return;
        if (AfterAction) {
            // Run before the handler so that it sees buttons matching the new state, and again
            // afterwards in case it changed the dataset.
            editRule();
            AfterAction(this, index);
            editRule();
        }
    }
    // Outside the active-data test, so a bar without an open dataset can still serve its buttons
    // through OnClick.
    if (OnClick) {
        OnClick(this, index);
        editRule();
    }
}

// Relies on the check in BtnClick() that a dataset is bound and active.
void TDBZKNavigator::defaultAction(TZKNavigateBtn b)
{
    Dataset* ds = dataset();
    switch (b) {
    case nbFirst: ds->first(); break;
    case nbPrior: ds->prior(); break;
    case nbNext: ds->next(); break;
    case nbLast: ds->last(); break;
    case nbInsert:
        ds->append();
        focusAfterEdit();
        break;
    case nbEdit:
        ds->edit();
        focusAfterEdit();
        break;
    case nbDelete: defaultDelete(); break;
    case nbPost: defaultSave(); break;
    case nbCancel: ds->cancel(); break;
    case nbRefresh: ds->refresh(); break;
    case nbSetBookmark:
        m_bookmark = ds->bookmark();
        // A bookmark of 0 means none is set, so the button stays disabled when the dataset gave
        // none.
        m_buttons[nbGotoBookMark]->setEnabled(m_bookmark != 0);
        break;
    case nbGotoBookMark:
        if (m_bookmark != 0) {
            const orv::data::Bookmark target = m_bookmark;
            // A bookmark serves for one jump. It is cleared before the move, so a rule triggered
            // by the move already sees no bookmark and does not enable the button on its account.
            m_bookmark = 0;
            ds->gotoBookmark(target);
            m_buttons[nbGotoBookMark]->setEnabled(false);
        }
        break;
    default:
        // Copy and Batch have no action of their own: every form showing them assigns one.
        break;
    }
}

void TDBZKNavigator::focusAfterEdit()
{
    // A focus control that is missing, hidden or disabled is passed over, and the focus stays
    // where it was.
    if (canTakeFocus(m_focusControl))
        m_focusControl->setFocus(Qt::OtherFocusReason);
}

// Settles a pending edit before another action. It returns 0 when there is none, otherwise the
// answer given: Yes saves, No discards, and Cancel leaves the row as it is for the caller to stop.
// A failed save leaves by exception, so callers need to compare with mrCancel only.
int TDBZKNavigator::CheckEdit()
{
    Dataset* ds = dataset();
    if (!ds || !ds->isEditing())
        return 0;
    m_lastAnswer = TShowMsgForm::Execute(MsgDlgBtn::Yes, QStringLiteral("Có ghi lại không?"), MsgDlgType::Confirmation,
                                         {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel}, QStringLiteral("Chú ý"));
    if (m_lastAnswer == mrYes) {
        if (OnBtnPost)
            OnBtnPost(this);
        else
            defaultSave();
        // A form's save that refused without raising leaves the row being edited: the
        // action that asked must not go on (moving would post the row unchecked).
        if (ds->isEditing())
            throw SilentAbort();
    } else if (m_lastAnswer == mrNo) {
        if (OnDataCancel)
            OnDataCancel(this);
        else
            ds->cancel();
    }
    return m_lastAnswer;
}

void TDBZKNavigator::defaultSave()
{
    Dataset* ds = dataset();
    // Post can be clicked while no edit is open; the row is put into edit first so that post()
    // starts from the editing state.
    if (!ds->isEditing())
        ds->edit();
    ds->post();
    // The row is only local until the change log has been applied (a client query sends
    // it to the server here); a refusal leaves the log as it was and reaches the caller.
    ds->applyUpdates();
    // Reached only when post() and applyUpdates() did not throw, so a refused save is not
    // announced as done.
    showDoneNotice();
    if (canTakeFocus(m_buttons[nbInsert]))
        m_buttons[nbInsert]->setFocus(Qt::OtherFocusReason);
}

void TDBZKNavigator::defaultDelete()
{
    if (ConfirmDelete) {
        const int answer = TShowMsgForm::Execute(MsgDlgBtn::No, QStringLiteral("Có chắc chắn xóa không?"),
                                                 MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::No},
                                                 QStringLiteral("Chú ý"));
        // Any answer other than mrYes keeps the row. With ConfirmDelete off, the deletion goes
        // ahead unasked.
        if (answer != mrYes)
            return;
    }
    deleteAndApply(*dataset());
}

void TDBZKNavigator::showDoneNotice()
{
    const QString text = NoticeWindow::framedText(QStringLiteral("Đã thực hiện xong"));
    // The presenter is told of the text before the window appears; a scripted one records it. The
    // window itself is shown in either case.
    dialogPresenter().noticeShown(text);
    NoticeWindow notice(text, 40, 20);
    notice.setObjectName(QStringLiteral("NavigatorDoneNotice"));
    notice.present();
    // Blocks the calling thread for the 500 ms of the notice, so no further input is handled
    // meanwhile. present() has already painted the window.
    QThread::msleep(doneNoticeMs());
    notice.dismiss();
    // Empties the whole stack of override cursors, including those set before the notice, and not
    // just the one from present().
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// --- keyboard on the bar ----------------------------------------------------------------

bool TDBZKNavigator::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<TZKNavButton*>(watched);
    if (button && button->parent() == this) {
        // Keeps m_focused on the button last pressed or focused, from which moveFocusBy() counts
        // its steps.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
            m_focused = button->index();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right) {
                m_focused = button->index();
                moveFocusBy(key == Qt::Key_Left ? -1 : 1);
                // The key ends here, so the button and Qt's own arrow-key focus handling do not
                // act on it a second time.
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Walks the indexes one by one and skips buttons that are not chosen or sit in the menu. With only
// 3 and 6 on the bar, a step right from 3 passes 4 and 5 and lands on 6. A disabled button is not
// skipped.
void TDBZKNavigator::moveFocusBy(int step)
{
    int i = m_focused;
    for (int tries = 0; tries < kNavButtonCount; ++tries) {
        i += step;
        // There is no wrap-around: past either end, the focus and m_focused stay as they were.
        if (i < 0 || i >= kNavButtonCount)
            return;
        if (m_visible.contains(TZKNavigateBtn(i)) && !m_overflow.contains(TZKNavigateBtn(i))) {
            m_focused = TZKNavigateBtn(i);
            m_buttons[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}
