#pragma once

#include <QString>

#include <functional>

class ClientQuery;

/// Posts a card row and sends it. When the card numbered the row itself (`numbered`) and the
/// database refuses the number because another workstation stored it first, `renumber`
/// gives the row the next free number and the row is sent again, so saves at the same time
/// get distinct numbers and none is refused. Any other refusal, or a number still taken
/// after AssetNumbering::MaxRenumbering tries, reaches the caller with the log kept. Returns
/// what the resolver said: false when it wrote nothing.
bool sendNumbered(ClientQuery& row, const QString& assetTable, bool numbered, const std::function<void()>& renumber);
