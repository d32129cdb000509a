#pragma once

#include <QDateTime>

namespace zelvan {

/// The wall clock, replaceable in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

} // namespace zelvan
