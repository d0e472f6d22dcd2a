/*
 * Checks the message boxes from the dialog classes up to the functions that callers use.
 * MsgBoxDialog and TShowMsgForm are built straight from a MessageRequest to test captions, order,
 * default button, keys and layout, while MsgBox() and the file choosers are tested through the
 * presenter, with real widgets or a script. A dialog run by exec() or MsgBox() blocks its caller,
 * so the click or key that ends it is scheduled before the call. The busy notice is one shared
 * window, so the tests that show it hide it again before they end.
 */
#include "framework/messages/BusyNotice.h"
#include "framework/messages/MsgBoxDialog.h"
#include "framework/messages/NoticeWindow.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/navigator/ShowMsg.h"
#include "framework/utility/Zkutility.h"
#include "tests/support/Screens.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// Test columns travel as QVariant, so addColumn() and QFETCH need these types registered. The
// macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(MsgDlgButtons)
Q_DECLARE_METATYPE(MsgDlgBtn)

namespace {

QStringList captions(const QList<QPushButton*>& buttons)
{
    QStringList list;
    for (QPushButton* b : buttons)
        list << b->text();
    return list;
}

// Gives -1 when no button is the default, which no expected index matches, so a box without a
// default fails the comparison.
int defaultIndex(const QList<QPushButton*>& buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isDefault())
            return i;
    return -1;
}

// Runs `act` on the first modal dialog that comes up, from inside its event loop.
template <typename D, typename F>
void whenModal(F act)
{
    // Allocated on the heap because this function returns before the dialog exists. The timer
    // keeps its own copy of `act`, but whatever `act` captures by reference must still be alive
    // when the dialog appears.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The cast gives null both when no modal window is up and when it is of another type, so
        // the polling simply goes on.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs so that the action cannot fire twice. The timer is deleted
            // later, not here, because this lambda belongs to its connection and is still running.
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

}  // namespace

class TestMsgBox : public QObject {
    Q_OBJECT
private slots:
    void placementAndDefault_data();
    void placementAndDefault();
    void everyButtonReturnsItsResult();
    void enterTakesDefaultEscTakesCancel();
    void shortTextsArePadded_data();
    void shortTextsArePadded();
    void textIsPlain();
    void textWidthFromTheFont_data();
    void textWidthFromTheFont();
    void msgBoxThroughWidgetPresenter();
    void msgBoxThroughScriptedPresenter();
    void navigatorDialog_data();
    void navigatorDialog();
    void busyNoticeShowsOnce();
    void renders();
};

void TestMsgBox::placementAndDefault_data()
{
    QTest::addColumn<MsgDlgButtons>("buttons");
    QTest::addColumn<MsgDlgBtn>("def");
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<int>("defaultAt");
    QTest::newRow("usual OK") << MsgDlgButtons{MsgDlgBtn::OK} << MsgDlgBtn::OK << QStringList{"&Quay ra"} << 0;
    // `placed` follows the dialog's own order, not the order of the set: Cancel comes first, which
    // puts the default Yes at index 1.
    QTest::newRow("save prompt") << MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel} << MsgDlgBtn::Yes
                                 << QStringList{"&Hủy bỏ", "Có", "&Không"} << 1;
    // OK is the default asked for but is not among the buttons, so the first placed button, at
    // index 0, becomes the default.
    QTest::newRow("default not offered") << MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No} << MsgDlgBtn::OK
                                         << QStringList{"Có", "&Không"} << 0;
    QTest::newRow("error handler") << MsgDlgButtons{MsgDlgBtn::Abort, MsgDlgBtn::Retry, MsgDlgBtn::Ignore}
                                   << MsgDlgBtn::Ignore << QStringList{"Hủy bỏ", "Thử lại", "Bỏ qua"} << 2;
    // 0x7FF has its eleven lowest bits set, one for each kind of button. Help is placed last,
    // hence default index 10.
    QTest::newRow("all eleven") << MsgDlgButtons::fromBits(0x7FF) << MsgDlgBtn::Help
        << QStringList{"&Quay ra", "&Hủy bỏ", "Có", "&Không", "Hủy bỏ", "Thử lại", "Bỏ qua", "Tất cả",
                       "Bỏ qua tất cả", "Đồng ý tất cả", "Help"} << 10;
}

void TestMsgBox::placementAndDefault()
{
    QFETCH(MsgDlgButtons, buttons);
    QFETCH(MsgDlgBtn, def);
    QFETCH(QStringList, placed);
    QFETCH(int, defaultAt);
    MessageRequest request;
    request.caption = "Chú ý";
    request.text = "x";
    request.buttons = buttons;
    request.defaultButton = def;
    MsgBoxDialog dialog(request);
    QCOMPARE(captions(dialog.buttons()), placed);
    QCOMPARE(defaultIndex(dialog.buttons()), defaultAt);
}

