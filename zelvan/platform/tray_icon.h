#pragma once

#include <QList>
#include <QString>

namespace zelvan {

enum class TrayMenuItemKind { normal, separator };

struct TrayMenuItem {
    QString key;
    TrayMenuItemKind kind = TrayMenuItemKind::normal;
    QString label;
    bool enabled = true;
};

/// Receives presses and releases on the tray icon and clicks on its menu items.
class TrayListener {
public:
    virtual ~TrayListener() = default;
    virtual void onTrayIconMouseDown() {}
    virtual void onTrayIconMouseUp() {}
    virtual void onTrayIconRightMouseDown() {}
    virtual void onTrayIconRightMouseUp() {}
    virtual void onTrayMenuItemClick(const QString& key) { (void)key; }
};

/// The system-tray icon and its context menu.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual void setContextMenu(const QList<TrayMenuItem>& items) = 0;
    virtual void popUpContextMenu() = 0;
    virtual void addListener(TrayListener* listener) = 0;
    virtual void removeListener(TrayListener* listener) = 0;
};

} // namespace zelvan
