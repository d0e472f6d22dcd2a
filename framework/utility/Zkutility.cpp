/*
 * Stateless helpers for text, dates, paths, processes, key events and widgets. The text functions
 * turn 1-based positions into QString's zero-based ones after checking their range; MidBetween
 * relies on SafeCopy and StrFound on PosFrom. The path functions accept both slashes as
 * separators, which lets MakeDirs climb from a folder to its parents with FileDir and
 * StripBackslash. The delay, key and control functions act on live Qt objects and need a running
 * application.
 */
#include "framework/utility/Zkutility.h"

#include "platform/data/TextCase.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <cstring>

// --- Text --------------------------------------------------------------------------------

int StrLength(const QString& S)
{
    return int(S.size());
}

QString LeftPart(const QString& S, int N)
{
    if (N >= S.size())
        return S;
    // The test on N matters because QString::left returns the whole text for a negative length.
    return N > 0 ? S.left(N) : QString();
}

QString RightPart(const QString& S, int N)
{
    if (N <= 0 || N >= S.size())
        return {};
    return S.right(N);
}

QString SafeCopy(const QString& S, int Index, int Count)
{
    if (Count < 1 || Index > S.size())
        return {};
    // An Index below 1 counts as 1 and does not shorten Count: SafeCopy("abcd", -1, 2) gives "ab".
    const int start = qMax(Index, 1) - 1;
    return S.mid(start, Count);
}

QString MidBetween(const QString& S, int From, int To)
{
    if (To == 0)
        return SafeCopy(S, From, int(S.size()));
    // To is exclusive, so ("abcdef", 2, 4) gives "bc"; a nonzero To at or before From makes the
    // count less than 1 and the result empty.
    return SafeCopy(S, From, To - From);
}

int PosFrom(const QString& Sub, const QString& S, int From)
{
    if (Sub.isEmpty() || From < 1 || From > S.size())
        return 0;
    // indexOf reports a miss as -1, so adding 1 yields both the 1-based position and the 0 for
    // "not found".
    return int(S.indexOf(Sub, From - 1, Qt::CaseSensitive)) + 1;
}

bool StrFound(const QString& Sub, const QString& S, int From)
{
    return PosFrom(Sub, S, From) > 0;
}

bool SameWide(const QString& A, const QString& B)
{
    return A == B;
}

QString PadLeft(const QString& S, int Len, QChar Ch)
{
    return S.rightJustified(Len, Ch);
}

QString PadRight(const QString& S, int Len, QChar Ch)
{
    return S.leftJustified(Len, Ch);
}

QString QuoteStr(const QString& S, QChar Quote)
{
    QString inner = S;
    inner.replace(Quote, QString(2, Quote));
    return Quote + inner + Quote;
}

void ReplaceWideChar(QString& S, QChar Old, QChar New)
{
    S.replace(Old, New);
}

QString ReplaceAll(const QString& S, const QString& Old, const QString& New)
{
    // QString::replace with an empty search text would insert New around every character.
    if (Old.isEmpty())
        return S;
    QString out = S;
    return out.replace(Old, New, Qt::CaseSensitive);
}

void TrimAtNul(QString& S)
{
    const qsizetype nul = S.indexOf(QChar(0));
    if (nul >= 0)
        S.truncate(nul);
}

QString CapitalizeFirst(const QString& S)
{
    if (S.isEmpty() || S[0] < QLatin1Char('a') || S[0] > QLatin1Char('z'))
        return S;
    QString out = S;
    out[0] = QChar(out[0].unicode() - 'a' + 'A');
    return out;
}

QString WideUpper(const QString& S)
{
    return orv::data::text::upperCase(S);
}

QString WideLower(const QString& S)
{
    return orv::data::text::lowerCase(S);
}

QChar WideCharUpper(QChar C)
{
    return C.toUpper();
}

QChar WideCharLower(QChar C)
{
    return C.toLower();
}

// --- Dates -------------------------------------------------------------------------------

int YearOfDate(const QDate& D)
{
    return D.year();
}

QDate AddDays(const QDate& D, int N)
{
    return D.addDays(N);
}

// --- Files, folders, processes, keys -----------------------------------------------------

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

}  // namespace

QString AppDir()
{
    return AddBackslash(QCoreApplication::applicationDirPath());
}

QString TempDir()
{
    const QString temp = QDir::tempPath();
    return temp.isEmpty() ? QString() : AddBackslash(temp);
}

QString FileDir(const QString& Path)
{
    for (qsizetype i = Path.size() - 1; i >= 0; --i)
        if (isSeparator(Path[i]) || Path[i] == QLatin1Char(':'))
            return Path.left(i + 1);
    return {};
}

QString AddBackslash(const QString& Path)
{
    const QString t = Path.trimmed();
    if (t.isEmpty() || isSeparator(t.back()))
        return t;
    // Only a path with backslashes and no forward slash counts as Windows style; a mixed path, or
    // one without separators, gets "/".
    const bool windowsStyle = t.contains(QLatin1Char('\\')) && !t.contains(QLatin1Char('/'));
    return t + (windowsStyle ? QLatin1Char('\\') : QLatin1Char('/'));
}

