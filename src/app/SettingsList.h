#pragma once
// A numbered list in a settings group: a count key and the entries
// <prefix>1 .. <prefix>N. A session reads at most a bound of them; what it
// writes back keeps the entries beyond the bound as the file holds them, so
// that a bound on reading never deletes what was not read.
//
// The shown entries (the first ones, as the session has them now: edited,
// removed, added) go to 1 .. n, the entries the session did not read follow
// them with their stored values; an entry whose place and value stay is not
// written again, and entries the list no longer reaches are removed.

#include "app/Settings.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace Zelvo {

struct SettingsListShape {
    QString countKey;
    QString prefix;
    int bound = 0;
};

// The count the group states (0 when missing or negative).
int storedListCount(const SettingsGroupRO& group, const SettingsListShape& shape);

// The stored values of the entries beyond the bound, in order (empty when
// the count lies within it).
QVector<QVariant> unreadListEntries(const SettingsGroupRO& group, const SettingsListShape& shape);

// Writes shown as entries 1 .. n and unread after them, the count, and
// removes the entries of the stored list beyond the new one.
void writeList(SettingsGroupRW& group, const SettingsListShape& shape, const QVector<QVariant>& shown,
               const QVector<QVariant>& unread);

} // namespace Zelvo
