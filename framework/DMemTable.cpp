/*
 * A failed save is shown as a message, while a failed post reaches the caller.
 */
#include "framework/DMemTable.h"

#include "framework/DialogPresenter.h"
#include "framework/ErrorText.h"

void TDMemTable::Postx()
{
    if (isEditing()) post();
    try {
        SaveData();
    } catch (...) {
        ShowPlainMessage(ErrorText(std::current_exception()));
    }
}
