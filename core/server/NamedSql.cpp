#include "core/server/NamedSql.h"

namespace orv::server {
namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Position after the dollar-quote tag starting at i ("$tag$" or "$$"), or -1 when none.
qsizetype dollarTagEnd(const QString& s, qsizetype i)
{
    qsizetype j = i + 1;
    if (j < s.size() && s[j].isDigit())
        return -1;   // $1 is a positional parameter, not a quote
    while (j < s.size() && isNamePart(s[j]))
        ++j;
    return (j < s.size() && s[j] == QLatin1Char('$')) ? j + 1 : -1;
}

}  // namespace

NamedSql NamedSql::parse(const QString& s)
{
    NamedSql out;
    QString result;
    result.reserve(s.size() + 16);
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            // E'..' strings allow backslash escapes; standard strings only doubled quotes.
            const bool escapes = i > 0 && (s[i - 1] == QLatin1Char('E') || s[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !isNamePart(s[i - 2]));
            qsizetype j = i + 1;
            while (j < n) {
                if (escapes && s[j] == QLatin1Char('\\')) { j += 2; continue; }
                if (s[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            j = qMin(j + 1, n);
            result += QStringView(s).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('"')) {
            qsizetype j = s.indexOf(QLatin1Char('"'), i + 1);
            j = j < 0 ? n : j + 1;
            result += QStringView(s).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            qsizetype j = s.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j + 1;
            result += QStringView(s).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int depth = 0;
            qsizetype j = i;
            while (j < n) {
                if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) { ++depth; j += 2; continue; }
                if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
                    j += 2;
                    if (--depth == 0) break;
                    continue;
                }
                ++j;
            }
            result += QStringView(s).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('$') && (i == 0 || !isNamePart(s[i - 1])) && dollarTagEnd(s, i) > 0) {
            const qsizetype tagEnd = dollarTagEnd(s, i);
            const QString tag = s.mid(i, tagEnd - i);
            qsizetype j = s.indexOf(tag, tagEnd);
            j = j < 0 ? n : j + tag.size();
            result += QStringView(s).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && s[i + 1] == QLatin1Char(':')) {
                result += QLatin1String("::");
                i += 2;
            } else if (i + 1 < n && isNameStart(s[i + 1])) {
                qsizetype j = i + 1;
                while (j < n && isNamePart(s[j]))
                    ++j;
                const QString name = s.mid(i + 1, j - i - 1);
                qsizetype number = -1;
                for (qsizetype k = 0; k < out.names.size(); ++k)
                    if (out.names[k].compare(name, Qt::CaseInsensitive) == 0) { number = k; break; }
                if (number < 0) {
                    out.names.append(name);
                    number = out.names.size() - 1;
                }
                result += QLatin1Char('$') + QString::number(number + 1);
                i = j;
            } else {
                result += c;
                ++i;
            }
        } else {
            result += c;
            ++i;
        }
    }
    out.sql = result.toUtf8();
    return out;
}

}  // namespace orv::server
