#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>

/// Button kinds of the message boxes; the ordinal is the bit number in `MsgDlgButtons`.
enum class MsgDlgBtn : std::uint8_t {
    Yes = 0, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help
};

/// A set of button kinds: bit n stands for the kind with ordinal n (16 bits).
class MsgDlgButtons {
public:
    constexpr MsgDlgButtons() = default;
    constexpr MsgDlgButtons(std::initializer_list<MsgDlgBtn> kinds)
    {
        for (MsgDlgBtn k : kinds)
            m_bits = std::uint16_t(m_bits | bit(k));
    }
    static constexpr MsgDlgButtons fromBits(std::uint16_t bits) { MsgDlgButtons s; s.m_bits = bits; return s; }

    constexpr bool contains(MsgDlgBtn k) const { return (m_bits & bit(k)) != 0; }
    constexpr std::uint16_t bits() const { return m_bits; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const MsgDlgButtons&) const = default;

private:
    static constexpr std::uint16_t bit(MsgDlgBtn k) { return std::uint16_t(1u << unsigned(k)); }
    std::uint16_t m_bits = 0;
};

/// Message kinds. `MsgBox` accepts them and looks the same for all; the navigator's own
/// dialog shows an icon for the first four.
enum class MsgDlgType : std::uint8_t { Warning = 0, Error, Information, Confirmation, Custom };

/// The modal result numbers the boxes return; callers compare with these.
enum ModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

/// One button of the message box: where it stands, its caption and its result.
struct MsgBoxButtonSpec {
    MsgDlgBtn kind;
    const char* caption;  // UTF-8
    int result;
};

/// The message box's buttons in the order it places them (not ordinal order).
const MsgBoxButtonSpec* msgBoxButtonOrder(int* count);

/// Shows the program's modal message box and returns the clicked button's result.
/// The box lists `Buttons` in its fixed placement order; `DefaultButton` is the default when
/// it is among them, else the first placed button. Text is shown as plain text.
int MsgBox(MsgDlgBtn DefaultButton, const QString& Text, MsgDlgType DlgType,
           MsgDlgButtons Buttons, const QString& Caption);

/// The warning every form shows for a refused input or a finished step: "Chú ý" with OK
/// only (MsgBox with a warning icon).
void Attention(const QString& Text);

/// Where a message box window goes on the screen.
enum class DialogPosition : std::uint8_t { Designed, ScreenCenter };

/// General form behind `MsgBox`; `HelpContext` is accepted and not used.
int MessageDialog(const QString& Caption, const QString& Text, MsgDlgType DlgType,
                  MsgDlgButtons Buttons, int HelpContext, int DialogLeft, int DialogTop,
                  MsgDlgBtn DefaultButton, DialogPosition Position);
