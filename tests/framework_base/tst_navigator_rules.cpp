// The navigator's enabling rules as a table of bar states against the buttons each rule
// enables, without a window.

#include "framework/navigator/NavigatorRules.h"

#include <QTest>

// Lets a whole bar state be stored as a column of the test table.
Q_DECLARE_METATYPE(NavigatorState)

namespace {

// Picks which of the three functions of NavigatorRules a data row is run through; rules() does the
// mapping.
enum class Rule { OpenClose, Record, Edit };

// Turns a set into button names in enum order, separated by blanks, so that a failing comparison
// prints names instead of bits.
QByteArray names(TButtonSet set)
{
    QByteArray out;
    for (int i = 0; i < kNavButtonCount; ++i)
        if (set.contains(TZKNavigateBtn(i)))
            out += QByteArray(out.isEmpty() ? "" : " ") + navButtonInfo(TZKNavigateBtn(i)).name;
    return out;
}

// State of an open, modifiable table with the cursor on the row at, counted from 0. open(3) is at
// the beginning only, open(3, 2) at the end only, open(3, 1) at neither.
NavigatorState open(int rows, int at = 0)
{
    NavigatorState s;
    s.active = true;
    s.modifiable = true;
    s.bof = rows == 0 || at == 0;
    // The test for no rows is needed here: with rows 0 and at 0 the second part compares 0 with -1
    // and would deny the end.
    s.eof = rows == 0 || at == rows - 1;
    return s;
}

}  // namespace

// Has to stand outside the unnamed namespace, because the macro specialises a Qt template that
// lives in the global one.
Q_DECLARE_METATYPE(Rule)

class TestNavigatorRules : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
};

