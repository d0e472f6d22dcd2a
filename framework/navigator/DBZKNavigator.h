#pragma once

#include "framework/navigator/NavigatorButtons.h"
#include "platform/data/DataSource.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class TDBZKNavigator;

using ENavClick = std::function<void(TDBZKNavigator* Sender, TZKNavigateBtn Button)>;
using NavNotifyEvent = std::function<void(TDBZKNavigator* Sender)>;

enum class TNavigatorOrientation : std::uint8_t { noHorizontal, noVertical };
/// Where a button's glyph stands; every bar starts with the glyph above the caption.
enum class TNavGlyphLayout : std::uint8_t { GlyphLeft, GlyphRight, GlyphTop, GlyphBottom };

/// The button bar at the foot of data-entry forms, grid lists and lookup windows. Bound to a
/// DataSource, it shows a subset of its 24 buttons. A button runs its own event when the form
/// assigned one (OnBtnPost, ...), else its default action on the dataset; buttons that leave
/// the record first offer to save (CheckEdit). After every action the enabled states are
/// computed again. The bar acts only while its dataset is open.
///
/// The default save posts and then applies the dataset's updates (a client query sends its
/// change log to the server) before it shows "Đã thực hiện xong".
class TDBZKNavigator : public QFrame {
    Q_OBJECT
public:
    explicit TDBZKNavigator(QWidget* parent = nullptr);
    ~TDBZKNavigator() override;

    // --- binding and settings -----------------------------------------------------------
    orv::data::DataSource* DataSource() const { return m_source; }
    /// Binds the bar and computes its enabled buttons again.
    void setDataSource(orv::data::DataSource* source);
    orv::data::Dataset* dataset() const { return m_source ? m_source->dataset() : nullptr; }

    /// Receives the focus after the default Insert and Edit, when it can take it.
    QWidget* FocusControl() const { return m_focusControl; }
    void setFocusControl(QWidget* control) { m_focusControl = control; }

    TButtonSet VisibleButtons() const { return m_visible; }
    /// Shows exactly the buttons of the set and lays the bar out again.
    void setVisibleButtons(TButtonSet buttons);
    static TButtonSet defaultVisibleButtons();

    bool ConfirmDelete = true;
    bool DeleteDisabled() const { return m_deleteDisabled; }
    void setDeleteDisabled(bool on);
    bool InsertDisabled() const { return m_insertDisabled; }
    void setInsertDisabled(bool on);
    bool PostDisabled() const { return m_postDisabled; }
    void setPostDisabled(bool on);

    /// Line n replaces button n's default caption when not empty (24 lines at most count).
    QStringList Captions() const { return m_captions; }
    void setCaptions(const QStringList& captions);
    QStringList Hints() const { return m_hints; }
    void setHints(const QStringList& hints);
    /// The hint a button carries (shown only where a form shows hints).
    QString hintOf(TZKNavigateBtn b) const;
    bool ShowCaption() const { return m_showCaption; }
    void setShowCaption(bool on);
    TNavGlyphLayout Layout() const { return m_glyphLayout; }
    void setLayout(TNavGlyphLayout layout);
    TNavigatorOrientation Orientation() const { return m_orientation; }
    void setOrientation(TNavigatorOrientation orientation);

    // --- events (the form's handlers) ---------------------------------------------------
    ENavClick OnClick, BeforeAction, AfterAction;
    NavNotifyEvent OnBtnPhuCap, OnBtnGiamTru, OnBtnTNKhac, OnBtnFirst, OnBtnPrior, OnBtnNext, OnBtnLast,
        OnBtnCopyRecord, OnBtnBatch, OnBtnInsert, OnBtnNewItem, OnBtnEdit, OnBtnDelete, OnBtnPost,
        OnBtnCancel, OnBtnRefresh, OnBtnList, OnBtnSearch, OnBtnPrintPreview, OnBtnPrint, OnBtnExpXML,
        OnBtnClose, OnBtnSetBookmark, OnBtnGotoBookmark;
    /// Replaces the cancel of edits when the save prompt is answered No.
    NavNotifyEvent OnDataCancel;

    // --- operations ---------------------------------------------------------------------
    TZKNavButton* GetButtons(TZKNavigateBtn index) const { return m_buttons[index]; }
    /// The click flow of one button; exceptions of the actions reach the caller.
    virtual void BtnClick(TZKNavigateBtn index);
    /// Clicks the button only when it is shown and enabled (what the forms' keys do);
    /// returns whether it was clicked.
    bool ClickIfAvailable(TZKNavigateBtn index);
    /// Asks "Có ghi lại không?" while the dataset is being edited or inserted; Yes saves,
    /// No cancels the edits. Returns the answer, 0 when nothing was being edited. A save that
    /// leaves the row still being edited (refused without raising) ends the asking action
    /// with SilentAbort, the row kept as typed.
    int CheckEdit();
    /// Whether Delete is shown and its rule enables it now (computed from the dataset, not
    /// read back from the button).
    bool deleteAvailable() const;
    /// The answer of the last save prompt.
    int lastPromptAnswer() const { return m_lastAnswer; }
    /// True while a bookmark is held.
    bool hasBookmark() const { return m_bookmark != 0; }

    /// How long the done notice stays (500 ms).
    static int doneNoticeMs();

    /// As wide as every visible button's glyph and caption.
    QSize sizeHint() const override;
    /// As wide as the glyphs alone. A bar given less than its size hint keeps every caption:
    /// the least-used buttons move into the menu of a last button "Khác".
    QSize minimumSizeHint() const override;
    /// The buttons shown in the "Khác" menu for want of room, and that button (hidden while
    /// every button has room on the bar).
    TButtonSet overflowButtons() const { return m_overflow; }
    QToolButton* moreButton() const { return m_more; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NavNotifyEvent& eventOf(TZKNavigateBtn b);
    void defaultAction(TZKNavigateBtn b);
    void defaultSave();
    void defaultDelete();
    void showDoneNotice();
    void focusAfterEdit();

    void openCloseRule();
    void recordRule();
    void editRule();
    bool dataActive() const;

    void applyCaptions();
    void applyHints();
    void applyGlyphLayout();
    void layoutButtons();
    /// The width each button needs for its glyph and caption in `style`.
    static QList<int> naturalWidths(const QList<QToolButton*>& buttons, Qt::ToolButtonStyle style);
    /// Places `buttons` one after the other over `length`, each `base` long plus a share of
    /// what is left.
    void placeButtons(const QList<QToolButton*>& buttons, const QList<int>& base, int length, bool horizontal);
    /// The "Khác" menu: the overflowing buttons with their captions and enabled states.
    void fillMoreMenu();
    void moveFocusBy(int step);

    QPointer<orv::data::DataSource> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    QPointer<QWidget> m_focusControl;
    TButtonSet m_visible;
    bool m_deleteDisabled = false;
    bool m_insertDisabled = false;
    bool m_postDisabled = false;
    QStringList m_captions, m_hints;
    bool m_showCaption = true;
    TNavGlyphLayout m_glyphLayout = TNavGlyphLayout::GlyphLeft;
    /// How the buttons show their captions when the bar has room for them.
    Qt::ToolButtonStyle m_captionStyle = Qt::ToolButtonTextUnderIcon;
    TNavigatorOrientation m_orientation = TNavigatorOrientation::noHorizontal;
    int m_lastAnswer = 0;
    orv::data::Bookmark m_bookmark = 0;
    TZKNavigateBtn m_focused = nbFirst;
    std::array<TZKNavButton*, kNavButtonCount> m_buttons{};
    QToolButton* m_more = nullptr;
    TButtonSet m_overflow;
};