void TestMsgBox::everyButtonReturnsItsResult()
{
    MessageRequest request;
    request.buttons = MsgDlgButtons::fromBits(0x7FF);
    // Listed in placement order, as in the "all eleven" row above: index 2 is Yes and gives 6,
    // index 3 is No and gives 7, index 4 is Abort and gives 3. Help, the last one, gives 1, the
    // same result as OK, so a caller cannot tell the two apart.
    const QList<int> expected{1, 2, 6, 7, 3, 4, 5, 12, 13, 14, 1};
    for (int i = 0; i < expected.size(); ++i) {
        MsgBoxDialog dialog(request);
        // A zero timer waits in the queue until exec() starts its loop, so the click reaches a
        // running dialog. `i` is captured by value, and the dialog as context cancels the call if
        // it is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, i] { dialog.buttons()[i]->click(); });
        QCOMPARE(dialog.exec(), expected[i]);
    }
}

void TestMsgBox::enterTakesDefaultEscTakesCancel()
{
    MessageRequest request;
    request.buttons = {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel};
    request.defaultButton = MsgDlgBtn::Yes;
    {
        MsgBoxDialog dialog(request);
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Return); });
        QCOMPARE(dialog.exec(), int(mrYes));
    }
    {
        MsgBoxDialog dialog(request);
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QCOMPARE(dialog.exec(), int(mrCancel));
    }
    // Without a Cancel button Esc still closes the box, so code that offers just Yes and No must
    // be ready for a third result.
    request.buttons = {MsgDlgBtn::Yes, MsgDlgBtn::No};
    MsgBoxDialog dialog(request);
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QCOMPARE(dialog.exec(), int(mrNone));  // neither Yes nor No
}

void TestMsgBox::shortTextsArePadded_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("shown");
    // The rows sit on both sides of the 40 character minimum: 39 gains one character, while 40 and
    // 41 stay as they are.
    QTest::newRow("39") << 39 << 40;
    QTest::newRow("40") << 40 << 40;
    QTest::newRow("41") << 41 << 41;
    QTest::newRow("empty") << 0 << 40;
}

void TestMsgBox::shortTextsArePadded()
{
    QFETCH(int, length);
    QFETCH(int, shown);
    MessageRequest request;
    request.text = QString(length, QLatin1Char('x'));
    MsgBoxDialog dialog(request);
    QCOMPARE(dialog.shownText().size(), shown);
    QVERIFY(dialog.shownText().startsWith(request.text));
    // Together with the startsWith() check this shows that the padding is white space added at the
    // end, with the message itself unchanged.
    QCOMPARE(dialog.shownText().trimmed(), request.text);
}

void TestMsgBox::textWidthFromTheFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("short") << "Đơn vị X99 không có" << true;
    QTest::newRow("longer than 40") << "Không tìm thấy tệp Server.ini trong thư mục chương trình" << true;
    // Twelve repeats make roughly 450 characters, far more than the widest line allowed, so this
    // text has to wrap.
    QTest::newRow("long paragraph") << QString("Dữ liệu của đơn vị chưa được khóa sổ. ").repeated(12) << false;
}

void TestMsgBox::textWidthFromTheFont()
{
    QFETCH(QString, text);
    QFETCH(bool, oneLine);
    MessageRequest request;
    request.caption = "Chú ý";
    request.text = text;
    MsgBoxDialog dialog(request);
    dialog.show();
    // The label has its final size and font only once the dialog is shown, so the measuring below
    // must come after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* label = dialog.findChild<QLabel*>("lblText");
    const QFontMetrics metrics = label->fontMetrics();
    const int textWidth = label->contentsRect().width() - 2 * label->margin();
    // The text area must be between 40 and 90 average characters wide. With an average of 7 pixels
    // that is 280 to 631 pixels, the last pixel being an allowance for rounding.
    QVERIFY2(textWidth >= 40 * metrics.averageCharWidth(), qPrintable(QString::number(textWidth)));
    QVERIFY(textWidth <= 90 * metrics.averageCharWidth() + 1);
    // Wrapping is judged from the height: a label with room for at least two lines, margins taken
    // off, counts as wrapped.
    const bool wrapped = label->contentsRect().height() - 2 * label->margin() >= 2 * metrics.height();
    QCOMPARE(!wrapped, oneLine);
    if (oneLine) QVERIFY(textWidth > metrics.horizontalAdvance(text));
    // currentDataTag() returns a C string, so it is compared through QByteArray; comparing two
    // plain pointers would compare addresses instead of text.
    if (QTest::currentDataTag() == QByteArray("short")) testsupport::saveScreen(&dialog, "msgbox_short_text");
}

