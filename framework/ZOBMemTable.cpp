/*
 * Posts and saves inside one guard, so a failure of either becomes a message.
 */
#include "framework/ZOBMemTable.h"

#include "framework/DialogPresenter.h"
#include "framework/ErrorText.h"

void TZOBMemTable::Postx()
{
    try {
        if (isEditing()) post();
        SaveData();
    } catch (...) {
        ShowPlainMessage(ErrorText(std::current_exception()));
    }
}
