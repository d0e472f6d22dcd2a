// Every layout the report menu reaches, run as the menu runs it over a unit whose figures are
// a province's widest: costs of twelve digits (totals of thirteen and fourteen), areas and
// quantities with decimals, ten-digit asset codes, twelve-character plates, long names. One
// run lists every offender at once: a figure that would have to print below three quarters
// of its size to fit its box (the engine prints a wider figure smaller), a date or code
// wider than its box at its font, and a text memo of a table row that may not grow whose
// text needs more height than its box (it would print over the row below). The pages go to
// PNG under the screens folder for the eye.
#include "tests/support/ReportMenuSweep.h"

#include "platform/data/Currency.h"
#include "platform/report/Fonts.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/PreparedReport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using namespace testsupport;

namespace {

// Unit U's widest assets, one of each kind in each class, with changes, wear and depreciation
// in 2025: costs of twelve digits, so that a class's totals have thirteen and the totals over
// every class fourteen; codes of ten digits and plates of twelve characters.
const char* const WideUnit =
    "UPDATE dmdv SET ten1 = 'Ủy ban nhân dân tỉnh Thừa Thiên Huế', ten2 = 'Sở Tài nguyên và Môi trường tỉnh Thừa Thiên Huế',"
    " ten_dv2 = 'Trung tâm Công nghệ thông tin tài nguyên và môi trường' WHERE ma_dv2 = 'U';"
    "UPDATE users SET ho_ten = 'Nguyễn Thị Phương Thảo' WHERE username = 'KU';"
    "INSERT INTO sysvar (id, ma_dv2, varname, varvalue) VALUES (1, 'U', 'NLB', 'Người lập biểu'),"
    " (2, 'U', 'KTT', 'Kế toán trưởng'), (3, 'U', 'TEN_KTT', 'Trương Thị Ngọc Huyền'), (4, 'U', 'TTDV', 'Thủ trưởng đơn vị'),"
    " (5, 'U', 'TEN_TTDV', 'Nguyễn Hoàng Phương Nguyên'), (6, 'U', 'TEN_TQ', 'Lê Thị Thanh Hương');"
    "UPDATE dmpb SET ten_hieu = 'Phòng Quản lý tài nguyên nước và khoáng sản' WHERE ma_hieu = 'PB01';"
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, id_pb, dia_chi, dien_tich, gia_tri, lam_tru_so_nn, lam_co_so_hd_sn, khac_kd, khac_cho_thue, khac)"
    " SELECT 1100 + pl, 'U', pl, 1, 'QĐ-2025/0001', DATE '2025-01-15', '10101', '101010000' || pl,"
    "  'Đất khuôn viên trụ sở làm việc số 12 đường Lê Lợi, phường Vĩnh Ninh', 40 + pl, 'PB01', 901,"
    "  '12 Lê Lợi, phường Vĩnh Ninh, thành phố Huế', 123456.78, 987654321098, 100000.12, 20000.33, 1000.11, 1000.11,"
    "  1456.11 FROM generate_series(1, 3) AS g(pl);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, id_pb, dia_chi_dat, thong_so_kt, nam_xay_dung, so_tang, dien_tich_xd, tong_dien_tich_san, lam_tru_so_lv, hd_sn,"
    " id_dat, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, nguyen_gia_nsdp, nguyen_gia_khac, gia_tri_con_lai)"
    " SELECT 1200 + pl, 'U', pl, 1, 'QĐ-2025/0002', DATE '2025-01-15', '20101', '201010000' || pl,"
    "  'Nhà làm việc chính 9 tầng của Trung tâm Công nghệ thông tin', 50 + pl, 'PB01', 901,"
    "  '12 Lê Lợi, phường Vĩnh Ninh, thành phố Huế', 'Kết cấu khung bê tông cốt thép, 9 tầng nổi, 2 tầng hầm',"
    "  2025, 11, 12345.67, 98765.43, 90000.21, 8765.22, 1100 + pl, DATE '2025-01-15',"
    "  987654321098, 500000000000, 300000000000, 187654321098, 876543210987 FROM generate_series(1, 3) AS g(pl);"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, id_pb, o_to, nhan_hieu, bien_kiem_soat, nam_sx, so_cho_ngoi, tai_trong, nuoc_sx, so_khung, so_may,"
    " dungtich_xilanh, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, nguyen_gia_khac, gia_tri_con_lai)"
    " SELECT 1300 + pl, 'U', pl, 1, 'QĐ-2025/0003', DATE '2025-01-15', '3010101', '301010000' || pl,"
    "  'Xe ô tô 5 chỗ Toyota Camry 2.5Q phục vụ chức danh', 60 + pl, 'PB01', 901, 1, 'Toyota Camry 2.5Q',"
    "  '75LD-1234.5' || pl, 2025, 45, 12.75, 'Nhật Bản', 'RLAB1234567890123', '2AR-FE1234567', 12345.5, DATE '2025-01-15',"
    "  987654321098, 900000000000, 87654321098, 876543210987 FROM generate_series(1, 3) AS g(pl);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, id_pb, loai_ts, nam_sx, thong_so_kt, so_seri, nuoc_sx, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns,"
    " nguyen_gia_vien_tro, gia_tri_con_lai)"
    " SELECT 1400 + pl, 'U', pl, 1, 'QĐ-2025/0004', DATE '2025-01-15', '50101', '501010000' || pl,"
    "  'Hệ thống máy chủ lưu trữ dữ liệu tài nguyên và môi trường', 70 + pl, 'PB01', 901, 1, 2025,"
    "  'Bộ xử lý 2 x 64 nhân, bộ nhớ 2 TB, lưu trữ 960 TB', 'SN-2025-000000001', 'Hoa Kỳ', DATE '2025-01-15',"
    "  987654321098, 800000000000, 187654321098, 876543210987 FROM generate_series(1, 3) AS g(pl);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, so_ct, ngay_bien_dong, dien_giai, nguyen_gia, nguyen_gia_ns)"
    " SELECT 1500 + pl, 'U', 1400 + pl, 2, 'QĐ-2025/0104', DATE '2025-06-15', 'Nâng cấp hệ thống lưu trữ',"
    "  123456789012, 123456789012 FROM generate_series(1, 3) AS g(pl);"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, so_ct, ngay_bien_dong, dien_giai, nguyen_gia, nguyen_gia_ns)"
    " SELECT 1600 + pl, 'U', 1200 + pl, 3, 'QĐ-2025/0105', DATE '2025-09-15', 'Tháo dỡ một phần nhà kho',"
    "  23456789012, 23456789012 FROM generate_series(1, 3) AS g(pl);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) SELECT 'U', id, 2025, 98765432109 FROM ts_nha WHERE id > 1200"
    " UNION ALL SELECT 'U', id, 2025, 98765432109 FROM ts_oto WHERE id > 1300"
    " UNION ALL SELECT 'U', id, 2025, 98765432109 FROM ts_khac WHERE id > 1400;"
    "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) SELECT 'U', id, 2025, 12, 9876543210 FROM ts_khac WHERE id > 1400;";