void StripBackslash(QString& Path)
{
    if (!Path.isEmpty() && isSeparator(Path.back()))
        Path.chop(1);
}

bool DirExists(const QString& Path)
{
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

// Works recursively, parents first: for "/a/b" it makes sure of "/a/" before creating "b". Folders
// already made stay in place when a later step fails.
bool MakeDirs(const QString& Path)
{
    if (DirExists(Path))
        return true;
    QString path = Path;
    StripBackslash(path);
    // A drive ("C:") or the root needs no creation.
    if (path.isEmpty() || (path.size() < 3 && path.endsWith(QLatin1Char(':'))))
        return true;
    const QString parent = FileDir(path);
    // The length test ends the recursion when FileDir cannot shorten the path, as with "a/", whose
    // folder part is "a/" again.
    if (!parent.isEmpty() && parent.size() < path.size() && !MakeDirs(parent))
        return false;
    // mkdir also fails when the folder already exists, for instance because another process has
    // just created it; the second check counts that as success.
    return QDir().mkdir(path) || DirExists(path);
}

// Batch and shell scripts are handed to /bin/sh as an argument, other files are started directly.
// The result tells only whether the start succeeded; the exit code is not looked at, even with
// Wait.
bool RunFile(const QString& FileName, bool Wait)
{
    const QFileInfo info(FileName);
    const QString full = info.absoluteFilePath();
    const QString suffix = info.suffix().toLower();
    QString program = full;
    QStringList arguments;
    if (suffix == QLatin1String("bat") || suffix == QLatin1String("sh")) {
        program = QStringLiteral("/bin/sh");
        arguments << full;
    }
    if (!Wait)
        return QProcess::startDetached(program, arguments, info.absolutePath());
    QProcess process;
    process.setWorkingDirectory(info.absolutePath());
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    // -1 lifts QProcess's default 30-second limit. The calling thread blocks here, so its windows
    // do not repaint until the program ends.
    process.waitForFinished(-1);
    return true;
}

void DelayWithMessages(int Ms)
{
    if (Ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    // The nested loop delivers user input and timers too, so other handlers can run before this
    // returns; callers must not assume that their state is unchanged.
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The events are posted, not sent: they arrive after this returns, once the event loop runs, and
// Qt then deletes them. The target is fixed at the start, so the entire stroke goes to one widget
// even if the focus moves meanwhile.
void SimulateKeyStroke(int Key, unsigned Shift, bool Extended)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    struct Modifier { KeyShift flag; int key; Qt::KeyboardModifier modifier; };
    const Modifier order[] = {
        {KeyShift::Ctrl, Qt::Key_Control, Qt::ControlModifier},
        {KeyShift::Shift, Qt::Key_Shift, Qt::ShiftModifier},
        {KeyShift::Alt, Qt::Key_Alt, Qt::AltModifier},
    };
    Qt::KeyboardModifiers held;
    // Each event carries the modifiers held at that point. Shift = 5 (Ctrl and Shift) posts Ctrl
    // down, Shift down, the key down and up, then Shift up and Ctrl up.
    for (const Modifier& m : order)
        if (Shift & unsigned(m.flag)) {
            held |= m.modifier;
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, m.key, held));
        }
    const Qt::KeyboardModifiers keyMods = held | (Extended ? Qt::KeypadModifier : Qt::NoModifier);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Key, keyMods));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Key, keyMods));
    for (int i = int(std::size(order)) - 1; i >= 0; --i)
        if (Shift & unsigned(order[i].flag)) {
            held &= ~order[i].modifier;
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, order[i].key, held));
        }
}

void FillBytes(void* Block, std::size_t Count, unsigned char Value)
{
    if (Block && Count)
        std::memset(Block, Value, Count);
}

// --- Controls ----------------------------------------------------------------------------

void EnableNamedControls(QObject* Owner, const QStringList& Names, bool Enabled)
{
    if (!Owner)
        return;
    const QList<QObject*> all = Owner->findChildren<QObject*>();
    for (const QString& name : Names) {
        for (QObject* o : all) {
            if (o->objectName().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setEnabled(Enabled);
            // Only the first object with the name counts, so names that differ only in case should
            // not occur under one Owner.
            break;
        }
    }
}

void EnableContainerControls(QWidget* Container, const QList<QWidget*>& Except, bool Enabled)
{
    if (!Container)
        return;
    // Direct children are enough, because Qt passes a disabled state on to everything inside them.
    const QList<QWidget*> children = Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (qobject_cast<QLabel*>(child))
            continue;
        bool excepted = false;
        // An exception matches by identity or by name. The empty-name check keeps one unnamed
        // exception from sparing every unnamed child.
        for (QWidget* e : Except)
            if (e && (e == child || (!e->objectName().isEmpty() && e->objectName() == child->objectName())))
                excepted = true;
        if (!excepted)
            child->setEnabled(Enabled);
    }
}
