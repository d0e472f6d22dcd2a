/*
 * Pins down the results of a set of free helper functions for text, TCVN3 conversion, paths,
 * folders, running a script and switching form controls on and off. The text helpers count
 * positions from 1 and answer out-of-range requests with an empty or unchanged text or a 0 rather
 * than an error. Larger groups of cases come from data tables, and the path table also names the
 * routine to call. The folder and script tests work inside temporary directories that are removed
 * when the test ends.
 */
#include "framework/utility/Zkutility.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class TestZkutility : public QObject {
    Q_OBJECT
private slots:
    void quoteStr_data();
    void quoteStr();
    void textRoutines();
    void caseMapping();
    void tcvn3FullTable();
    void tcvn3Text_data();
    void tcvn3Text();
    void paths_data();
    void paths();
    void makeDirs();
    void programFolders();
    void runFileWaits();
    void enableControls();
};

void TestZkutility::quoteStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("apostrophe doubled") << "O'Neil" << "'O''Neil'";
    QTest::newRow("empty") << "" << "''";
    // Two apostrophes double to four, and the enclosing pair makes six.
    QTest::newRow("only quotes") << "''" << "''''''";
    QTest::newRow("injection stays text") << "x'; DROP TABLE ts_dat; --" << "'x''; DROP TABLE ts_dat; --'";
    QTest::newRow("vietnamese") << "Nhà 'A'" << "'Nhà ''A'''";
}

void TestZkutility::quoteStr()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteStr(text, QLatin1Char('\'')), quoted);
}

