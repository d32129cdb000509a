#pragma once

#include <QCoroTask>
#include <QString>

namespace zelvan {

/// Hands a link, unchanged, to the system's default handler.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Raises std::runtime_error when the system cannot open the link.
    virtual QCoro::Task<void> open(QString link) = 0;
};

} // namespace zelvan
