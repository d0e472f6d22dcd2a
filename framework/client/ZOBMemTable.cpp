/*
 * Posts and sends a table's changes, reporting exceptions in a message box.
 */
#include "framework/client/ZOBMemTable.h"

#include "framework/messages/DialogPresenter.h"
#include "framework/messages/ErrorText.h"

void TZOBMemTable::Postx()
{
    try {
        // Posting first lets the row being edited join the changes sent.
        if (isEditing()) post();
        SaveData();
    } catch (...) {
        ShowPlainMessage(ErrorText(std::current_exception()));
    }
}