void TestZkutility::textRoutines()
{
    QCOMPARE(StrLength(QString()), 0);
    QCOMPARE(StrLength(QStringLiteral("Đất")), 3);
    // A count beyond the length gives the whole text, and a negative one gives an empty text.
    QCOMPARE(LeftPart("ABC", 5), QStringLiteral("ABC"));
    QCOMPARE(LeftPart("ABC", 2), QStringLiteral("AB"));
    QCOMPARE(LeftPart("ABC", -1), QString());
    QCOMPARE(RightPart("ABC", 1), QStringLiteral("C"));
    // A count equal to the length gives an empty text, not the whole one, so this does not mirror
    // LeftPart.
    QCOMPARE(RightPart("ABC", 3), QString());
    // The start counts from 1 and the count is cut to what is left: from position 3 of "ABC" there
    // is one character. Position 4 lies past the end and gives an empty text.
    QCOMPARE(SafeCopy("ABC", 3, 5), QStringLiteral("C"));
    QCOMPARE(SafeCopy("ABC", 4, 1), QString());
    QCOMPARE(SafeCopy("ABC", 1, 0), QString());
    QCOMPARE(SafeCopy("ABC", 2, 1), QStringLiteral("B"));
    // The second number is a start that is included and the third an end that is not: 2 to 4 takes
    // characters 2 and 3. An end of 0 means up to the end of the text.
    QCOMPARE(MidBetween("ABCDEF", 2, 4), QStringLiteral("BC"));
    QCOMPARE(MidBetween("ABCDEF", 3, 0), QStringLiteral("CDEF"));
    // "BANANA" has A at 2, 4 and 6. The search includes its start position, the result counts from
    // the beginning of the text, and 0 means not found.
    QCOMPARE(PosFrom("A", "BANANA", 1), 2);
    QCOMPARE(PosFrom("A", "BANANA", 3), 4);
    QCOMPARE(PosFrom("A", "BANANA", 7), 0);
    QCOMPARE(PosFrom("X", "BANANA", 1), 0);
    QVERIFY(StrFound("MA;", "TEN_MA;", 1));  // exclusion lists match by substring
    // An empty search text and a start of 0 both count as not found. In the last case "TEN" stands
    // at position 1, before the start of 2.
    QVERIFY(!StrFound("", "TEN_MA;", 1));
    QVERIFY(!StrFound("MA;", "TEN_MA;", 0));
    QVERIFY(!StrFound("TEN", "TEN_MA;", 2));
    QVERIFY(SameWide("Đất", "Đất"));
    QVERIFY(!SameWide("đất", "Đất"));
    QCOMPARE(PadLeft("42", 5, QLatin1Char('0')), QStringLiteral("00042"));
    // Padding never shortens: a text longer than the width comes back whole.
    QCOMPARE(PadLeft("123456", 5, QLatin1Char('0')), QStringLiteral("123456"));
    QCOMPARE(PadRight("ab", 4, QLatin1Char('.')), QStringLiteral("ab.."));
    QCOMPARE(PadRight("abcde", 4, QLatin1Char('.')), QStringLiteral("abcde"));
    QString s = QStringLiteral("a-b-c");
    ReplaceWideChar(s, QLatin1Char('-'), QLatin1Char('/'));
    QCOMPARE(s, QStringLiteral("a/b/c"));
    // Replacement goes from left to right without overlap: the first two letters become "b" and
    // the single "a" left over stays. An empty search text changes nothing.
    QCOMPARE(ReplaceAll("aaa", "aa", "b"), QStringLiteral("ba"));
    QCOMPARE(ReplaceAll("abc", "", "x"), QStringLiteral("abc"));
    QString nul = QStringLiteral("abc");
    nul.append(QChar(0)).append(QStringLiteral("def"));
    // Cuts the 7-character text at its embedded NUL, dropping the NUL and what follows it.
    TrimAtNul(nul);
    QCOMPARE(nul, QStringLiteral("abc"));
    QCOMPARE(CapitalizeFirst("abc"), QStringLiteral("Abc"));
    // An accented first letter is left in lower case.
    QCOMPARE(CapitalizeFirst("âm năm"), QStringLiteral("âm năm"));
    QCOMPARE(CapitalizeFirst(""), QString());
    QCOMPARE(IIf(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    QCOMPARE(IIf(false, 1, 2), 2);
    QCOMPARE(YearOfDate(QDate(2024, 2, 29)), 2024);
    // 2024 is a leap year, so two days after 28 February pass through the 29th and end on 1 March.
    QCOMPARE(AddDays(QDate(2024, 2, 28), 2), QDate(2024, 3, 1));
    unsigned char block[4] = {1, 2, 3, 4};
    FillBytes(block, 3, 0xAB);
    // A count of 3 fills indexes 0 to 2; the fourth byte keeps its value.
    QCOMPARE(int(block[2]), 0xAB);
    QCOMPARE(int(block[3]), 4);
}

void TestZkutility::caseMapping()
{
    QCOMPARE(WideUpper(QStringLiteral("đường việt nam ơ ư ỹ")), QStringLiteral("ĐƯỜNG VIỆT NAM Ơ Ư Ỹ"));
    QCOMPARE(WideLower(QStringLiteral("ĐẤT Ở")), QStringLiteral("đất ở"));
    QCOMPARE(WideCharUpper(QChar(0x1EA1)), QChar(0x1EA0));  // ạ -> Ạ
    // A character without case comes back as it is.
    QCOMPARE(WideCharLower(QLatin1Char('1')), QLatin1Char('1'));
    // Simple mapping only: ß has no one-to-one upper case and stays.
    QCOMPARE(WideUpper(QStringLiteral("ß")), QStringLiteral("ß"));
}

void TestZkutility::tcvn3FullTable()
{
    // Code, then the letter; the 73 codes of the standard table.
    const char16_t table[][2] = {
        {0xA1, u'Ă'}, {0xA2, u'Â'}, {0xA3, u'Ê'}, {0xA4, u'Ô'}, {0xA5, u'Ơ'}, {0xA6, u'Ư'}, {0xA7, u'Đ'},
        {0xA8, u'ă'}, {0xA9, u'â'}, {0xAA, u'ê'}, {0xAB, u'ô'}, {0xAC, u'ơ'}, {0xAD, u'ư'}, {0xAE, u'đ'},
        {0xB5, u'à'}, {0xB6, u'ả'}, {0xB7, u'ã'}, {0xB8, u'á'}, {0xB9, u'ạ'}, {0xBB, u'ằ'}, {0xBC, u'ẳ'},
        {0xBD, u'ẵ'}, {0xBE, u'ắ'}, {0xC6, u'ặ'}, {0xC7, u'ầ'}, {0xC8, u'ẩ'}, {0xC9, u'ẫ'}, {0xCA, u'ấ'},
        {0xCB, u'ậ'}, {0xCC, u'è'}, {0xCE, u'ẻ'}, {0xCF, u'ẽ'}, {0xD0, u'é'}, {0xD1, u'ẹ'}, {0xD2, u'ề'},
        {0xD3, u'ể'}, {0xD4, u'ễ'}, {0xD5, u'ế'}, {0xD6, u'ệ'}, {0xD7, u'ì'}, {0xD8, u'ỉ'}, {0xDC, u'ĩ'},
        {0xDD, u'í'}, {0xDE, u'ị'}, {0xDF, u'ò'}, {0xE1, u'ỏ'}, {0xE2, u'õ'}, {0xE3, u'ó'}, {0xE4, u'ọ'},
        {0xE5, u'ồ'}, {0xE6, u'ổ'}, {0xE7, u'ỗ'}, {0xE8, u'ố'}, {0xE9, u'ộ'}, {0xEA, u'ờ'}, {0xEB, u'ở'},
        {0xEC, u'ỡ'}, {0xED, u'ớ'}, {0xEE, u'ợ'}, {0xEF, u'ù'}, {0xF1, u'ủ'}, {0xF2, u'ũ'}, {0xF3, u'ú'},
        {0xF4, u'ụ'}, {0xF5, u'ừ'}, {0xF6, u'ử'}, {0xF7, u'ữ'}, {0xF8, u'ứ'}, {0xF9, u'ự'}, {0xFA, u'ỳ'},
        {0xFB, u'ỷ'}, {0xFC, u'ỹ'}, {0xFE, u'ỵ'},
    };
    // Guards the table itself: a row lost in editing would otherwise show up as a confusing
    // failure in the second loop.
    QCOMPARE(int(std::size(table)), 73);
    // Marks the codes that have a row, so that the second loop can check that the other 183 of the
    // 256 come through unchanged.
    bool mapped[256] = {};
    for (const auto& row : table) {
        mapped[row[0]] = true;
        QCOMPARE(Tcvn3ToUnicode(QString(QChar(row[0]))), QString(QChar(row[1])));
    }
    // Every other code below 256 is left as it is, 0xFD (ý) included.
    for (int c = 0; c < 256; ++c)
        if (!mapped[c])
            QCOMPARE(Tcvn3ToUnicode(QString(QChar(c))), QString(QChar(c)));
}

void TestZkutility::tcvn3Text_data()
{
    QTest::addColumn<QString>("tcvn3");
    QTest::addColumn<QString>("unicode");
    QTest::newRow("spec pair") << QString(QChar(0xB8)) + QChar(0xAB) << "áô";
    QTest::newRow("Việt Nam") << QStringLiteral("Vi") + QChar(0xD6) + QStringLiteral("t Nam") << "Việt Nam";
    QTest::newRow("Đà Nẵng") << QString(QChar(0xA7)) + QChar(0xB5) + QStringLiteral(" N") + QChar(0xBD)
                                    + QStringLiteral("ng") << "Đà Nẵng";
    QTest::newRow("plain text unchanged") << "ABC xyz 123 ;.-" << "ABC xyz 123 ;.-";
    // Ê comes out as U+00CA, which is itself a code of the table: mapped once only.
    QTest::newRow("mapped once") << QString(QChar(0xA3)) + QChar(0xCA) << QStringLiteral("Êấ");
    // These letters have code points above the table's range or plain ASCII ones, so the
    // conversion leaves them alone.
    QTest::newRow("already unicode above 255") << "Ước" << "Ước";
}

void TestZkutility::tcvn3Text()
{
    QFETCH(QString, tcvn3);
    QFETCH(QString, unicode);
    QCOMPARE(Tcvn3ToUnicode(tcvn3), unicode);
}

void TestZkutility::paths_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // The folder part keeps its closing separator, so a file name can be appended directly.
    QTest::newRow("FileDir windows") << "FileDir" << "C:\\A\\B.EXE" << "C:\\A\\";
    // Without a slash, the colon of a drive ends the folder part.
    QTest::newRow("FileDir drive") << "FileDir" << "C:B.EXE" << "C:";
    QTest::newRow("FileDir bare name") << "FileDir" << "B.EXE" << "";
    QTest::newRow("FileDir empty") << "FileDir" << "" << "";
    QTest::newRow("FileDir unix") << "FileDir" << "/opt/orvakez/REPORTS/a.fr3" << "/opt/orvakez/REPORTS/";
    QTest::newRow("AddBackslash trims and adds") << "AddBackslash" << "  C:\\A  " << "C:\\A\\";
    QTest::newRow("AddBackslash keeps") << "AddBackslash" << "C:\\A\\" << "C:\\A\\";
    // The separator added follows the path's own style: a drive path gets a backslash, while Unix
    // and relative paths get a slash.
    QTest::newRow("AddBackslash unix") << "AddBackslash" << "/tmp/x" << "/tmp/x/";
    QTest::newRow("AddBackslash unix keeps") << "AddBackslash" << "/tmp/x/" << "/tmp/x/";
    QTest::newRow("AddBackslash relative") << "AddBackslash" << "REPORTS" << "REPORTS/";
    // A blank path stays empty. Adding a slash would turn it into the root folder.
    QTest::newRow("AddBackslash blank") << "AddBackslash" << "   " << "";
    // One separator is removed per call, so a doubled one leaves a single one behind.
    QTest::newRow("StripBackslash one") << "StripBackslash" << "C:\\A\\\\" << "C:\\A\\";
    QTest::newRow("StripBackslash unix") << "StripBackslash" << "/tmp/x/" << "/tmp/x";
    QTest::newRow("StripBackslash none") << "StripBackslash" << "/tmp/x" << "/tmp/x";
}

void TestZkutility::paths()
{
    QFETCH(QString, routine);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QString got;
    if (routine == QLatin1String("FileDir")) {
        got = FileDir(input);
    } else if (routine == QLatin1String("AddBackslash")) {
        got = AddBackslash(input);
    } else {
        // StripBackslash changes its argument in place, so it works on a copy of the input. This
        // branch also takes any routine name not matched above.
        got = input;
        StripBackslash(got);
    }
    QCOMPARE(got, output);
}

void TestZkutility::makeDirs()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Three missing levels and a closing slash, so the parents must be created along the way.
    const QString nested = temp.path() + "/a/b/c/";
    QVERIFY(!DirExists(nested));
    QVERIFY(MakeDirs(nested));
    QVERIFY(DirExists(nested));
    QVERIFY(MakeDirs(nested));  // existing: true again
    // A bare drive name is reported as success.
    QVERIFY(MakeDirs(QStringLiteral("C:")));
    // A file in the way: the folder cannot be made, and that is reported.
    QFile blocker(temp.path() + "/file");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    // The empty file now exists on disk, and a file cannot hold the subfolder asked for below.
    blocker.close();
    QVERIFY(!MakeDirs(temp.path() + "/file/sub"));
    QVERIFY(!DirExists(temp.path() + "/file/sub"));
}

