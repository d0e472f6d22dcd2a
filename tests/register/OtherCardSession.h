#pragma once

// The other-asset card opened from its menu opener in a logged-on run of DV01, and the
// fixture its tests share: a force, a country and the working year 2026.

#include "register/RegisterOpeners.h"
#include "register/TS_KHAC.h"

#include "tests/support/PgSession.h"
#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"

namespace testsupport {

/// Opens the card as its menu entry does, runs `act` on it and closes it.
inline void withOtherCard(int mode, int cls, int kind, const std::function<void(TTS_KHACForm*)>& act,
                          const QString& caption = QStringLiteral("Nhập tăng mới tài sản khác"))
{
    WhenModal<TTS_KHACForm> driver([&](TTS_KHACForm* card) {
        act(card);
        if (card->isVisible()) {
            card->qdTS_KHAC.cancel();
            card->done(0);
        }
    });
    RegisterOpeners::OpenKhacCard(caption, mode, cls, kind);
    QCOMPARE(driver.seen(), 1);
}

/// Type, name, department and force of an asset that passes the card's checks.
inline void fillOtherAsset(TTS_KHACForm* card, const QString& type = QStringLiteral("50101"))
{
    if (card->lLoai_Nhap == 1) {
        enter(card, "txtSo_Ct", QStringLiteral("CT05"));
        enter(card, "txtNgay_Ct", QStringLiteral("10/03/2026"));
    }
    enter(card, "txtMa_LTS", type);
    typeInto(edit(card, "txtTen_Ts"), QStringLiteral("Máy vi tính"));
    enter(card, "txtMa_Pb", QStringLiteral("PB01"));
    enter(card, "txtMA_LL", QStringLiteral("101"));
}

inline QString rowText(TTS_KHACForm* card, const char* name)
{
    return card->qdTS_KHAC.fieldByName(QString::fromLatin1(name)).asString();
}

}  // namespace testsupport
