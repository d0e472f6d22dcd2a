#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

/// What a menu entry or an action hands the opener of its form, beside the caption. A field
/// the entry does not set keeps its "none" value.
struct OpenerArgs {
    static constexpr int kNoKind = -1;

    int assetClass = 0;   ///< PHAN_LOAI: 1 special, 2 specialised, 3 administration; 0 none
    int block = 0;        ///< LOAI_SL of a card: 2 opening balance, 1 new acquisition; 0 none
    /// The kind inside a form: the vehicle flag (1 cars, 0 motorbikes) or the other-asset
    /// type (1 other assets, 2 other transport); kNoKind none.
    int kind = kNoKind;
    int reportGroup = 0;  ///< PPID of the report menu; 0 none

    bool operator==(const OpenerArgs&) const = default;
};

/// Opens one form: `caption` is the form's caption (empty: the form keeps its own).
using Opener = std::function<void(const QString& caption, const OpenerArgs& args)>;

/// Maps an opener key (core/OpenerKeys.h) to the function that opens its form. The main
/// window runs its menu entries and actions through the program's registry; each business
/// library adds its openers to it at start-up, so the core never names a business form.
/// Main thread only.
class OpenerRegistry {
public:
    /// The program's registry.
    static OpenerRegistry& instance();

    /// Registers `opener` under `key`; a key registered again is replaced (and logged).
    void add(const QString& key, Opener opener);
    /// Forgets the opener of `key` (a test that registered one puts the registry back).
    void remove(const QString& key);
    bool contains(const QString& key) const { return m_openers.contains(key); }
    QStringList keys() const { return m_openers.keys(); }

    /// Runs the opener of `key` and returns true; returns false, and logs the key, when no
    /// opener is registered under it. The opener's exceptions reach the caller.
    bool open(const QString& key, const QString& caption, const OpenerArgs& args) const;

private:
    QHash<QString, Opener> m_openers;
};
