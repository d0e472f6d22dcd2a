/*
 * Walks the visible widgets of a window that is already on screen and records one Offence for each
 * fault it measures. checkWindow builds a Walker for a single run: window size and centring come
 * first, then a recursive walk that checks each shown widget and its siblings, and last the
 * pairing of old and new value boxes. The findings collect in one list, and the window itself is
 * left as it was. Sizes are taken from the fonts, styles and geometry of the moment, so the window
 * has to be shown and laid out beforehand; hidden widgets are skipped. looksLikeColumnName and
 * describe serve the header check and the printed result.
 */
#include "tests/screens/ScreenChecks.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

namespace screens {

namespace {

/// A label closer than this to the box it names reads as touching it.
constexpr int kLabelGap = 3;
/// A box this far right of a label's text is the box the label names.
constexpr int kBesideGap = 40;
/// A label's text this far off its box's middle reads as standing on another line.
constexpr int kLineSlack = 3;
/// Boxes of one value before and after a change this far apart read as different rows.
constexpr int kRowSlack = 2;
/// A window this far off its owner's centre reads as off-centre (frames and rounding aside).
constexpr int kCentreSlack = 4;

// Falls back to the class name, so an unnamed widget can still be told apart in a report.
QString nameOf(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// Climbs from the widget to the window, which is left out, and prepends each name. Unnamed
// ancestors are dropped, but the widget itself stays in under its class name: an unnamed QLineEdit
// in a group "gbA" gives "gbA/QLineEdit".
QString pathOf(const QWidget* w, const QWidget* window)
{
    QStringList parts;
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty() || p == w)
            parts.prepend(nameOf(p));
    return parts.join(QLatin1Char('/'));
}

QString sizeText(const QSize& s) { return QStringLiteral("%1×%2").arg(s.width()).arg(s.height()); }

// The order matters: the doubled ampersand is parked under a control character first, or the
// removal would take it along with the access keys. "A && &B" becomes "A & B".
QString plain(QString text)
{
    // "&&" is a literal ampersand, a single "&" marks the access key.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Text is split at line breaks because a caption may have several lines, and its width is that of
// the longest one. Empty text gives 0.
int widestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// The one-line boxes a label can name. The label checks, hasBoxBefore and the old/new pairing all
// go by this test; multi-line text edits are not among them and get their height check separately.
bool isEditor(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

/// Widgets whose children are their own parts, not controls the form placed.
bool isComposite(const QWidget* w)
{
    // QScrollArea derives from QAbstractScrollArea, so it has to be let through before the next
    // test. Otherwise the controls placed on a scrolled page would count as the area's own parts
    // and would not be visited.
    if (qobject_cast<const QScrollArea*>(w))
        return false;
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QTabBar*>(w)
        || qobject_cast<const QAbstractButton*>(w);
}

// One pass over one window. It keeps a reference to the options rather than a copy, so they must
// outlive it; checkWindow sees to that by using it as a temporary within a single statement.
class Walker {
public:
    Walker(QWidget* window, const CheckOptions& options) : m_window(window), m_options(options)
    {
        m_form = nameOf(window);
    }

    QList<Offence> run()
    {
        // The two window-wide checks run once, outside the recursion. checkOldNewRows also stands
        // apart, because the two boxes it compares may sit under different parents.
        checkWindowSize();
        checkCentre();
        walk(m_window);
        checkOldNewRows();
        return m_found;
    }

private:
    void add(const QWidget* w, const QString& what) { m_found.append({m_form, pathOf(w, m_window), what}); }

    void checkWindowSize()
    {
        // A maximised or full-screen window takes its size from the screen, which says nothing
        // about the form's layout.
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QSize s = m_window->size();
        // Either side is enough, and a size equal to the limit passes. With the default limits a
        // window of 1100×800 gives "window 1100×800 larger than 1024×740".
        if (s.width() > m_options.maxWidth || s.height() > m_options.maxHeight)
            m_found.append({m_form, QString(),
                            QStringLiteral("window %1 larger than %2").arg(sizeText(s), sizeText({m_options.maxWidth, m_options.maxHeight}))});
    }

    void checkCentre()
    {
        // A dialog's parent may be a control deep inside a form, so the owner is the top-level
        // window that holds it. Without an owner, or with a hidden one, there is nothing to be
        // centred on.
        const QWidget* owner = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible()
            || (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        // Both rectangles include the window frame and are in screen coordinates, so their centres
        // can be subtracted directly.
        const QRect mine = m_window->frameGeometry();
        const QRect theirs = owner->frameGeometry();
        if (mine.width() > theirs.width() || mine.height() > theirs.height())
            return;  // a window larger than its owner cannot lie inside it
        // An owner of 1366×768 at 0,0 has its centre at 682,383. A 300×200 window at 533,284 has
        // the same centre; moved to x = 540 it is 7 px off, more than kCentreSlack, and is
        // reported.
        const QPoint off = mine.center() - theirs.center();
        if (qAbs(off.x()) > kCentreSlack || qAbs(off.y()) > kCentreSlack)
            m_found.append({m_form, QString(),
                            QStringLiteral("window at (%1,%2) is %3,%4 px off the centre of %5")
                                .arg(mine.x()).arg(mine.y()).arg(off.x()).arg(off.y()).arg(nameOf(owner))});
    }

    // Checks each shown child, descends into it unless it is a composite, and then compares the
    // children of this one parent with each other. The sibling check needs the whole list, so it
    // comes after the loop.
    void walk(QWidget* parent)
    {
        QList<QWidget*> shown;
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // A child that is a window of its own is not part of this layout. isVisible is also
            // false when an ancestor is hidden, so on a window not yet shown the walk would find
            // nothing; pages behind the current tab are left out in the same way.
            if (!w || w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
                continue;
            shown.append(w);
            checkWidget(w);
            // The inner parts of a composite are placed by Qt or the style. The line edit inside
            // an editable combo box, for instance, is not judged apart from the combo.
            if (!isComposite(w))
                walk(w);
            else if (auto* area = qobject_cast<QScrollArea*>(w); area && area->widget())
                walk(area->widget());
        }
        // The tab bar and the page stack are placed by the style, which may let them overlap on
        // purpose to join the current tab to its page.
        if (!qobject_cast<QTabWidget*>(parent))
            checkSiblings(parent, shown);
    }

    // The tests are not exclusive: a combo box gets the editor height check and the check of its
    // text, and a table gets both its header and its rows checked.
    void checkWidget(QWidget* w)
    {
        checkInside(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            checkButton(b);
        else if (auto* l = qobject_cast<QLabel*>(w))
            checkLabel(l);
        if (isEditor(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            checkEditorHeight(w);
        if (auto* c = qobject_cast<QComboBox*>(w))
            checkComboText(c);
        if (auto* g = qobject_cast<QGroupBox*>(w))
            checkGroupTitle(g);
        if (auto* t = qobject_cast<QTableView*>(w))
            checkHeader(t, t->horizontalHeader());
        else if (auto* t = qobject_cast<QTreeView*>(w))
            checkHeader(t, t->header());
        if (auto* v = qobject_cast<QAbstractItemView*>(w))
            checkRowHeight(v);
    }

    void checkInside(QWidget* w)
    {
        // The page of a scroll area is a child of the viewport, which in turn is a child of the
        // area, so the area is looked for two levels up. This exempts the page itself, not the
        // controls on it.
        const QWidget* parent = w->parentWidget();
        if (qobject_cast<const QScrollArea*>(parent ? parent->parentWidget() : nullptr))
            return;  // a scrolled page may be larger than its viewport
        // Mapped to window coordinates so that it can be held against the window's rectangle at
        // any depth. A box at x = 250 that is 100 wide ends at 349 and leaves a 300 px wide
        // window.
        const QRect inWindow(w->mapTo(m_window, QPoint(0, 0)), w->size());
        // The parent is tried only when the widget lies within the window, so one widget gives at
        // most one of the two reports. A direct child of the window needs no second test, since
        // its parent's rectangle is the window's.
        if (!m_window->rect().contains(inWindow))
            add(w, QStringLiteral("reaches beyond the window: %1,%2 %3 in %4")
                       .arg(inWindow.x()).arg(inWindow.y()).arg(sizeText(inWindow.size()), sizeText(m_window->size())));
        else if (parent && parent != m_window && !parent->rect().contains(w->geometry()))
            add(w, QStringLiteral("cut by its parent %1: %2,%3 %4 in %5")
                       .arg(nameOf(parent)).arg(w->x()).arg(w->y()).arg(sizeText(w->size()), sizeText(parent->size())));
    }

    // Works out the room the caption needs in a way that suits the kind of button, then compares
    // it with the actual size at the end. A button without a caption has nothing to cut and
    // returns early.
    void checkButton(QAbstractButton* b)
    {
        const QString text = plain(b->text());
        QSize needed;
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            if (text.isEmpty())
                return;
            // The hint of a check box or radio button covers its indicator as well as the text.
            needed = b->sizeHint();
        } else if (auto* tool = qobject_cast<QToolButton*>(b)) {
            // A navigator bar's button tells what it does by its caption, never by its glyph alone.
            const bool onBar = b->parentWidget() && b->parentWidget()->inherits("TDBZKNavigator");
            if (onBar && (text.isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                add(b, QStringLiteral("navigator button shows no caption"));
            // Comes after the navigator test, so a bar button without a caption is still reported
            // before the size check is given up.
            if (text.isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            needed = tool->sizeHint();
        } else {
            if (text.isEmpty())
                return;
            // A push button's own size hint has a minimum width; what counts is the text.
            const QFontMetrics fm(b->font());
            // The margin and the frame count on both sides. A 50 px text with a margin of 4 and a
            // frame of 2 needs 50 + 2 × 6 = 62 px; a 16 px icon with its 4 px gap makes it 82.
            const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            int width = widestLine(fm, text) + 2 * (margin + frame);
            if (!b->icon().isNull())
                width += b->iconSize().width() + 4;
            // The margin is left out of the height, so a flat button passes as long as one line of
            // text and the frame fit.
            needed = QSize(width, fm.height() + 2 * frame);
        }
        if (needed.width() > b->width() || needed.height() > b->height())
            add(b, QStringLiteral("\"%1\" needs %2, has %3").arg(text, sizeText(needed), sizeText(b->size())));
    }

    void checkLabel(QLabel* l)
    {
        // A label that shows a picture, or nothing, has no text to be cut.
        if (l->text().isEmpty() || (l->pixmap().isNull() == false))
            return;
        const QRect room = l->contentsRect();
        // A wrapped label can trade width for height, so its current width is taken as given and
        // only the height is compared. A label that does not wrap needs both.
        if (l->wordWrap()) {
            const int high = l->heightForWidth(l->width());
            if (high > l->height())
                add(l, QStringLiteral("\"%1\" wraps to %2 px high, has %3").arg(plain(l->text())).arg(high).arg(l->height()));
        } else {
            const QSize needed = l->minimumSizeHint();
            if (needed.width() > l->width() || needed.height() > l->height())
                add(l, QStringLiteral("\"%1\" needs %2, has %3").arg(plain(l->text()), sizeText(needed), sizeText(l->size())));
        }
        // Runs even when the label was just reported as cut, so one label can give several
        // offences.
        checkLabelGap(l, room);
    }

    /// The text of a label against the boxes beside it on the same line.
    void checkLabelGap(QLabel* l, const QRect& room)
    {
        // Wrapped text has no single line to measure, and in rich text the tags would be counted
        // as letters.
        if (l->wordWrap() || l->textFormat() == Qt::RichText)
            return;
        const QFontMetrics fm(l->font());
        const QSize textSize(widestLine(fm, plain(l->text())), fm.height());
        // The place of the text itself, not of the label: a 40 px text aligned right in a 100 px
        // label starts 60 px in. Shifting it by the label's position brings it into the parent's
        // coordinates, the ones the siblings' geometry uses.
        const QRect text = QStyle::alignedRect(l->layoutDirection(), l->alignment(), textSize, room)
                               .translated(l->pos());
        for (QObject* o : l->parentWidget()->children()) {
            auto* box = qobject_cast<QWidget*>(o);
            if (!box || box == l || !box->isVisible() || !isEditor(box))
                continue;
            const QRect r = box->geometry();
            const bool sameLine = r.top() <= text.bottom() && text.top() <= r.bottom();
            // QRect::right is the last pixel inside, hence the 1. Text over 10 to 49 beside a box
            // starting at 50 leaves a gap of 0, so the two touch.
            const int gap = r.left() - text.right() - 1;
            // Inside a row (a box before it), the box right after the label's own room is the
            // one it names: its text stands beside it, not across a wide column.
            const int afterRoom = r.left() - (l->geometry().right() + 1);
            // afterRoom between 0 and 12 px means the box starts right behind the label's own
            // rectangle, however short the text in it is. The gap is above kBesideGap here, so the
            // next test leaves this box and no second report follows.
            if (sameLine && gap > kBesideGap && afterRoom >= 0 && afterRoom < kLabelGap + 10 && m_options.labelsBesideBoxes
                && hasBoxBefore(l))
                add(l, QStringLiteral("\"%1\" stands %2 px from its box %3").arg(plain(l->text())).arg(gap).arg(nameOf(box)));
            // A text that runs into its box by up to half its width still belongs to it: at 60 px
            // wide a gap of -30 is checked and -31 is not. Beyond that the box is taken to lie to
            // the left or to be some other label's.
            if (!sameLine || gap < -text.width() / 2 || gap > kBesideGap)
                continue;
            if (gap < kLabelGap)
                add(l, QStringLiteral("\"%1\" %2 px from %3").arg(plain(l->text())).arg(gap).arg(nameOf(box)));
            // Negative when the middle of the text is higher than the middle of the box, since y
            // grows downwards. A difference of 3 px passes and 4 is reported.
            const int off = text.center().y() - r.center().y();
            if (qAbs(off) > kLineSlack)
                add(l, QStringLiteral("\"%1\" stands %2 px %3 %4").arg(plain(l->text())).arg(qAbs(off))
                           .arg(off < 0 ? QStringLiteral("above") : QStringLiteral("below"), nameOf(box)));
        }
    }

    /// True when a box stands before `l` on its line (the label is inside a row of boxes).
    static bool hasBoxBefore(const QLabel* l)
    {
        // Goes by the label's rectangle rather than its text. The box must end before the label
        // begins and share at least one pixel row with it.
        const QRect mine = l->geometry();
        for (QObject* o : l->parentWidget()->children()) {
            auto* box = qobject_cast<QWidget*>(o);
            if (!box || box == l || !box->isVisible() || !isEditor(box))
                continue;
            const QRect r = box->geometry();
            if (r.right() < mine.left() && r.top() <= mine.bottom() && mine.top() <= r.bottom())
                return true;
        }
        return false;
    }

    // The room for one line is asked of multi-line editors too. A 15 px font in a 1 px frame needs
    // 17 px, the frame counting above and below.
    void checkEditorHeight(QWidget* w)
    {
        const QFontMetrics fm(w->font());
        const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        const int needed = fm.height() + 2 * frame;
        if (w->height() < needed)
            add(w, QStringLiteral("%1 px high, a line of its text and its frame need %2").arg(w->height()).arg(needed));
    }

    void checkComboText(QComboBox* c)
    {
        // The rows of its list, as the drop-down will show them.
        if (c->count() > 0 && c->view()) {
            // The list need not be open, so its row height is asked of the delegate instead of
            // being measured. Row 0 stands for the others.
            QStyleOptionViewItem item;
            item.initFrom(c->view());
            item.font = c->view()->font();
            item.widget = c->view();  // the skin's rules for the list's rows reach it through its view
            const int high = c->view()->itemDelegate()->sizeHint(item, c->model()->index(0, c->modelColumn())).height();
            const int needed = rowNeeds(c->view()->font());
            if (high < needed)
                add(c, QStringLiteral("drop-down rows %1 px high, a line of their text needs %2").arg(high).arg(needed));
        }
        // An editable box lets the user scroll through its text, so a long entry there is not
        // lost.
        if (c->currentText().isEmpty() || c->isEditable())
            return;
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.editable = false;
        // The style gives the part of the box left for text, without the arrow and the frame.
        // Comparing with the full width would miss text that runs under the arrow.
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        const int needed = QFontMetrics(c->font()).horizontalAdvance(c->currentText());
        if (needed > field.width())
            add(c, QStringLiteral("shows \"%1\" (%2 px) in %3 px").arg(c->currentText()).arg(needed).arg(field.width()));
    }

    void checkGroupTitle(QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        // The 16 px are a fixed allowance for the ends of the frame beside the title: a 100 px
        // title needs a group at least 116 px wide.
        const int needed = QFontMetrics(g->font()).horizontalAdvance(plain(g->title())) + 16;
        if (needed > g->width())
            add(g, QStringLiteral("title \"%1\" needs %2 px, has %3").arg(plain(g->title())).arg(needed).arg(g->width()));
    }

    void checkHeader(QAbstractItemView* view, QHeaderView* header)
    {
        if (!header || !header->isVisible() || !view->model())
            return;
        const QFontMetrics fm(header->font());
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        int tallest = 0;
        // Goes through the columns in the order they are shown, which differs from the model's
        // when columns were moved. Captions and widths are asked by logical index, while the
        // column number reported is the shown place, counted from 0.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0)
                continue;
            const QString text = view->model()->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // Only the exact captions listed in the options are excused, and capitals count in
            // that comparison.
            if (looksLikeColumnName(text) && !m_options.rawColumnsAllowed.contains(text))
                add(view, QStringLiteral("column %1 under its database name \"%2\"").arg(visual).arg(text));
            // The margin counts on both sides. A 60 px caption with a margin of 4 needs 68 px; if
            // it carries a sort mark of 12 px, the mark and one more margin make it 84.
            int needed = widestLine(fm, text) + 2 * margin;
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
                needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
            if (needed > header->sectionSize(logical))
                add(view, QStringLiteral("header \"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(header->sectionSize(logical)));
            // A caption with one line break counts as two lines. The header has one height for all
            // its columns, so the tallest caption is kept and compared once after the loop.
            tallest = qMax(tallest, int(text.count(QLatin1Char('\n')) + 1) * fm.height());
        }
        if (tallest > header->height())
            add(view, QStringLiteral("header %1 px high, its captions need %2").arg(header->height()).arg(tallest));
    }

    /// A row holds a line of its text and a little room, so that the marks above and below
    /// Vietnamese letters of neighbouring rows do not touch.
    static int rowNeeds(const QFont& font) { return QFontMetrics(font).height() + 2; }

    /// Rows lower than that cut or crowd those marks.
    void checkRowHeight(QAbstractItemView* view)
    {
        if (!view->model() || view->model()->rowCount() == 0 || view->model()->columnCount() == 0)
            return;
        // Row 0 stands for the rest. If its first cell is hidden the rectangle is empty, and the
        // test for a height above 0 then skips the check.
        const QModelIndex first = view->model()->index(0, 0);
        const int high = view->visualRect(first).height();
        const int needed = rowNeeds(view->font());
        if (high > 0 && high < needed)
            add(view, QStringLiteral("rows %1 px high, a line of their text needs %2").arg(high).arg(needed));
    }

    /// A voucher shows a value before and after the change side by side: the box of the new
    /// value ("txtX") stands on the row of the box of the old one ("txtOld_X", "txtX_OLD").
    void checkOldNewRows()
    {
        // Groups 1 and 2 belong to the first form, group 3 to the second. "txtOld_NGUYEN_GIA_KHAC"
        // gives "txt" + "NGUYEN_GIA_KHAC", and "txtX_OLD" gives "txtX".
        static const QRegularExpression oldName(QStringLiteral("^(.*)Old_(.+)$|^(.+)_OLD$"),
                                                QRegularExpression::CaseInsensitiveOption);
        // Keyed in upper case, so the two names may differ in capitals. When two boxes share a
        // name, the one found later replaces the earlier.
        QHash<QString, QWidget*> byName;
        for (QWidget* w : m_window->findChildren<QWidget*>())
            if (isEditor(w) && w->isVisible() && !w->objectName().isEmpty())
                byName.insert(w->objectName().toUpper(), w);
        for (QWidget* old : std::as_const(byName)) {
            const QRegularExpressionMatch m = oldName.match(old->objectName());
            if (!m.hasMatch())
                continue;
            const QString fresh = m.captured(3).isEmpty() ? m.captured(1) + m.captured(2) : m.captured(3);
            QWidget* now = byName.value(fresh.toUpper());
            if (!now)
                continue;
            // Middles are compared in window coordinates, so boxes of different heights or in
            // different groups can be matched. Boxes 22 px high at y = 10 and y = 30 have their
            // middles at 20 and 40 and are reported as 20 px apart.
            const int a = old->mapTo(m_window, old->rect().center()).y();
            const int b = now->mapTo(m_window, now->rect().center()).y();
            if (qAbs(a - b) > kRowSlack)
                add(now, QStringLiteral("stands %1 px %2 %3").arg(qAbs(b - a))
                             .arg(b < a ? QStringLiteral("above") : QStringLiteral("below"), nameOf(old)));
        }
    }

    /// Siblings drawn on top of each other (a group's frame and its own children aside: those
    /// are parent and child, not siblings).
    void checkSiblings(QWidget* parent, const QList<QWidget*>& shown)
    {
        Q_UNUSED(parent);
        // Each pair is visited once and the later child is named. Boxes that merely share an edge
        // have an empty intersection and pass.
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect both = shown[i]->geometry().intersected(shown[j]->geometry());
                if (both.width() > 0 && both.height() > 0)
                    add(shown[j], QStringLiteral("overlaps %1 by %2").arg(nameOf(shown[i]), sizeText(both.size())));
            }
    }

    QWidget* m_window;
    const CheckOptions& m_options;
    QString m_form;
    QList<Offence> m_found;
};

}  // namespace

QList<Offence> checkWindow(QWidget* window, const CheckOptions& options)
{
    return Walker(window, options).run();
}

bool looksLikeColumnName(const QString& caption)
{
    static const QRegularExpression ascii(QStringLiteral("^[A-Za-z0-9_]+$"));
    // A space, a Vietnamese letter or an empty text ends the test here: such a caption is not a
    // column name.
    if (!ascii.match(caption).hasMatch())
        return false;
    // Needs a rule of its own: two capitals without a digit or an underscore would pass the tests
    // below as an abbreviation, as "STT" does.
    if (caption.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return true;
    return caption.contains(QLatin1Char('_')) || caption.contains(QRegularExpression(QStringLiteral("[0-9]")))
        || caption == caption.toLower();
}

QString describe(const Offence& offence)
{
    // Offences of the window as a whole carry no widget path, so the separator is left out as
    // well.
    if (offence.widget.isEmpty())
        return offence.form + QStringLiteral(": ") + offence.what;
    return offence.form + QStringLiteral(" / ") + offence.widget + QStringLiteral(": ") + offence.what;
}

}  // namespace screens
