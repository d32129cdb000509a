/*
 * Wraps a QSystemTrayIcon and a QMenu owned by this object. Both icon activations and menu clicks
 * go through tell, which calls each registered listener. The icon is shown only when the desktop
 * has a tray.
 */
#include "platform/system_tray_icon.h"

#include <QAction>
#include <QCursor>

namespace zelvan {

SystemTrayIcon::SystemTrayIcon(const QIcon& icon, QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()), m_icon(icon) {
    // Each activation is told as two calls in a row, first the press and then the release.
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Context) {
            tell([](TrayListener* l) { l->onTrayIconRightMouseDown(); });
            tell([](TrayListener* l) { l->onTrayIconRightMouseUp(); });
        } else if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            tell([](TrayListener* l) { l->onTrayIconMouseDown(); });
            tell([](TrayListener* l) { l->onTrayIconMouseUp(); });
        }
    });
    // Without a tray the icon stays hidden, but menu and listener calls still work.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon.show();
}

SystemTrayIcon::~SystemTrayIcon() = default;

void SystemTrayIcon::setContextMenu(const QList<TrayMenuItem>& items) {
    // The actions made by the previous call belong to the menu, so clearing it also deletes them
    // and their triggered connections.
    m_menu->clear();
    for (const TrayMenuItem& item : items) {
        if (item.kind == TrayMenuItemKind::separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(item.label);
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this,
                [this, key = item.key] { tell([&key](TrayListener* l) { l->onTrayMenuItemClick(key); }); });
    }
}

void SystemTrayIcon::popUpContextMenu() {
    m_menu->popup(QCursor::pos());
}

// A listener added twice is held once, so it is told once per event.
void SystemTrayIcon::addListener(TrayListener* listener) {
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void SystemTrayIcon::removeListener(TrayListener* listener) {
    m_listeners.removeAll(listener);
}

template <typename Call> void SystemTrayIcon::tell(Call call) {
    // The loop runs over a copy of the list. A listener added during the call is first told at the
    // next event. One that an earlier listener removes is skipped by the check below.
    const auto listeners = m_listeners;
    for (TrayListener* listener : listeners) {
        if (m_listeners.contains(listener))
            call(listener);
    }
}

} // namespace zelvan
