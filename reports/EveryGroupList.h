#pragma once

#include "framework/client/ClientQuery.h"

/// Gives a list of asset groups (a query over DMLTS) its captions after every open and
/// hides its other columns, so that its lookup shows and searches code and name alone.
void captionGroupList(orv::data::Dataset& groups);

/// Every asset group of every class, one row per code (MA_HIEU, TEN_HIEU; where a code is a
/// group of several classes, the name of the lowest class): the group list of a report that
/// gets no class and filters by the code alone. Read-only.
class EveryGroupList : public ClientQuery {
public:
    explicit EveryGroupList(const QString& objectName = QStringLiteral("qdDMLTS_ALL"));
};