// Each row gives a state, a rule, the buttons the rule has a say in and those of them it switches
// on. A button that is not decided keeps the state it had, so the two lists are not
// interchangeable.
void TestNavigatorRules::rules_data()
{
    QTest::addColumn<NavigatorState>("state");
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QByteArray>("decided");  // empty: every button
    QTest::addColumn<QByteArray>("enabled");

    const QByteArray allButNewItem =
        "nbPhuCap nbGiamTru nbTNKhac nbFirst nbPrior nbNext nbLast nbCopyRecord nbBatch nbInsert nbEdit nbDelete "
        "nbPost nbCancel nbRefresh nbList nbSearch nbPrintPreview nbPrint nbExpXML nbClose nbSetBookmark nbGotoBookMark";
    const QByteArray recordDecides =
        "nbPhuCap nbGiamTru nbTNKhac nbFirst nbPrior nbNext nbLast nbBatch nbInsert nbNewItem nbEdit nbDelete nbPost "
        "nbList nbSearch nbPrint nbClose nbSetBookmark nbGotoBookMark";
    // The edit rule has no say in Delete, Search, Close, the moves or the bookmarks; changing the
    // edit state leaves those as they are.
    const QByteArray editDecides = "nbPhuCap nbGiamTru nbTNKhac nbCopyRecord nbBatch nbInsert nbEdit nbPost nbCancel "
                                   "nbRefresh nbList nbPrintPreview nbPrint nbExpXML";

    // Closed (or the bar disabled): Close alone, NewItem left as it was, whatever the rule.
    for (Rule r : {Rule::OpenClose, Rule::Record, Rule::Edit})
        QTest::addRow("closed %d", int(r)) << NavigatorState{} << r << allButNewItem << QByteArray("nbClose");

    QTest::newRow("open, first of three: record")
        << open(3) << Rule::Record << recordDecides
        << QByteArray("nbPhuCap nbGiamTru nbTNKhac nbNext nbLast nbBatch nbInsert nbNewItem nbEdit nbDelete nbPost "
                      "nbList nbSearch nbPrint nbClose nbSetBookmark");
    QTest::newRow("open, last of three: record")
        << open(3, 2) << Rule::Record << recordDecides
        << QByteArray("nbPhuCap nbGiamTru nbTNKhac nbFirst nbPrior nbBatch nbInsert nbNewItem nbEdit nbDelete nbPost "
                      "nbList nbSearch nbPrint nbClose nbSetBookmark");
    // Opening decides each button. Only Cancel and GotoBookMark stay off, as nothing is being
    // edited and no bookmark is held.
    QTest::newRow("open, middle: both rules")
        << open(3, 1) << Rule::OpenClose << allButNewItem + " nbNewItem"
        << QByteArray("nbPhuCap nbGiamTru nbTNKhac nbFirst nbPrior nbNext nbLast nbCopyRecord nbBatch nbInsert "
                      "nbNewItem nbEdit nbDelete nbPost nbRefresh nbList nbSearch nbPrintPreview nbPrint nbExpXML "
                      "nbClose nbSetBookmark");
    // Empty: Post, Edit and the rest follow Delete, which needs a row.
    QTest::newRow("empty: record") << open(0) << Rule::Record << recordDecides
                                   << QByteArray("nbInsert nbSearch nbClose nbSetBookmark");
    QTest::newRow("empty: edit") << open(0) << Rule::Edit << editDecides << QByteArray("nbInsert nbRefresh");

    // Compared with browsing the same row, Cancel comes on and Refresh goes off.
    NavigatorState editing = open(3, 1);
    editing.editing = true;
    QTest::newRow("editing: edit") << editing << Rule::Edit << editDecides
                                   << QByteArray("nbPhuCap nbGiamTru nbTNKhac nbCopyRecord nbBatch nbInsert nbEdit "
                                                 "nbPost nbCancel nbList nbPrintPreview nbPrint nbExpXML");
    NavigatorState readOnly = open(3, 1);
    readOnly.modifiable = false;
    // Nothing the edit rule decides survives a read-only table, while the record rule in the next
    // row still allows moving, searching and setting a bookmark.
    QTest::newRow("read-only: edit") << readOnly << Rule::Edit << editDecides << QByteArray();
    QTest::newRow("read-only: record") << readOnly << Rule::Record << recordDecides
                                       << QByteArray("nbFirst nbPrior nbNext nbLast nbSearch nbClose nbSetBookmark");

    NavigatorState noDelete = open(3, 1);
    noDelete.deleteDisabled = true;
    // Gives the same result as an empty table: the buttons that follow Delete go off, and only
    // Insert and Refresh remain.
    QTest::newRow("DeleteDisabled: edit") << noDelete << Rule::Edit << editDecides << QByteArray("nbInsert nbRefresh");
    NavigatorState noInsert = open(3, 1);
    noInsert.insertDisabled = true;
    // Editing is switched on so that the result differs from the plain editing row above in one
    // button, the missing Insert.
    noInsert.editing = true;
    QTest::newRow("InsertDisabled holds in the edit rule")
        << noInsert << Rule::Edit << editDecides
        << QByteArray("nbPhuCap nbGiamTru nbTNKhac nbCopyRecord nbBatch nbEdit nbPost nbCancel nbList nbPrintPreview "
                      "nbPrint nbExpXML");
    // Stands on the first of three rows, so First and Prior are off. DeleteDisabled shortens the
    // list but must leave GotoBookMark on.
    NavigatorState bookmark = open(3);
    bookmark.hasBookmark = true;
    bookmark.deleteDisabled = true;
    QTest::newRow("bookmark held: record") << bookmark << Rule::Record << recordDecides
                                           << QByteArray("nbNext nbLast nbInsert nbSearch nbClose nbSetBookmark "
                                                         "nbGotoBookMark");
}

// Compares both sets in full, so a rule that starts to decide one more button fails even when it
// leaves that button off.
void TestNavigatorRules::rules()
{
    QFETCH(NavigatorState, state);
    QFETCH(Rule, rule);
    QFETCH(QByteArray, decided);
    QFETCH(QByteArray, enabled);
    const NavigatorRuleResult r = rule == Rule::OpenClose ? NavigatorRules::openClose(state)
                                  : rule == Rule::Record  ? NavigatorRules::record(state)
                                                          : NavigatorRules::edit(state);
    // Sorting lets the expected lists name buttons in any order. Empty parts are dropped because
    // splitting an empty text yields one empty piece, which would not match an empty set.
    auto sorted = [](const QByteArray& text) {
        QList<QByteArray> parts = text.split(' ');
        parts.removeAll(QByteArray());
        std::sort(parts.begin(), parts.end());
        return parts;
    };
    QCOMPARE(sorted(names(r.decided)), sorted(decided));
    QCOMPARE(sorted(names(r.enabled)), sorted(enabled));
}

// The rules are plain functions of a state, so no display is needed to run them.
QTEST_GUILESS_MAIN(TestNavigatorRules)
#include "tst_navigator_rules.moc"
