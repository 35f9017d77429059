#include "app/SettingsList.h"

#include <algorithm>

namespace Zelvo {

namespace {

QString entryKey(const SettingsListShape& shape, int i) {
    return shape.prefix + QString::number(i);
}

} // namespace

int storedListCount(const SettingsGroupRO& group, const SettingsListShape& shape) {
    bool ok = false;
    const int count = group.value(shape.countKey, 0).toInt(&ok);
    return ok ? std::max(count, 0) : 0;
}

QVector<QVariant> unreadListEntries(const SettingsGroupRO& group, const SettingsListShape& shape) {
    QVector<QVariant> out;
    const int count = storedListCount(group, shape);
    if (count <= shape.bound)
        return out;
    out.reserve(count - shape.bound);
    for (int i = shape.bound + 1; i <= count; ++i)
        out.append(group.value(entryKey(shape, i)));
    return out;
}

void writeList(SettingsGroupRW& group, const SettingsListShape& shape, const QVector<QVariant>& shown,
               const QVector<QVariant>& unread) {
    const int stored = storedListCount(group, shape);
    const int total = shown.size() + unread.size();
    for (int i = 0; i < shown.size(); ++i)
        group.setValue(entryKey(shape, i + 1), shown[i]);
    for (int i = 0; i < unread.size(); ++i) {
        const int at = shown.size() + i + 1;
        // The unread entries keep their place when the shown part keeps its
        // length: they are not written again.
        const QString key = entryKey(shape, at);
        if (at > stored || group.value(key) != unread[i])
            group.setValue(key, unread[i]);
    }
    for (int i = total + 1; i <= stored; ++i)
        group.remove(entryKey(shape, i));
    group.setValue(shape.countKey, total);
}

} // namespace Zelvo
