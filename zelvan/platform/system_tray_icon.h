#pragma once

#include "platform/tray_icon.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

namespace zelvan {

/// The tray icon over QSystemTrayIcon and a QMenu. Qt reports no press/release pair on the icon, so a
/// left click is told as a press followed by a release, and a context-menu request as a right press and
/// release.
class SystemTrayIcon final : public QObject, public TrayIcon {
    Q_OBJECT

public:
    explicit SystemTrayIcon(const QIcon& icon, QObject* parent = nullptr);
    ~SystemTrayIcon() override;

    void setContextMenu(const QList<TrayMenuItem>& items) override;
    void popUpContextMenu() override;
    void addListener(TrayListener* listener) override;
    void removeListener(TrayListener* listener) override;

private:
    template <typename Call> void tell(Call call);

    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon m_icon;
    QList<TrayListener*> m_listeners;
};

} // namespace zelvan
