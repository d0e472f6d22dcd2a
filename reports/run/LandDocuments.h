#pragma once

#include <QDate>
#include <QString>

/// One paper of a plot as the land sheet lists it: its number and date.
struct LandDocument {
    QString number;
    QDate date;
};

/// The papers of a plot as the land sheet's documents text lists them, in its order: the
/// land-use certificate, the allocation decision, the transfer contract, the lease contract.
struct LandDocuments {
    LandDocument certificate, allocation, transfer, lease;

    /// A single blank when no paper has a number (after trimming); else one line per paper
    /// with a number, in the order above: its phrase, the number, " ngày " and the date
    /// (dd/mm/yyyy), the lines joined by carriage returns.
    QString text() const;
};
