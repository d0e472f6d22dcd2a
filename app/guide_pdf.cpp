// Builds the user guide: the Markdown text of resources/guide (Vietnamese), with the pictures
// of the forms it names, laid out on A4 pages as HDSD/HDSD.PDF beside the program.
//
//   orvakez_guide <guide.md> <output.pdf>
//
// Pictures are referenced relative to the text's folder; each is scaled down to the text
// width when wider. Runs at build time on Qt's offscreen platform.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>

namespace {

int fail(const QString& text)
{
    std::fprintf(stderr, "orvakez_guide: %s\n", qPrintable(text));
    return 1;
}

/// Every picture of `doc` no wider than `width` (in the document's units), its height kept
/// in proportion. False when a picture cannot be read.
bool fitPictures(QTextDocument& doc, const QString& folder, qreal width, QString& missing)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            const QString path = folder + QLatin1Char('/') + QUrl(format.name()).path();
            const QImage image(path);
            if (image.isNull()) {
                missing = path;
                return false;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            const qreal w = qMin<qreal>(width, image.width());
            format.setWidth(w);
            format.setHeight(w * image.height() / image.width());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: orvakez_guide <guide.md> <output.pdf>"));
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + args[1]);
    const QString folder = QFileInfo(args[1]).absolutePath();

    QPdfWriter pdf(args[2]);
    pdf.setTitle(QStringLiteral("Hướng dẫn sử dụng"));
    pdf.setCreator(QStringLiteral("Orvakez"));
    pdf.setResolution(96);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 16, 18, 16),
                                  QPageLayout::Millimeter));

    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QStringLiteral("h1 { color: #1f3f7a; } h2 { color: #1f3f7a; } code { font-family: 'DejaVu Sans'; }"));
    doc.setMarkdown(QString::fromUtf8(source.readAll()));
    const QRectF page = pdf.pageLayout().paintRectPixels(pdf.resolution());
    doc.setPageSize(page.size());
    QString missing;
    if (!fitPictures(doc, folder, page.width() - 2 * doc.documentMargin(), missing))
        return fail(QStringLiteral("picture not found: ") + missing);
    doc.print(&pdf);
    return 0;
}