void TestMsgBox::textIsPlain()
{
    MessageRequest request;
    request.text = "<b>Mã</b> <i>01</i> không có trong danh mục";
    MsgBoxDialog dialog(request);
    auto* label = dialog.findChild<QLabel*>("lblText");
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // The text has 43 characters, tags included, so it gets no padding and can be compared whole.
    QCOMPARE(dialog.shownText(), request.text);
}

void TestMsgBox::msgBoxThroughWidgetPresenter()
{
    QRect shownAt;
    Qt::WindowFlags flags;
    QString caption;
    // Has to be set up before MsgBox(), which returns only when the box closes. The lambda copies
    // out what the checks need, because the dialog should not be touched after that.
    whenModal<MsgBoxDialog>([&](MsgBoxDialog* d) {
        shownAt = d->frameGeometry();
        flags = d->windowFlags();
        caption = d->findChild<QLabel*>("lblCaption")->text();
        d->buttons()[1]->click();  // "&Không"
    });
    const int result = MsgBox(MsgDlgBtn::Yes, "Có chắc chắn xóa không", MsgDlgType::Confirmation,
                              {MsgDlgBtn::Yes, MsgDlgBtn::No}, "Chú ý");
    QCOMPARE(result, int(mrNo));
    QCOMPARE(caption, QStringLiteral("Chú ý"));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centres are rounded to whole pixels, so a total offset of up to 2 pixels across both axes is
    // accepted.
    QVERIFY2((shownAt.center() - screenCentre).manhattanLength() <= 2, "the box is centred on the screen");
}

void TestMsgBox::msgBoxThroughScriptedPresenter()
{
    ScriptedDialogPresenter script;
    ScopedDialogPresenter installed(&script);
    // Just one answer is queued, so the first MsgBox() call uses it up and the second falls back
    // to its default button.
    script.answer({mrCancel});
    QCOMPARE(MsgBox(MsgDlgBtn::Yes, "Có ghi lại không?", MsgDlgType::Confirmation,
                    {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel}, "Chú ý"), int(mrCancel));
    // Unscripted: the default button's answer, and the test can see it was not scripted.
    QCOMPARE(MsgBox(MsgDlgBtn::OK, "Chưa vào mã", MsgDlgType::Warning, {MsgDlgBtn::OK}, "Chú ý"), int(mrOk));
    QCOMPARE(script.unscripted, 1);
    QCOMPARE(script.messages.size(), 2);
    const MessageRequest& first = script.messages.first();
    QCOMPARE(first.style, MessageStyle::MsgBox);
    QCOMPARE(first.text, QStringLiteral("Có ghi lại không?"));
    QCOMPARE(first.caption, QStringLiteral("Chú ý"));
    QCOMPARE(first.defaultButton, MsgDlgBtn::Yes);
    // The set is kept as one bit for each button, so Yes, No and Cancel together give 11.
    QCOMPARE(first.buttons.bits(), std::uint16_t(1 | 2 | 8));
    QCOMPARE(first.position, DialogPosition::ScreenCenter);

    // File choices have their own queue. The save dialog takes the single entry, and the folder
    // dialog then returns an empty string, yet both requests are recorded.
    script.choose({"/tmp/out.xlsx"});
    QCOMPARE(ChooseSaveFile("Kết xuất", "/tmp", "Excel (*.xlsx)"), QStringLiteral("/tmp/out.xlsx"));
    QCOMPARE(ChooseFolder("Thư mục", "/tmp"), QString());  // nothing scripted: cancelled
    QCOMPARE(script.files.size(), 2);
    QCOMPARE(script.files[1].kind, FileRequest::Kind::Folder);
}

void TestMsgBox::navigatorDialog_data()
{
    QTest::addColumn<MsgDlgButtons>("buttons");
    QTest::addColumn<MsgDlgBtn>("def");
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QString>("focused");
    // This dialog orders and labels its buttons differently from MsgBoxDialog: Cancel comes last
    // here, and the captions have no ampersand.
    QTest::newRow("save prompt") << MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel} << MsgDlgBtn::Yes
                                 << QStringList{"Có", "Không", "Hủy bỏ"} << "Yes";
    QTest::newRow("delete") << MsgDlgButtons{MsgDlgBtn::Yes, MsgDlgBtn::No} << MsgDlgBtn::No
                            << QStringList{"Có", "Không"} << "No";
    // Abort and Cancel share one caption here, so the text alone does not tell them apart; the
    // position does. `focused` holds an object name, not a caption.
    QTest::newRow("all six") << MsgDlgButtons{MsgDlgBtn::Ignore, MsgDlgBtn::Abort, MsgDlgBtn::Yes, MsgDlgBtn::No,
                                              MsgDlgBtn::OK, MsgDlgBtn::Cancel}
                             << MsgDlgBtn::OK << QStringList{"Bỏ qua", "Hủy bỏ", "Có", "Không", "Chấp nhận", "Hủy bỏ"}
                             << "Ok";
}

