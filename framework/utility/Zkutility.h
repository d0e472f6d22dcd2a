#pragma once

// The free routines every form calls: text, SQL quoting, amounts in words, TCVN3 text,
// dates, paths, processes, keys, control groups and row copying. Text positions are 1-based.
// The message box (MsgBox.h) and the busy notice (BusyNotice.h) belong to the same set and
// come with this header.

#include "framework/messages/BusyNotice.h"
#include "framework/messages/MsgBox.h"
#include "framework/utility/NumberWords.h"
#include "platform/data/Dataset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <functional>

class QWidget;
class QObject;

// --- Text --------------------------------------------------------------------------------

/// Number of characters (UTF-16 units) of S; 0 for empty.
int StrLength(const QString& S);
/// The first N characters when N is less than the length of S, else S.
QString LeftPart(const QString& S, int N);
/// The last N characters when N is less than the length of S, else empty.
QString RightPart(const QString& S, int N);
/// Count characters from Index (1-based), clipped at the end; empty when Index is past the
/// end or Count < 1.
QString SafeCopy(const QString& S, int Index, int Count);
/// The characters from position From up to but not including position To; To = 0: to the end.
QString MidBetween(const QString& S, int From, int To);
/// Position (1-based) of the first Sub in S starting at or after From; 0 when none.
int PosFrom(const QString& Sub, const QString& S, int From);
/// True when Sub occurs in S at or after From; False for an empty Sub or From = 0.
bool StrFound(const QString& Sub, const QString& S, int From);
/// Exact, case-sensitive equality.
bool SameWide(const QString& A, const QString& B);
/// S preceded by as many Ch as make Len characters; unchanged when not shorter.
QString PadLeft(const QString& S, int Len, QChar Ch);
/// S followed by as many Ch as make Len characters; unchanged when not shorter.
QString PadRight(const QString& S, int Len, QChar Ch);
/// Quote, S with every Quote doubled, Quote: with the apostrophe an SQL text literal.
QString QuoteStr(const QString& S, QChar Quote = QLatin1Char('\''));
/// Every Old in S becomes New, in place.
void ReplaceWideChar(QString& S, QChar Old, QChar New);
/// Every non-overlapping Old, left to right, replaced by New; an empty Old leaves S as it is.
QString ReplaceAll(const QString& S, const QString& Old, const QString& New);
/// Cuts S before its first NUL character.
void TrimAtNul(QString& S);
/// S with its first character upper-cased when it is one of a to z.
QString CapitalizeFirst(const QString& S);
/// Simple (one-to-one) Unicode case mapping, character by character.
QString WideUpper(const QString& S);
QString WideLower(const QString& S);
QChar WideCharUpper(QChar C);
QChar WideCharLower(QChar C);

/// S converted from TCVN3 (each byte held as the character of the same number) to Unicode;
/// characters outside the table are unchanged, and each character is mapped once.
QString Tcvn3ToUnicode(const QString& S);

// --- Dates and choices -------------------------------------------------------------------

int YearOfDate(const QDate& D);
QDate AddDays(const QDate& D, int N);

/// A when Cond is true, else B.
template <typename T>
T IIf(bool Cond, const T& A, const T& B) { return Cond ? A : B; }
inline QString IIf(bool Cond, const char* A, const char* B) { return QString::fromUtf8(Cond ? A : B); }

// --- Files, folders, processes, keys -----------------------------------------------------

/// The folder of the running program, with a trailing "/".
QString AppDir();
/// The temporary folder, with a trailing "/"; empty when the system gives none.
QString TempDir();
/// Path up to and including its last "\", "/" or ":"; empty when it has none.
QString FileDir(const QString& Path);
/// Path trimmed, with a trailing separator unless it ends in one: "\" for a path written with
/// backslashes, else "/". A blank Path gives an empty result.
QString AddBackslash(const QString& Path);
/// Removes one trailing "\" or "/", if present.
void StripBackslash(QString& Path);
/// True when Path names an existing folder.
bool DirExists(const QString& Path);
/// Creates Path and its missing parents; True when the folder exists afterwards.
bool MakeDirs(const QString& Path);
/// Starts a program (a ".BAT" or ".SH" file through the shell) with its folder as the working
/// folder, waiting for it to end when Wait. Returns whether it could be started.
bool RunFile(const QString& FileName, bool Wait);
/// Waits Ms milliseconds while the event loop keeps the windows alive.
void DelayWithMessages(int Ms);

/// Modifier keys of SimulateKeyStroke.
enum class KeyShift : std::uint8_t { Shift = 1, Alt = 2, Ctrl = 4 };
/// Sends one keystroke with modifiers to the focused widget: modifiers pressed Ctrl, Shift,
/// Alt, the key pressed and released, modifiers released Alt, Shift, Ctrl. `Extended` marks
/// keypad keys.
void SimulateKeyStroke(int Key, unsigned Shift, bool Extended);
/// Fills Count bytes of Block with Value.
void FillBytes(void* Block, std::size_t Count, unsigned char Value);

// --- Controls ----------------------------------------------------------------------------

/// For each name, the widget of Owner with that object name (ignoring case) gets Enabled;
/// names not found and objects that are not widgets are skipped.
void EnableNamedControls(QObject* Owner, const QStringList& Names, bool Enabled);
/// Every direct child widget of Container gets Enabled, except labels and the children whose
/// object name equals the name of one of Except exactly.
void EnableContainerControls(QWidget* Container, const QList<QWidget*>& Except, bool Enabled);

// --- Datasets ----------------------------------------------------------------------------
// Exclusion lists name upper-case fields, each followed by ";" ("ID;MA_DV2;"); a field is
// excluded when its upper-cased name and ";" occur anywhere in the list.

/// True when no field of the current row outside Exclude holds anything: text fields count
/// when not blank after trimming, numeric fields when not 0; other kinds are not looked at.
bool IsRecordBlank(const orv::data::Dataset& DataSet, const QString& Exclude);

/// Gives the next key value for CopyRecord's KeyField.
using RecordKeySource = std::function<QVariant()>;

/// Copies the current row of Source into the current row of Dest (put into edit state).
/// ByName: field by field by name, skipping excluded fields, missing and auto-increment
/// targets; text is cut to the target's size, trimmed, and written only when not empty
/// (converted from TCVN3 when ConvertTcvn3). Otherwise field i to field i, unchanged.
/// With KeyField, that field of Dest first gets NextKey() (DataError without one).
/// Returns False when Dest could not be put into edit state; field errors propagate.
bool CopyRecord(const orv::data::Dataset& Source, orv::data::Dataset& Dest, bool ByName, bool ConvertTcvn3,
                const QString& Exclude, const QString& KeyField, const RecordKeySource& NextKey = {});
/// Appends a row to Dest, then CopyRecord.
bool AppendCopyRecord(const orv::data::Dataset& Source, orv::data::Dataset& Dest, bool ByName, bool ConvertTcvn3,
                      const QString& Exclude, const QString& KeyField, const RecordKeySource& NextKey = {});
