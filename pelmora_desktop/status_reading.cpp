#include "status_reading.h"

#include "utils/decimal.h"

#include <QStringList>

namespace pelmora {

namespace {

QString lastWord(const QString& line) {
    return line.split(QLatin1Char(' ')).constLast();
}

int64_t parseNumber(const QString& word) {
    // Tolerates a carriage return that a Windows reader may leave at the end of a line.
    const QByteArray digits = word.trimmed().toUtf8();
    if (const auto value = parseDecimalInt64(std::string_view(digits.constData(), digits.size())))
        return *value;
    throw StatusOutputError(
        QStringLiteral("Statistics reader output holds \"%1\" where a number belongs").arg(word).toStdString());
}

// The reader prints its counter lines before it asks for the uptime; when that second question fails the
// output ends with a counter line, and its byte count must not be taken for the uptime.
bool isCounterLine(const QString& line) {
    return line.startsWith(QLatin1String("uplink ")) || line.startsWith(QLatin1String("downlink "));
}

} // namespace

StatusReading parseStatusOutput(const QString& output) {
    const QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    if (isCounterLine(lines.constLast()))
        throw StatusOutputError("Statistics reader output ends before the uptime line");

    StatusReading reading;
    reading.uptimeSeconds = parseNumber(lastWord(lines.constLast()));
    if (lines.size() >= 3) {
        reading.upload = parseNumber(lastWord(lines.at(0)));
        reading.download = parseNumber(lastWord(lines.at(1)));
    }
    return reading;
}

} // namespace pelmora