void TestZkutility::programFolders()
{
    QVERIFY(AppDir().endsWith(QLatin1Char('/')));
    QVERIFY(DirExists(AppDir()));
    QVERIFY(TempDir().endsWith(QLatin1Char('/')));
    QVERIFY(DirExists(TempDir()));
}

void TestZkutility::runFileWaits()
{
    QTemporaryDir temp;
    const QString script = temp.path() + "/MAKE.BAT";
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Runs in the script's own folder: the marker lands beside it.
    f.write("sleep 0.2\necho done > marker.txt\n");
    // Closing flushes the text to disk before the script is run.
    f.close();
    QVERIFY(RunFile(script, true));
    QVERIFY(QFile::exists(temp.path() + "/marker.txt"));
    // A program that cannot be found is reported as false.
    QVERIFY(!RunFile(temp.path() + "/missing-program", true));
}

void TestZkutility::enableControls()
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("txtMa_Hieu");
    auto* check = new QCheckBox(&form);
    check->setObjectName("chkUsed");
    auto* label = new QLabel(&form);
    label->setObjectName("lbMa_Hieu");
    auto* inner = new QWidget(&form);
    inner->setObjectName("pnlInner");
    auto* deep = new QLineEdit(inner);
    deep->setObjectName("txtDeep");
    // A timer is not a widget and has no enabled state. Its name is passed in below to show that
    // such an object is tolerated, as is a name that matches nothing.
    auto* timer = new QTimer(&form);
    timer->setObjectName("txtTimer");

    // Names match without regard to case, and the search reaches nested widgets such as the edit
    // inside pnlInner. The check box is not listed and stays enabled.
    EnableNamedControls(&form, {"TXTMA_HIEU", "txtdeep", "txtTimer", "nothere"}, false);
    QVERIFY(!edit->isEnabled());
    QVERIFY(!deep->isEnabled());
    QVERIFY(check->isEnabled());

    EnableNamedControls(&form, {"txtMa_Hieu", "txtDeep"}, true);
    QVERIFY(edit->isEnabled());

    QLineEdit except;
    // This widget lies outside the form and merely shares the check box's name.
    except.setObjectName("chkUsed");  // excepted by name, not by identity
    EnableContainerControls(&form, {&except}, false);
    QVERIFY(!edit->isEnabled());
    QVERIFY(check->isEnabled());
    QVERIFY(label->isEnabled());  // labels are left alone
    // The inner panel is a direct child and is disabled itself, which takes its contents with it.
    QVERIFY(!inner->isEnabled());
    QVERIFY(deep->isEnabled() == false);  // follows its disabled parent
    QVERIFY(deep->testAttribute(Qt::WA_ForceDisabled) == false);  // not set directly: direct children only
}

QTEST_MAIN(TestZkutility)
#include "tst_zkutility.moc"
