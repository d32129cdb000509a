/*
 * Each begin() raises a shared counter and gives the new ticket its value; a ticket stays newest
 * until the next begin().
 */
#include "screens/newest_load.h"

#include <utility>

namespace zelvan {

NewestLoad::Ticket::Ticket(std::shared_ptr<const std::uint64_t> newest, std::uint64_t number)
    : m_newest(std::move(newest)), m_number(number) {}

bool NewestLoad::Ticket::isNewest() const {
    return *m_newest == m_number;
}

NewestLoad::Ticket NewestLoad::begin() {
    return Ticket(m_newest, ++*m_newest);
}

} // namespace zelvan
