// The user guide stays true to the program: every menu path it names («A → B → C») leads to
// an entry of the main menu that opens a form, every picture it shows is there, and the
// built HDSD/HDSD.PDF beside the program holds its text and its pictures.

#include "app/BusinessOpeners.h"

#include "core/MenuTree.h"
#include "core/OpenerRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QString guideDir() { return qEnvironmentVariable("ORVAKEZ_SOURCE_DIR") + QStringLiteral("/resources/guide"); }

QString guideText()
{
    QFile f(guideDir() + QStringLiteral("/HDSD.md"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// The entry the menu path leads to, or the reason it leads nowhere.
const MenuItemDef* follow(const QStringList& path, QString& why)
{
    int parent = MenuTree::kTopLevel;
    const MenuItemDef* found = nullptr;
    for (const QString& step : path) {
        found = nullptr;
        for (const MenuItemDef* item : MenuTree::mainMenu().children(parent))
            if (item->caption.trimmed() == step && !(item->flags & MenuItemDef::NeverShown))
                found = item;
        if (!found) {
            why = QStringLiteral("no entry \"%1\" there").arg(step);
            return nullptr;
        }
        parent = found->key;
    }
    return found;
}

}  // namespace

class TestUserGuide : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registerBusinessOpeners();
        QVERIFY2(!guideText().isEmpty(), qPrintable(guideDir()));
    }

    void everyMenuPathOpensAForm()
    {
        static const QRegularExpression quoted(QStringLiteral("«([^»]+)»"));
        int paths = 0;
        QStringList wrong;
        for (auto m = quoted.globalMatch(guideText()); m.hasNext();) {
            const QString text = m.next().captured(1);
            ++paths;
            QString why;
            const MenuItemDef* item = follow(text.split(QStringLiteral(" → ")), why);
            if (!item)
                wrong << text + QStringLiteral(": ") + why;
            // A sub-menu, an action of the main window (the year, the wear run, the backups),
            // or an entry whose form is registered.
            else if (item->flags & MenuItemDef::SubMenu)
                continue;
            else if (item->opener.isEmpty() && item->action.isEmpty())
                wrong << text + QStringLiteral(": the entry does nothing");
            else if (!item->opener.isEmpty() && !item->opener.startsWith(QLatin1String("main."))
                     && !OpenerRegistry::instance().contains(item->opener))
                wrong << text + QStringLiteral(": no form is registered for ") + item->opener;
        }
        QVERIFY(paths >= 10);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    void theBuiltGuideHoldsItsTextAndPictures()
    {
        static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
        QStringList pictures;
        for (auto m = picture.globalMatch(guideText()); m.hasNext();)
            pictures << m.next().captured(1);
        QVERIFY(pictures.size() >= 6);
        for (const QString& p : pictures)
            QVERIFY2(QFile::exists(guideDir() + QLatin1Char('/') + p), qPrintable(p));

        // Beside the program, where the help entry looks for it.
        const QString pdf = QCoreApplication::applicationDirPath() + QStringLiteral("/../../app/HDSD/HDSD.PDF");
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000) && text.exitCode() == 0);
        const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const char* heading : {"Hướng dẫn sử dụng", "Vào chương trình và chọn năm làm việc", "Thẻ tài sản và nguồn vốn",
                                    "Ghi giảm và điều chuyển theo lô", "Tính hao mòn cuối năm", "Sao lưu và phục hồi dữ liệu",
                                    "Người sử dụng và quyền"})
            QVERIFY2(words.contains(QString::fromUtf8(heading)), heading);
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished(30000) && images.exitCode() == 0);
        // One line of type "image" a picture (their transparency masks are "smask").
        int shown = 0;
        for (const QString& line : QString::fromUtf8(images.readAllStandardOutput()).split('\n'))
            if (line.simplified().split(' ').value(2) == QLatin1String("image"))
                ++shown;
        QCOMPARE(shown, pictures.size());
    }
};

QTEST_MAIN(TestUserGuide)
#include "tst_user_guide.moc"
