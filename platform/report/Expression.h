#pragma once

#include "platform/data/Currency.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace orv::report {

class ReportDataSource;

/// Where an expression finds its fields and names while it is evaluated.
class EvalContext {
public:
    EvalContext();
    virtual ~EvalContext() = default;
    /// Unique per context object, so compiled expressions know when to look names up again.
    quint64 contextId() const { return m_id; }
    /// A number standing for dataset `dataset` (layout name, any case) in this context.
    /// Throws ReportError for a dataset nobody bound.
    virtual int datasetSlot(const QString& dataset) = 0;
    /// The current row of a dataset slot: the source and row, or nullptr when the dataset
    /// has no current row.
    virtual const ReportDataSource* currentRow(int slot, int* row) = 0;
    /// A number standing for a bare name: a variable, an aggregate or a system value
    /// (Page, TotalPages, Line, Date). Throws ReportError for a name it does not know.
    virtual int nameSlot(const QString& name) = 0;
    virtual QVariant nameValue(int slot) = 0;

private:
    quint64 m_id;
};

/// A compiled expression of the layout language: literals ('text', 12, 1.5), fields
/// (rDS.NGUYEN_GIA), names (VDVT, Page, Line), + - * /, comparisons (= <> < > <= >=),
/// and / or / not, parentheses and the functions year, month, day, iif, upper, trim, abs,
/// round, format. Numbers compute exactly as orv::data::Currency; + joins text when either
/// side is text; null counts as 0 in arithmetic and as '' in text; a division by zero
/// gives null (printed blank).
class Expression {
public:
    /// Compiles `text`; throws ReportError with the position of a syntax error.
    static Expression compile(const QString& text);
    Expression();
    QVariant evaluate(EvalContext& context) const;
    /// True when the expression mentions TotalPages (it is settled after pagination).
    bool usesTotalPages() const;
    QString text() const { return m_text; }
    bool isEmpty() const { return !m_root; }

    struct Node;

private:
    std::shared_ptr<Node> m_root;
    QString m_text;
};

/// Orders two values the way the layout language compares them: numbers exactly, dates,
/// else as text; null is 0 beside a number and '' beside text.
int compareValues(const QVariant& a, const QVariant& b);
/// The truth of an expression value: non-zero numbers, non-empty text, true.
bool isTrue(const QVariant& value);
/// A value as a Currency when it is a number (or numeric null as 0); nullopt otherwise.
std::optional<orv::data::Currency::Wide> toScaled(const QVariant& value);

}  // namespace orv::report
