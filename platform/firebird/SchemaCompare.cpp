/*
 * Compares two Metadata snapshots and writes the DDL that carries one towards the other, and
 * converts such statements to and from script text. compareStructure() touches no database; it
 * only appends strings, and their order is the essential part: code, keys and indexes are dropped
 * first, then generators and tables are made or altered, then keys, indexes, views and triggers
 * are built on them. Objects are matched by name, so a key that exists under another name is
 * dropped and made again. The small builders above it each produce one statement or clause, with
 * names quoted through q().
 */
#include "platform/firebird/SchemaCompare.h"

#include "platform/firebird/FbApi_p.h"

using orv::fb::detail::quoteIdentifier;

namespace orv::fb {
namespace {

using Kind = ConstraintInfo::Kind;

QString q(const QString& name)
{
    return quoteIdentifier(name);
}

QString nameList(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << q(n);
    return out.join(QStringLiteral(", "));
}

// DEFAULT has to precede NOT NULL in Firebird's grammar, as in "QTY" INTEGER DEFAULT 0 NOT NULL.
QString columnDefinition(const ColumnInfo& c)
{
    QString s = q(c.name) + QLatin1Char(' ') + c.type;
    if (!c.defaultValue.isEmpty())
        s += QStringLiteral(" DEFAULT ") + c.defaultValue;
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    return s;
}

// Returns nothing for the engine's default behaviour, so the clause is left out; action DELETE
// with rule CASCADE gives " ON DELETE CASCADE".
QString rule(const QString& action, const QString& r)
{
    if (r.isEmpty() || r == QLatin1String("RESTRICT") || r == QLatin1String("NO ACTION"))
        return {};
    return QStringLiteral(" ON ") + action + QLatin1Char(' ') + r;
}

QString addConstraint(const ConstraintInfo& k)
{
    QString s = QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 ").arg(q(k.table), q(k.name));
    switch (k.kind) {
    case Kind::PrimaryKey: return s + QStringLiteral("PRIMARY KEY (") + nameList(k.columns) + QLatin1Char(')');
    case Kind::Unique: return s + QStringLiteral("UNIQUE (") + nameList(k.columns) + QLatin1Char(')');
    case Kind::ForeignKey:
        return s + QStringLiteral("FOREIGN KEY (") + nameList(k.columns) + QStringLiteral(") REFERENCES ") + q(k.refTable) +
               QStringLiteral(" (") + nameList(k.refColumns) + QLatin1Char(')') + rule(QStringLiteral("UPDATE"), k.updateRule) +
               rule(QStringLiteral("DELETE"), k.deleteRule);
    }
    return s;
}

// An expression index takes its stored source in place of a column list, with no parentheses added
// here.
QString createIndex(const IndexInfo& ix)
{
    QString s = QStringLiteral("CREATE ");
    if (ix.unique)
        s += QStringLiteral("UNIQUE ");
    if (ix.descending)
        s += QStringLiteral("DESCENDING ");
    s += QStringLiteral("INDEX %1 ON %2 ").arg(q(ix.name), q(ix.table));
    if (!ix.expression.isEmpty())
        return s + QStringLiteral("COMPUTED BY ") + ix.expression;
    return s + QLatin1Char('(') + nameList(ix.columns) + QLatin1Char(')');
}

QString createOrAlterView(const ViewInfo& v)
{
    // The source is appended after arg() has run, so a "%1" inside the SELECT is not taken for a
    // placeholder.
    return QStringLiteral("CREATE OR ALTER VIEW %1 (%2) AS\n").arg(q(v.name), nameList(v.columns)) + v.source;
}

QString createOrAlterTrigger(const TriggerInfo& t)
{
    return QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 %3 %4 POSITION %5\n")
               .arg(q(t.name), q(t.table), t.active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE"),
                    triggerEventText(t.type))
               .arg(t.position) +
           t.source;
}

// Whitespace runs are collapsed before comparing, so a view that was only re-indented is not
// rebuilt; a change of letter case or of a comment still counts. The names are already equal,
// since the pair was found by name.
bool sameView(const ViewInfo& a, const ViewInfo& b)
{
    return a.columns == b.columns && a.source.simplified() == b.source.simplified();
}

bool sameTrigger(const TriggerInfo& a, const TriggerInfo& b)
{
    return a.table == b.table && a.type == b.type && a.position == b.position && a.active == b.active &&
           a.source.simplified() == b.source.simplified();
}

bool isForeignKey(const ConstraintInfo& k)
{
    return k.kind == Kind::ForeignKey;
}

}  // namespace

QStringList compareStructure(const Metadata& ref, const Metadata& dest)
{
    QStringList out;

    // Code of the destination that the reference lacks goes first.
    for (const TriggerInfo& t : dest.triggers)
        if (!ref.trigger(t.name))
            out << QStringLiteral("DROP TRIGGER ") + q(t.name);
    for (const QString& p : dest.procedures)
        if (!ref.procedures.contains(p))
            out << QStringLiteral("DROP PROCEDURE ") + q(p);
    for (auto it = dest.views.crbegin(); it != dest.views.crend(); ++it)
        if (!ref.view(it->name))
            out << QStringLiteral("DROP VIEW ") + q(it->name);

    // Keys and indexes of the reference's tables that it lacks or defines otherwise; the
    // foreign keys first, since they hang on the others.
    QVector<ConstraintInfo> remade;
    for (bool foreign : {true, false}) {
        for (const ConstraintInfo& k : dest.constraints) {
            // Keys on tables the reference lacks are left alone, just as those tables are.
            if (isForeignKey(k) != foreign || !ref.table(k.table))
                continue;
            const ConstraintInfo* wanted = ref.constraint(k.name);
            // Equality covers every field, including column order and rules. A primary key on (A)
            // where the reference has (A, B) is dropped here, and the same test further down adds
            // it again.
            if (wanted && *wanted == k)
                continue;
            out << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(q(k.table), q(k.name));
        }
    }
    for (const IndexInfo& ix : dest.indexes) {
        if (!ref.table(ix.table))
            continue;
        const IndexInfo* wanted = ref.index(ix.name);
        if (!wanted || !(*wanted == ix))
            out << QStringLiteral("DROP INDEX ") + q(ix.name);
    }

    // Only existence is compared; current values are not carried over. Generators come ahead of
    // the triggers, whose code may use them.
    for (const QString& g : ref.generators)
        if (!dest.generators.contains(g))
            out << QStringLiteral("CREATE SEQUENCE ") + q(g);

    for (const TableInfo& t : ref.tables) {
        const TableInfo* have = dest.table(t.name);
        if (!have) {
            QStringList cols;
            // A new table gets its columns only. Its keys and indexes follow from the later loops,
            // which find them missing in the destination.
            for (const ColumnInfo& c : t.columns)
                if (!c.computed)
                    cols << QStringLiteral("    ") + columnDefinition(c);
            out << QStringLiteral("CREATE TABLE %1 (\n").arg(q(t.name)) + cols.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
            continue;
        }
        for (const ColumnInfo& c : t.columns) {
            if (c.computed)
                continue;
            const ColumnInfo* d = have->column(c.name);
            // Later arg() calls work on their own literal before it is joined to this prefix, so a
            // percent sign in the table name stays untouched.
            const QString alter = QStringLiteral("ALTER TABLE %1 ").arg(q(t.name));
            if (!d) {
                out << alter + QStringLiteral("ADD ") + columnDefinition(c);
                continue;
            }
            // Types are compared as DDL text. Type, default and nullability are checked
            // separately, so one column can yield up to three statements.
            if (d->type != c.type)
                out << alter + QStringLiteral("ALTER COLUMN %1 TYPE %2").arg(q(c.name), c.type);
            // An empty default means none, and so calls for DROP DEFAULT rather than SET DEFAULT.
            if (d->defaultValue != c.defaultValue)
                out << alter + (c.defaultValue.isEmpty()
                                    ? QStringLiteral("ALTER COLUMN %1 DROP DEFAULT").arg(q(c.name))
                                    : QStringLiteral("ALTER COLUMN %1 SET DEFAULT %2").arg(q(c.name), c.defaultValue));
            if (d->notNull != c.notNull)
                out << alter + QStringLiteral("ALTER COLUMN %1 %2").arg(q(c.name), c.notNull ? QStringLiteral("SET NOT NULL")
                                                                                           : QStringLiteral("DROP NOT NULL"));
        }
    }

    // The reverse of the dropping order: a foreign key can only be added once the primary or
    // unique key it refers to exists.
    for (bool foreign : {false, true}) {
        for (const ConstraintInfo& k : ref.constraints) {
            if (isForeignKey(k) != foreign)
                continue;
            const ConstraintInfo* have = dest.constraint(k.name);
            if (!have || !(*have == k))
                out << addConstraint(k);
        }
    }
    for (const IndexInfo& ix : ref.indexes) {
        const IndexInfo* have = dest.index(ix.name);
        if (!have || !(*have == ix))
            out << createIndex(ix);
    }
    // Views follow the tables because their SELECT needs the new columns; CREATE OR ALTER serves
    // both a missing and a changed view.
    for (const ViewInfo& v : ref.views) {
        const ViewInfo* have = dest.view(v.name);
        if (!have || !sameView(*have, v))
            out << createOrAlterView(v);
    }
    // Triggers come last, when the tables and generators their bodies may use are in place.
    for (const TriggerInfo& t : ref.triggers) {
        const TriggerInfo* have = dest.trigger(t.name);
        if (!have || !sameTrigger(*have, t))
            out << createOrAlterTrigger(t);
    }
    return out;
}

QString scriptText(const QStringList& statements)
{
    // Trigger bodies contain semicolons, so another terminator is needed to keep each one whole.
    // This line itself still ends with the old terminator, and the closing one with "^".
    QString s = QStringLiteral("SET TERM ^ ;\n\n");
    for (const QString& st : statements)
        s += st + QStringLiteral("\n^\n\n");
    s += QStringLiteral("SET TERM ; ^\n");
    return s;
}

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString terminator = QStringLiteral(";");
    QString current;  // the statement as written, comments included
    QString code;     // the same without comments, to recognise empty and SET TERM lines
    // Ends the statement collected so far. Nothing is emitted if only blanks and comments were
    // found, as after a doubled terminator. "SET TERM ^" is not emitted either; its first word
    // after the keywords becomes the terminator for the text that follows.
    auto flush = [&]() {
        const QString st = current.trimmed();
        const QString bare = code.simplified();
        current.clear();
        code.clear();
        if (bare.isEmpty())
            return;
        static const QString setTerm = QStringLiteral("SET TERM ");
        if (bare.startsWith(setTerm, Qt::CaseInsensitive)) {
            const QString rest = bare.mid(setTerm.size()).trimmed();
            if (!rest.isEmpty())
                terminator = rest.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            return;
        }
        out << st;
    };
    const int n = int(script.size());
    int i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        // Stays -1 for an ordinary character; otherwise it is the position just past a comment or
        // quoted part, which is then taken in one piece.
        int end = -1;
        bool comment = false;
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            end = script.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            comment = true;
        } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            end = script.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            comment = true;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    // A doubled quote is part of the text: in 'it''s' the scan jumps over the pair
                    // and stops at the last quote. If none closes it, the rest of the script is
                    // taken.
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            end = qMin(j + 1, n);
        }
        if (end >= 0) {
            const QString part = script.mid(i, end - i);
            current += part;
            code += comment ? QStringLiteral(" ") : part;
            i = end;
            continue;
        }
        // Reached only outside comments and quotes, so the semicolon in 'a;b' does not end a
        // statement.
        if (QStringView(script).mid(i, terminator.size()) == terminator) {
            flush();
            i += int(terminator.size());
            continue;
        }
        current += c;
        code += c;
        ++i;
    }
    // The last statement may lack a terminator.
    flush();
    return out;
}

}  // namespace orv::fb
