#include "repositories/http_answer_reader.h"

namespace zelvan {

void HttpAnswerReader::add(QByteArrayView bytes) {
    m_raw.append(bytes);
}

bool HttpAnswerReader::isWhole() const {
    return isWholeHttpAnswer(m_raw);
}

HttpAnswer HttpAnswerReader::answer() const {
    return parseHttpAnswer(m_raw);
}

} // namespace zelvan
