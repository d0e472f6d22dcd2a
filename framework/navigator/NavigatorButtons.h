#pragma once

#include <QToolButton>

#include <cstdint>
#include <initializer_list>

/// The navigator bar's 24 buttons, in the order they stand on the bar.
enum TZKNavigateBtn : std::uint8_t {
    nbPhuCap, nbGiamTru, nbTNKhac, nbFirst, nbPrior, nbNext, nbLast, nbCopyRecord, nbBatch,
    nbInsert, nbNewItem, nbEdit, nbDelete, nbPost, nbCancel, nbRefresh, nbList, nbSearch,
    nbPrintPreview, nbPrint, nbExpXML, nbClose, nbSetBookmark, nbGotoBookMark
};
constexpr int kNavButtonCount = 24;

/// A set of navigator buttons (bit n for button n).
class TButtonSet {
public:
    constexpr TButtonSet() = default;
    constexpr TButtonSet(std::initializer_list<TZKNavigateBtn> buttons)
    {
        for (TZKNavigateBtn b : buttons)
            m_bits |= bit(b);
    }
    constexpr bool contains(TZKNavigateBtn b) const { return (m_bits & bit(b)) != 0; }
    constexpr TButtonSet& insert(TZKNavigateBtn b) { m_bits |= bit(b); return *this; }
    constexpr TButtonSet& remove(TZKNavigateBtn b) { m_bits &= ~bit(b); return *this; }
    constexpr std::uint32_t bits() const { return m_bits; }
    constexpr bool operator==(const TButtonSet&) const = default;
    int count() const;

private:
    static constexpr std::uint32_t bit(TZKNavigateBtn b) { return std::uint32_t(1) << unsigned(b); }
    std::uint32_t m_bits = 0;
};

/// What the bar knows of one button before any form changes it.
struct NavButtonInfo {
    const char* name;      ///< enumeration name, also the button's object name
    const char* caption;   ///< default caption ("&" marks the access key), UTF-8
    const char* hint;      ///< default hint, UTF-8
    const char* glyphBase; ///< glyph resource base; the image is the base plus "E"
};
const NavButtonInfo& navButtonInfo(TZKNavigateBtn b);

/// One button of the bar: a tab stop with its glyph above its caption, knowing its index.
class TZKNavButton : public QToolButton {
    Q_OBJECT
public:
    TZKNavButton(TZKNavigateBtn index, QWidget* parent);
    TZKNavigateBtn index() const { return m_index; }

private:
    TZKNavigateBtn m_index;
};
