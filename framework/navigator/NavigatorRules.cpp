/*
 * Computes from a NavigatorState which buttons are enabled, without touching a widget. A result
 * holds the buttons a rule decided and, among them, the enabled ones. For an open dataset
 * openClose combines record with edit, while those two hand a closed one to openClose; their
 * opposite tests of active keep the calls from looping.
 */
#include "framework/navigator/NavigatorRules.h"

namespace {

/// Collects what a rule decides.
struct Decisions {
    NavigatorRuleResult result;
    void set(TZKNavigateBtn b, bool on)
    {
        result.decided.insert(b);
        if (on)
            result.enabled.insert(b);
        else
            result.enabled.remove(b);
    }
};

}  // namespace

NavigatorRuleResult NavigatorRuleResult::then(const NavigatorRuleResult& later) const
{
    Decisions d;
    d.result = *this;
    // Only what the later rule decided is overwritten: nbFirst, which edit leaves undecided for an
    // open dataset, keeps the answer of record.
    for (int i = 0; i < kNavButtonCount; ++i) {
        const auto b = TZKNavigateBtn(i);
        if (later.decided.contains(b))
            d.set(b, later.enabled.contains(b));
    }
    return d.result;
}

bool NavigatorRules::canDelete(const NavigatorState& s)
{
    // bof and eof together count as having no row to delete; bof alone, as on the first of several
    // rows, still allows it.
    return s.active && s.modifiable && !s.deleteDisabled && !(s.bof && s.eof);
}

NavigatorRuleResult NavigatorRules::openClose(const NavigatorState& s)
{
    if (s.active)
        return record(s).then(edit(s));
    Decisions d;
    // nbNewItem stays undecided, so a closed dataset settles 23 buttons and enables just nbClose.
    for (int i = 0; i < kNavButtonCount; ++i)
        if (i != nbNewItem)
            d.set(TZKNavigateBtn(i), i == nbClose);
    return d.result;
}

NavigatorRuleResult NavigatorRules::record(const NavigatorState& s)
{
    if (!s.active)
        return openClose(s);
    const bool modifiable = s.modifiable;
    const bool d = canDelete(s);
    Decisions r;
    auto set = [&r](TZKNavigateBtn b, bool on) { r.set(b, on); };
    set(nbFirst, !s.bof);
    set(nbPrior, !s.bof);
    set(nbNext, !s.eof);
    set(nbLast, !s.eof);
    set(nbDelete, d);
    set(nbInsert, modifiable && !s.insertDisabled);
    set(nbSearch, true);
    set(nbSetBookmark, true);
    set(nbGotoBookMark, s.hasBookmark);
    set(nbClose, true);
    // These share the value of nbDelete, so deleteDisabled turns them off as well.
    for (TZKNavigateBtn b : {nbBatch, nbPost, nbNewItem, nbEdit, nbList, nbPrint, nbPhuCap, nbGiamTru, nbTNKhac})
        set(b, d);
    return r.result;
}

NavigatorRuleResult NavigatorRules::edit(const NavigatorState& s)
{
    if (!s.active)
        return openClose(s);
    const bool modifiable = s.modifiable;
    const bool d = canDelete(s);
    Decisions r;
    auto set = [&r](TZKNavigateBtn b, bool on) { r.set(b, on); };
    // InsertDisabled holds here too, so a state change cannot bring Insert back.
    set(nbInsert, modifiable && !s.insertDisabled);
    set(nbCancel, modifiable && s.editing);
    set(nbRefresh, modifiable && !s.editing);
    // nbExpXML, nbPrintPreview and nbCopyRecord are missing from record, so for an open dataset
    // they are decided here alone.
    for (TZKNavigateBtn b : {nbPost, nbEdit, nbList, nbPrint, nbExpXML, nbPrintPreview, nbCopyRecord, nbBatch,
                             nbPhuCap, nbGiamTru, nbTNKhac})
        set(b, d);
    return r.result;
}
