/*
 * Turns a caught exception into one line of advice and puts it above the error's own text.
 * ServerFaultLine() rethrows the exception to learn its type; only an MwError is mapped, first by
 * its code and, for codes not listed, by its SQL state. An unrecognised error gives an empty line,
 * and WithServerFaultLine() then returns the shown text unchanged.
 */
#include "framework/messages/ServerFaultText.h"

#include "framework/messages/ErrorText.h"
#include "platform/middleware/MwError.h"

namespace {

const QString kRefused = QStringLiteral(
    "Không kết nối được tới máy chủ. Hãy kiểm tra máy chủ đang chạy và địa chỉ, cổng đã chọn khi vào chương trình, rồi thử lại.");
const QString kLost = QStringLiteral(
    "Mất kết nối tới cơ sở dữ liệu. Phần chưa ghi không được lưu: hãy vào lại chương trình và làm lại; nếu vẫn lỗi, báo người quản trị máy chủ.");
const QString kMissing = QStringLiteral(
    "Cơ sở dữ liệu thiếu bảng hoặc cột mà chương trình cần. Hãy báo người quản trị cập nhật cơ sở dữ liệu cho đúng phiên bản chương trình.");
const QString kTimeout = QStringLiteral(
    "Máy chủ không trả lời trong thời gian chờ. Hãy thử lại; với báo cáo, chọn điều kiện hẹp hơn.");
const QString kBusy = QStringLiteral("Máy chủ đang bận. Hãy đợi một lát rồi thử lại.");

/// The line for a database error's SQL state; empty when the state is none of the user's.
QString lineOfSqlState(const QString& state)
{
    // The first test is by prefix, so 08001 and 08006 both match; the other states must match in
    // full.
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03"))
        return kLost;
    if (state == QLatin1String("42P01") || state == QLatin1String("42703") || state == QLatin1String("42883"))
        return kMissing;
    if (state == QLatin1String("57014") || state == QLatin1String("55P03"))
        return kTimeout;
    if (state == QLatin1String("53300") || state == QLatin1String("53000") || state == QLatin1String("40P01"))
        return kBusy;
    return {};
}

// ConnectionFailed covers two situations that only the English wording of the message tells apart.
// If that wording changes, a refused connection is reported as a lost one.
QString lineOf(const orv::mw::MwError& e)
{
    switch (e.code()) {
    case orv::mw::ConnectionFailed:
        // Never reached (refused, unknown address) or dropped on the way.
        return e.message().startsWith(QLatin1String("Cannot connect")) || e.message().startsWith(QLatin1String("Cannot resolve"))
                       || e.message().contains(QLatin1String("not running"))
                   ? kRefused
                   : kLost;
    case orv::mw::Timeout:
        return kTimeout;
    case orv::mw::Busy:
    case orv::mw::LogonServerBusy:
        return kBusy;
    default:
        return lineOfSqlState(e.sqlState());
    }
}

}  // namespace

QString ServerFaultLine(std::exception_ptr error)
{
    QString line;
    try {
        // A null pointer raises nothing and leaves the line empty. The catch-all below keeps
        // exceptions of other types from leaving this function.
        if (error)
            std::rethrow_exception(error);
    } catch (const orv::mw::MwError& e) {
        line = lineOf(e);
        // A text that already starts the same way ("Máy chủ đang bận: ...") says it itself.
        const QString head = line.section(QLatin1Char('.'), 0, 0);
        if (!line.isEmpty() && e.message().startsWith(head))
            line.clear();
    } catch (...) {
    }
    return line;
}

QString WithServerFaultLine(std::exception_ptr error, const QString& shown)
{
    const QString line = ServerFaultLine(error);
    return line.isEmpty() ? shown : line + QLatin1Char('\n') + shown;
}
