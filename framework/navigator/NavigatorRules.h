#pragma once

#include "framework/navigator/NavigatorButtons.h"

/// What the navigator's enabling rules read of the bar and its data set.
struct NavigatorState {
    bool active = false;      ///< the bar is enabled and its data set is open
    bool modifiable = false;  ///< the data set can be modified
    bool bof = true;
    bool eof = true;
    bool editing = false;     ///< in an edit or insert state
    bool deleteDisabled = false;
    bool insertDisabled = false;
    bool hasBookmark = false;
};

/// What one rule decides: the buttons it sets, and which of them it enables. Buttons outside
/// `decided` keep whatever state they had.
struct NavigatorRuleResult {
    TButtonSet decided;
    TButtonSet enabled;

    /// This result, then `later` over it.
    NavigatorRuleResult then(const NavigatorRuleResult& later) const;
    bool operator==(const NavigatorRuleResult&) const = default;
};

/// The navigator bar's enabling rules, from the bar's state alone (it reads no widget). The bar
/// runs the open/close rule when its data set opens, closes or is replaced and when the bar
/// itself is enabled or disabled; the record rule when the rows or the position change or a
/// flag is assigned; the edit rule when the data set enters or leaves an edit state. Post,
/// Edit and their group follow Delete's state, computed here from the same state.
class NavigatorRules {
public:
    /// Delete's state: modifiable, not DeleteDisabled, and the data set not empty.
    static bool canDelete(const NavigatorState& s);

    /// Active: the record rule, then the edit rule. Inactive: every button but NewItem is
    /// decided, Close alone enabled (NewItem keeps its state).
    static NavigatorRuleResult openClose(const NavigatorState& s);
    /// The moving buttons, Delete, Insert, search and bookmarks, and Delete's followers.
    static NavigatorRuleResult record(const NavigatorState& s);
    /// Insert, Cancel, Refresh and Delete's followers of the edit group.
    static NavigatorRuleResult edit(const NavigatorState& s);
};
