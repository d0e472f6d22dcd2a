#pragma once

#include "framework/forms/BASE00.h"

class TDBZKNavigator;

/// What the grid list and the data-entry form share: the navigator bar `DBZKNavigator1` at
/// the foot with the default buttons and Close bound to DBZKNavigator1BtnClose, the client
/// area above it, and the bar's keys Esc (Close, even when hidden), Page Up / Page Down
/// (Prior, Next) and F4 (Insert), each only when that button is visible and enabled.
class TNavigatorHostForm : public TModalForm {
    Q_OBJECT
public:
    explicit TNavigatorHostForm(QWidget* owner = nullptr);

    TDBZKNavigator* DBZKNavigator1() const { return m_bar; }
    /// The area above the bar, where a descendant puts its controls.
    QWidget* clientArea() const { return m_client; }

protected:
    /// Called by the descendant's constructor once its form is set up.
    void hostNavigator(TDBZKNavigator* bar, QWidget* clientArea);
    virtual void DBZKNavigator1BtnClose() = 0;
    /// Clicks the bar's button when it is visible and enabled; true when it did.
    bool clickIfAvailable(int button);
    enum class BarKey : std::uint8_t { Other, Ignored, Acted };
    /// The keys both forms give the bar: Other when `key` is none of them, Acted when its
    /// button was clicked, Ignored when that button is hidden or disabled.
    BarKey navigatorKey(QKeyEvent* key);

private:
    TDBZKNavigator* m_bar = nullptr;
    QWidget* m_client = nullptr;
};
