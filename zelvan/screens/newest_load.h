#pragma once

#include <cstdint>
#include <memory>

namespace zelvan {

/// Numbers the loads of one list, so that only the newest one started applies its answer. Loads overlap (a
/// refresh while the opening's request still hangs) and their answers come in any order: an older answer
/// that lands last must not undo a newer one.
class NewestLoad {
public:
    class Ticket {
    public:
        /// Whether no load of the list has started since this one. A ticket can still answer after its
        /// list has gone, so a load may still do what it does for the whole application.
        bool isNewest() const;

    private:
        friend class NewestLoad;
        Ticket(std::shared_ptr<const std::uint64_t> newest, std::uint64_t number);

        std::shared_ptr<const std::uint64_t> m_newest;
        std::uint64_t m_number;
    };

    /// Starts a load, the newest from now on.
    Ticket begin();

private:
    std::shared_ptr<std::uint64_t> m_newest = std::make_shared<std::uint64_t>(0);
};

} // namespace zelvan
