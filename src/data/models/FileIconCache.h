#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

// Icons by icon type string, kept for the whole run: nothing is ever removed.
class FileIconCache
{
public:
    bool hasIcon(const QString &type) const { return m_icons.contains(type); }
    // Stores or replaces the icon.
    void addIcon(const QString &type, const QIcon &icon) { m_icons.insert(type, icon); }
    // A null icon when none is stored.
    QIcon fetchIcon(const QString &type) const { return m_icons.value(type); }

private:
    QHash<QString, QIcon> m_icons;
};
