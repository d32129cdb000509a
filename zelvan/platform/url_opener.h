#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <stdexcept>

namespace zelvan {

/// A link that is not an http or https address: opening it could start a program on the user's machine.
class RefusedLinkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Hands a link, unchanged, to the system's default handler. Links come from the service backend, so
/// only web addresses are passed on.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Raises RefusedLinkError for anything but an http or https link, and std::runtime_error when the
    /// system cannot open the link.
    QCoro::Task<void> open(QString link);

    /// The link as a web address, or RefusedLinkError.
    static QUrl webAddress(const QString& link);

protected:
    virtual QCoro::Task<void> openWebAddress(QUrl url) = 0;
};

} // namespace zelvan