/// The codes and plates of the fixture: a memo printing one of them holds a code.
QSet<QString> fixtureCodes()
{
    QSet<QString> codes;
    for (int pl = 1; pl <= 3; ++pl)
        for (const char* type : {"101010000", "201010000", "301010000", "501010000", "75LD-1234.5"})
            codes << QString::fromLatin1(type) + QString::number(pl);
    return codes;
}

bool isNumberValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Short:
    case QMetaType::UInt: case QMetaType::ULongLong:
        return true;
    default:
        return v.userType() == qMetaTypeId<orv::data::Currency>();
    }
}

bool isDateValue(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

/// Adds what does not fit on `pages` of `layout` (file `file`, run by menu row `rid`) to
/// `out`, one line per memo of a layout file and kind, whichever row shows it first.
void offendersOf(int rid, const QString& file, const orv::report::PreparedReport& pages, orv::report::Report& layout,
                 const QSet<QString>& codes, QMap<QString, QString>& out)
{
    const QString what = QStringLiteral("%1 %2").arg(file).arg(rid);
    using namespace orv::report;
    constexpr double Slack = 0.05;  // mm: measuring and drawing round alike to a hundredth
    constexpr double SmallestShrink = 0.75;
    for (const PreparedPage& page : pages.pages)
        for (const PreparedBand& band : page.bands)
        for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i) {
            const PreparedItem& item = page.items[size_t(i)];
            if (item.kind != PreparedItem::Kind::Text || !item.look || item.text.trimmed().isEmpty())
                continue;
            const MemoLook& look = *item.look;
            if (look.rotation != 0)
                continue;
            const QFontMetricsF& metrics = look.metrics[item.fontVariant];
            const double inner = item.rect.width() - 2 * look.padding;
            const bool number = look.format.isNumber() || isNumberValue(item.value);
            const bool date = look.format.isDate() || isDateValue(item.value);
            const bool code = codes.contains(item.text.trimmed());
            if (number || date || code) {
                // A figure may print smaller to fit (the engine shrinks it), down to three
                // quarters of its size; a date or a code must fit at its size.
                const double shrink = number && !date && !code ? SmallestShrink : 1.0;
                const double needed = metrics.horizontalAdvance(item.text) / fonts::UnitsPerMm;
                if (needed * shrink > inner + Slack) {
                    const QString key = file + QLatin1Char(' ') + look.objectName + QStringLiteral("/w");
                    if (!out.contains(key)) {
                        out[key] = QStringLiteral("%1 %2: \"%3\" needs %4 mm, has %5 mm")
                                   .arg(what, look.objectName, item.text)
                                   .arg(needed, 0, 'f', 1)
                                   .arg(inner, 0, 'f', 1);
                    }
                }
                continue;
            }
            // Text: only the rows of the table, where a text that outgrows its box prints
            // over the row below.
            const bool tableRow = band.type == Band::Type::MasterData || band.type == Band::Type::DetailData
                || band.type == Band::Type::GroupHeader || band.type == Band::Type::GroupFooter;
            const MemoObject* memo = layout.findMemo(look.objectName);
            if (!tableRow || !memo || memo->stretch != Stretch::None || !look.wordWrap)
                continue;
            static fonts::TextMeasure measure;
            const double needed = measure.height(look.fonts[item.fontVariant], metrics, item.text, inner, true, look.html)
                + 2 * look.padding;
            // A line's leading may pass the box by a hair; a whole line more may not.
            if (needed > item.rect.height() + metrics.height() / fonts::UnitsPerMm * 0.5) {
                const QString key = file + QLatin1Char(' ') + look.objectName + QStringLiteral("/h");
                if (!out.contains(key)) {
                    out[key] = QStringLiteral("%1 %2: \"%3\" needs %4 mm high, has %5 mm")
                               .arg(what, look.objectName, QString(item.text).replace(QLatin1Char('\n'), QLatin1Char('/')).left(80))
                               .arg(needed, 0, 'f', 1)
                               .arg(item.rect.height(), 0, 'f', 1);
                }
            }
        }
}

