#pragma once

#include <QString>

class ClientQuery;
namespace orv::data { class MemTable; }

/// The copies of a batch of identical other assets. The template is the card's current row
/// (texts trimmed, blank texts null); each copy gets a new identifier and the unit's next
/// number over all other assets, and is saved before the next one is numbered, so the
/// numbers follow one another. A copy whose number another workstation took first is
/// numbered again, as the card does.
///
/// The first failure ends the batch: the copy that failed leaves the card query, the copies
/// saved before it stay. Runs on a worker while the card's controls are detached from the
/// card query.
class OtherAssetBatch {
public:
    /// Copies into `card`, for asset class `phanLoai`, through the template table `templ`.
    OtherAssetBatch(ClientQuery& card, orv::data::MemTable& templ, int phanLoai);

    /// Gives the template the card query's fields and a copy of its current row.
    void takeTemplate();
    /// Makes and saves `copies` copies; throws at the first that fails (see above).
    void run(qint64 copies);
    /// How many copies were saved so far.
    qint64 saved() const { return m_saved; }

    /// What the user is told when a batch stopped after `saved` of `wanted` copies.
    static QString stoppedText(qint64 saved, qint64 wanted);

private:
    void numberCopy(orv::data::MemTable& row);
    void saveCopy();
    void dropFailedCopy();

    ClientQuery& m_card;
    orv::data::MemTable& m_templ;
    int m_phanLoai;
    qint64 m_saved = 0;
};
