/*
 * A pending edit is posted outside the try, so its failure reaches the caller; a failed send ends
 * in a message box.
 */
#include "framework/client/DMemTable.h"

#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"

void TDMemTable::Postx()
{
    if (isEditing()) post();
    try {
        SaveData();
    } catch (...) {
        ShowPlainMessage(ErrorText(std::current_exception()));
    }
}
