#include "screens/home_account.h"

namespace zelvan {

HomeAccount::HomeAccount(AppContext& context, HomeConnection& connection, QObject* parent)
    : QObject(parent), m_context(context), m_connection(connection) {}

void HomeAccount::_get() {}

void HomeAccount::_checkVersion() {}

QCoro::Task<void> HomeAccount::_checkAccount() {
    co_return;
}

void HomeAccount::_checkUserNotification() {}

QCoro::Task<void> HomeAccount::checkNews() {
    co_return;
}

} // namespace zelvan
