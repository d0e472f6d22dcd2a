#pragma once

#include "framework/lookup/ZkLookupForm.h"
#include "tests/support/WhenModal.h"

#include <QPushButton>

#include <memory>

namespace testsupport {

/// Answers the next lookup window: chooses the row whose MA_HIEU is `code`, or cancels
/// when `code` is empty. Returns the driver, to read what it saw.
inline std::unique_ptr<WhenModal<TZkDbLookupForm>> answerLookup(const QString& code, QString* caption = nullptr,
                                                                QString* searched = nullptr)
{
    return std::make_unique<WhenModal<TZkDbLookupForm>>([=](TZkDbLookupForm* w) {
        if (caption)
            *caption = w->windowTitle();
        if (searched)
            *searched = w->EdtSearch()->text();
        if (code.isEmpty() || !w->SrcLookup()->locate(QStringLiteral("MA_HIEU"), code)) {
            w->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
            return;
        }
        w->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
    });
}

}  // namespace testsupport
