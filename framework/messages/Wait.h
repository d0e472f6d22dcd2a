#pragma once

#include <QString>

#include <chrono>
#include <functional>

class TFrmZkWait1;
class TFrmZkWait2;
class TFrmZkWait3;

/// Runs one long operation on a worker thread while a modal wait window keeps the user out,
/// so that the caller reads like a plain call:
///
///     TWait("Đang thực hiện .....", 1).Start1([&] { openQueries(); });
///     showReport();   // runs only when the operation ended without an error
///
/// Any exception of the operation is shown once in an error box on the main thread; Start1
/// then throws SilentAbort, which ends the caller and which the application shows never.
/// The operation must touch widgets only through calls queued to the main thread.
class TWait {
public:
    /// Builds the runner and its wait window: style 1 (text and a large indicator, the one
    /// every caller uses; made when first needed), 2 (bold red text only) or 3 (small);
    /// other styles make none.
    TWait(const QString& Content, int Style);
    ~TWait();
    TWait(const TWait&) = delete;
    TWait& operator=(const TWait&) = delete;

    /// Shows the window only once the operation has run for `delay`, so that a quick one
    /// ends without a flash of it. Until then the user's input waits, as under the window,
    /// and is handled after the operation.
    TWait&& ShowAfter(std::chrono::milliseconds delay) &&;

    /// Runs Process and returns when it has ended; throws SilentAbort when it failed. The
    /// runner is used up by the call (call it on a temporary or a moved runner).
    void Start1(std::function<void()> Process) &&;

    /// Sets the text of the style-1 (or style-3) window and repaints it; from any thread.
    void SetContent(const QString& Content);
    void SetContent3(const QString& Content);

    /// Asks the running operation to stop (`StopRequested` turns true on its thread); the
    /// operations of the program run to their end regardless. No effect when none runs.
    static void RequestStop();
    /// True on an operation's thread once its stop was asked for.
    static bool StopRequested();

    /// The style-1 window, made when first needed (by the run that shows it, at the latest).
    TFrmZkWait1* window1() const;
    TFrmZkWait2* window2() const { return m_wait2; }
    TFrmZkWait3* window3() const { return m_wait3; }

private:
    mutable TFrmZkWait1* m_wait1 = nullptr;
    bool m_style1 = false;
    QString m_content1;   ///< the style-1 text, for its window when it is made
    TFrmZkWait2* m_wait2 = nullptr;
    TFrmZkWait3* m_wait3 = nullptr;
    std::chrono::milliseconds m_showAfter{0};
};
