// What Qt itself shows (plain boxes, file dialogs, the editors' menu) speaks Vietnamese once
// the program's translation is installed.
#include "framework/messages/DialogPresenter.h"
#include "framework/messages/VietnameseQtTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The captions come back raw, with the "&" that marks a keyboard mnemonic, and in the order of the
// list. Expected strings therefore have to carry the "&" too.
QStringList captionsOf(const QList<QAbstractButton*>& buttons)
{
    QStringList captions;
    for (QAbstractButton* b : buttons)
        captions << b->text();
    return captions;
}

}  // namespace

class TestQtTexts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots and skips them when it fails, so no caption is
    // compared without the translation installed.
    void initTestCase() { QVERIFY(installVietnameseQtTexts(*qApp)); }

    void standardButtons_data();
    void standardButtons();
    void plainErrorBoxOfTheProgram();
    void editorContextMenu();
    void fileDialogs_data();
    void fileDialogs();
};

void TestQtTexts::standardButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("OK") << int(QMessageBox::Ok) << "Đồng ý";
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "Hủy bỏ";
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "Có";
    // The mnemonic is part of the translated caption, and text() returns it unchanged.
    QTest::newRow("No") << int(QMessageBox::No) << "&Không";
    QTest::newRow("Abort") << int(QMessageBox::Abort) << "Hủy bỏ";
    QTest::newRow("Retry") << int(QMessageBox::Retry) << "Thử lại";
    QTest::newRow("Ignore") << int(QMessageBox::Ignore) << "Bỏ qua";
    QTest::newRow("Close") << int(QMessageBox::Close) << "Đóng";
    QTest::newRow("Save") << int(QMessageBox::Save) << "Ghi";
}

void TestQtTexts::standardButtons()
{
    QFETCH(int, button);
    QFETCH(QString, caption);
    // The box holds just the button under test. It is never shown, since the caption is set as
    // soon as the button is created.
    QMessageBox box(QMessageBox::Warning, "Chú ý", "Nội dung", QMessageBox::StandardButton(button));
    QCOMPARE(box.button(QMessageBox::StandardButton(button))->text(), caption);
}

void TestQtTexts::plainErrorBoxOfTheProgram()
{
    // The data-access error box: "ERROR: " and the message, Abort, Retry and Ignore.
    QStringList shown;
    // The message call below blocks, so the click has to be queued first. The timer fires inside
    // the event loop that the modal box runs.
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Captions are read before the click, because the click ends the box.
        shown = captionsOf(box->buttons());
        box->button(QMessageBox::Ignore)->click();
    });
    WidgetDialogPresenter widgets;
    // Declared after the presenter it points to, so it is destroyed first and the pointer does not
    // outlive its target.
    ScopedDialogPresenter installed(&widgets);
    const int result = ShowPlainMessage("ERROR: relation \"ts_dat\" does not exist", QString(), MsgDlgType::Error,
                                        {MsgDlgBtn::Abort, MsgDlgBtn::Retry, MsgDlgBtn::Ignore});
    QCOMPARE(result, int(mrIgnore));
    // Button order in a box depends on the platform's style, so the captions are sorted before
    // comparing.
    shown.sort();
    QCOMPARE(shown, (QStringList{"Bỏ qua", "Hủy bỏ", "Thử lại"}));
}

void TestQtTexts::editorContextMenu()
{
    QLineEdit edit;
    edit.setText("31/12/2025");
    // The caller owns the menu that Qt creates here, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // An action's text may carry its shortcut after a tab: "&Hoàn tác\tCtrl+Z" is compared as
    // "&Hoàn tác". Separators have no caption and are skipped.
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(texts, (QStringList{"&Hoàn tác", "&Làm lại", "Cắ&t", "&Sao chép", "&Dán", "Xóa", "Chọn tất cả"}));
}

void TestQtTexts::fileDialogs_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("accept");
    QTest::addColumn<QString>("nameLabel");
    QTest::newRow("export (save)") << 0 << "&Ghi" << "Tê&n tệp:";
    QTest::newRow("restore (open)") << 1 << "&Mở" << "Tê&n tệp:";
    QTest::newRow("backup folder") << 2 << "&Chọn" << "Thư mục:";
}

void TestQtTexts::fileDialogs()
{
    QFETCH(int, mode);
    QFETCH(QString, accept);
    QFETCH(QString, nameLabel);
    QFileDialog dialog;
    // A native dialog has no Qt child widgets, so the findChild searches below need Qt's own
    // dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode == 0 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Mode 2 keeps the open accept mode set above. Choosing a directory is what turns the accept
    // caption from "&Mở" into "&Chọn" and the name label into "Thư mục:".
    if (mode == 2) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    // show() does not block, so the checks can go on in this function while the dialog is up.
    dialog.show();
    auto* box = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QStringList captions = captionsOf(box->buttons());
    QVERIFY2(captions.contains(accept), qPrintable(captions.join(", ")));
    QVERIFY2(captions.contains("Hủy bỏ"), qPrintable(captions.join(", ")));
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    QVERIFY2(labels.contains(nameLabel), qPrintable(labels.join(", ")));
    QVERIFY2(labels.contains("Tìm trong:"), qPrintable(labels.join(", ")));
}

QTEST_MAIN(TestQtTexts)
#include "tst_qt_texts.moc"
