/*
 * Reads day-first dates as a user types them and fills in slashes during typing. The two functions
 * share no state: fillSlashes shapes the text, parse turns it into a QDate.
 */
#include "platform/data/DateTyping.h"

#include <QRegularExpression>

namespace orv::data::DateTyping {

QDate parse(const QString& text, int workingYear)
{
    const QString t = text.trimmed();
    static const QRegularExpression slashed(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})$)"));
    static const QRegularExpression digits(QStringLiteral(R"(^(\d{2})(\d{2})(\d{2}|\d{4})$)"));
    QRegularExpressionMatch m = slashed.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    // With workingYear 2025 the integer division gives 2000, so "99" becomes 2099.
    if (m.captured(3).size() == 2)
        year += workingYear / 100 * 100;
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QString fillSlashes(const QString& typed)
{
    QString t = typed;
    // Runs first, so "31/" plus a typed slash folds back to "31/".
    t.replace(QStringLiteral("//"), QStringLiteral("/"));
    static const QRegularExpression run(QStringLiteral(R"(^\d{3,8}$)"));
    if (run.match(t).hasMatch()) {
        // Digits alone (typed on, or pasted): day, month, the rest the year.
        QString out = t.left(2) + QLatin1Char('/') + t.mid(2, 2);
        if (t.size() > 4)
            out += QLatin1Char('/') + t.mid(4);
        t = out;
    }
    const int slashes = int(t.count(QLatin1Char('/')));
    const QString last = t.section(QLatin1Char('/'), -1);
    // "3112" was cut to "31/12" above and gets its slash here; "311" stays "31/1" because its last
    // part has one digit.
    if (slashes < 2 && last.size() == 2 && !t.endsWith(QLatin1Char('/')))
        t += QLatin1Char('/');
    return t;
}

}  // namespace orv::data::DateTyping
