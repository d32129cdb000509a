/*
 * Looks up the machine's public-address details from the geo-IP service and turns the raw answer
 * into text. getisp asks "/json/" through getOnce, decodes the body by the charset its
 * Content-Type names, parses it as JSON into IPDetails, and stores the result with a notification
 * only when the object still exists after the wait. A network, decoding or parsing error reaches
 * the single catch, is logged, and leaves the previous details in place.
 */
#include "screens/home_public_ip.h"

#include "app/app_context.h"
#include "repositories/http_once.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcPublicIp, "zelvan.publicip")

namespace zelvan {

HomePublicIp::HomePublicIp(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {}

QString HomePublicIp::decodeBody(const QByteArray& contentType, const QByteArray& body) {
    // Takes the value after "charset=", with or without a quote, up to a quote, semicolon or
    // space, in any letter case; `text/plain; charset="UTF-8"` yields "UTF-8", which is then
    // lowered to "utf-8".
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QString charset = charsetPattern.match(QString::fromLatin1(contentType)).captured(1).toLower();
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8")) {
        // A stateless decoder decodes the whole body in one call, so any invalid sequence sets
        // hasError; the throw then reaches getisp's catch.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(body);
        if (utf8.hasError())
            throw std::invalid_argument("IP details: the answer is not valid UTF-8");
        return text;
    }
    // ASCII is only checked here and then falls through to the Latin-1 decode below, which reads
    // bytes up to 0x7f the same way.
    if (charset == QLatin1String("us-ascii") || charset == QLatin1String("ascii")) {
        for (const char byte : body) {
            if (static_cast<unsigned char>(byte) > 0x7f)
                throw std::invalid_argument("IP details: the answer is not ASCII");
        }
    }
    // Latin-1 maps each byte to one character, so this path never fails; it also covers a missing
    // or unknown charset.
    return QString::fromLatin1(body);
}

QCoro::Task<void> HomePublicIp::getisp() {
    // The guard is read after the await, because the screen may have been destroyed while the
    // request was pending.
    QPointer<HomePublicIp> self(this);
    try {
        auto asking = getOnce(QUrl(m_context.ipServiceHttp() + QStringLiteral("/json/")));
        const HttpAnswer answer = co_await std::move(asking);
        // Any answer whose body is a JSON object counts, whatever its status.
        const IPDetails details =
            IPDetails::fromJson(nlohmann::json::parse(decodeBody(answer.contentType, answer.body).toStdString()));
        if (!self)
            co_return; // the screen has gone: nothing visible changes
        m_ipDetails = details;
        emit ipDetailsChanged();
    } catch (const std::exception& error) {
        qCWarning(lcPublicIp) << "public IP lookup failed:" << error.what();
    }
}

} // namespace zelvan