void savePages(const orv::report::PreparedReport& pages, const QString& folder, const QString& stem)
{
    const double ppm = 110 / 25.4;
    const int count = pages.pageCount();
    for (int p = 0; p < count; ++p) {
        if (p >= 2 && p != count - 1)
            continue;  // the first two and the last
        const orv::report::PreparedPage& page = pages.pages[size_t(p)];
        QImage image(int(page.width * ppm), int(page.height * ppm), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        orv::report::PageRenderer::paint(painter, page, ppm);
        painter.end();
        image.save(QStringLiteral("%1/%2_p%3.png").arg(folder, stem).arg(p + 1));
    }
}

}  // namespace

class TestLayoutSweep : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreSession> s;

private slots:
    void initTestCase()
    {
        s = reportSweepSession(QStringLiteral("layout_sweep"), WideUnit);
    }
    void cleanupTestCase() { s.reset(); }

    void everyFigureDateAndCodeFitsItsColumn()
    {
        const QString folder = qEnvironmentVariable("ORVAKEZ_SCREENS_DIR", QDir::tempPath()) + QStringLiteral("/layout_sweep");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QSet<QString> codes = fixtureCodes();
        QMap<QString, QString> offenders;
        QStringList ran;
        int pagesSeen = 0;
        CaughtWorkbooks workbooks;
        for (const ReportMenuRow& row : reportMenuRows(*s)) {
            const ReportDispatchRow* dispatch = ReportDispatch::find(row.rid);
            if (!dispatch || !ReportFormRegistry::instance().find(QString::fromLatin1(dispatch->form)))
                continue;
            const QString what = QStringLiteral("%1 %2").arg(row.rid).arg(row.reporttmp);
            std::unique_ptr<TBASERPForm> form =
                openReportRow(*s, row, QStringLiteral("TIÊU ĐỀ BÁO CÁO TÀI SẢN CÔNG CỦA ĐƠN VỊ %1").arg(row.rid));
            QVERIFY2(form, qPrintable(what));
            runReportRow(*s, *form);
            QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(what + QLatin1String(": ") + s->shown().join(QLatin1Char('|'))));
            const auto& pages = form->lastRun().pages;
            if (!pages)
                continue;  // a workbook
            ran << what;
            pagesSeen += pages->pageCount();
            offendersOf(row.rid, row.reporttmp.toUpper(), *pages, form->rp, codes, offenders);
            savePages(*pages, folder, QStringLiteral("%1_%2").arg(row.rid).arg(QFileInfo(row.reporttmp).completeBaseName()));
        }
        qInfo("%d layouts, %d pages", int(ran.size()), pagesSeen);
        QVERIFY(ran.size() > 30);
        for (const QString& line : std::as_const(offenders))
            qInfo("%s", qPrintable(line));
        QVERIFY2(offenders.isEmpty(), qPrintable(QStringLiteral("%1 memos do not fit (listed above)").arg(offenders.size())));
    }
};

QTEST_MAIN(TestLayoutSweep)
#include "tst_layout_sweep.moc"
