/*
 * Feeds the whole answer to a single reader, which judges its framing and completeness.
 */
#include "repositories/http_answer.h"

#include "repositories/http_answer_reader.h"

namespace zelvan {

HttpAnswer parseHttpAnswer(QByteArrayView raw) {
    HttpAnswerReader reader;
    reader.add(raw);
    return reader.answer();
}

} // namespace zelvan