void TestMsgBox::navigatorDialog()
{
    QFETCH(MsgDlgButtons, buttons);
    QFETCH(MsgDlgBtn, def);
    QFETCH(QStringList, placed);
    QFETCH(QString, focused);
    MessageRequest request;
    request.style = MessageStyle::NavigatorDialog;
    request.caption = "Chú ý";
    request.text = "Có chắc chắn xóa không?";
    request.type = MsgDlgType::Confirmation;
    request.buttons = buttons;
    request.defaultButton = def;
    TShowMsgForm dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(captions(dialog.visibleButtons()), placed);
    // Starts at -1 so that a first button at x = 0 still passes. Each further button must lie
    // strictly to the right of the one before, which ties the order of the list to the order on
    // screen.
    int x = -1;
    for (QPushButton* b : dialog.visibleButtons()) {
        QVERIFY(b->isVisible());
        QCOMPARE(b->size(), QSize(63, 31));
        QVERIFY(b->x() > x);
        x = b->x();
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(dialog.hasIcon());
    // Enter at once takes the default: the delete confirmation keeps the record.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The dialog was opened with show(), so there is no exec() value to compare and the outcome is
    // read from result(). The last branch covers the one remaining default, OK.
    QCOMPARE(dialog.result(), def == MsgDlgBtn::No ? int(mrNo) : def == MsgDlgBtn::Yes ? int(mrYes) : int(mrOk));
}

void TestMsgBox::busyNoticeShowsOnce()
{
    ScriptedDialogPresenter script;
    ScopedDialogPresenter installed(&script);
    QVERIFY(!busyNotice());
    ShowBusy("A");
    QVERIFY(busyNotice());
    QVERIFY(busyNotice()->isVisible());
    QCOMPARE(busyNotice()->text(), QStringLiteral(" A "));
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A second ShowBusy() while the notice is up changes nothing and is not recorded either, which
    // is why "B" is absent from the list at the end.
    ShowBusy("B");  // still the first text
    QCOMPARE(busyNotice()->text(), QStringLiteral(" A "));
    // The height follows the font but never drops below 30: a font 20 pixels high gives 30, one 28
    // pixels high gives 32.
    QCOMPARE(busyNotice()->height(), qMax(30, busyNotice()->fontMetrics().height() + 4));
    HideBusy();
    QVERIFY(!busyNotice());
    // One HideBusy() is enough after two ShowBusy() calls. Override cursors form a stack, so a
    // wait cursor pushed by the second call would still be here.
    QVERIFY(!QApplication::overrideCursor());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HideBusy();  // nothing shown: only the cursor is reset
    QVERIFY(!QApplication::overrideCursor());
    // An empty text is replaced by a standard one, which gets the same blanks around it.
    ShowBusy(QString());
    QCOMPARE(busyNotice()->text(), QStringLiteral(" Đang thực hiện... "));
    HideBusy();
    QCOMPARE(script.notices, (QStringList{" A ", " Đang thực hiện... "}));
}

// Draws each kind of window with real widgets and saves a picture of it. The test asks only that
// saveScreen() returns something non-empty; how the windows look is not compared.
void TestMsgBox::renders()
{
    MessageRequest request;
    request.caption = "Chú ý";
    request.text = "Có ghi lại không?";
    request.type = MsgDlgType::Confirmation;
    request.buttons = {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel};
    request.defaultButton = MsgDlgBtn::Yes;
    MsgBoxDialog box(request);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(!testsupport::saveScreen(&box, "msgbox_save_prompt").isEmpty());
    // The same request is reused with just its style changed, so both dialogs show the same
    // question and can be compared side by side.
    request.style = MessageStyle::NavigatorDialog;
    TShowMsgForm nav(request);
    nav.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    QVERIFY(!testsupport::saveScreen(&nav, "navigator_save_prompt").isEmpty());
    ShowBusy("Đã thực hiện xong");
    QVERIFY(!testsupport::saveScreen(busyNotice(), "busy_notice").isEmpty());
    HideBusy();
}

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
