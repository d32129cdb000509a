/*
 * Renders the fixed parts of the core document once and lets each document share that text until a
 * part is changed. A PartTemplate keeps its map and that map's text, split around an optional tag
 * slot. A DocumentPart either owns a map or points to a template plus a tag, and copies the map
 * only on edit(). write() joins the stored text around the freshly written tag.
 */
#include "sing/document_part.h"

#include "sing/indented_json_writer.h"

#include <stdexcept>

using nlohmann::ordered_json;

namespace {

constexpr unsigned kPartIndent = 2;

std::string textOf(const ordered_json& map) {
    std::string text;
    IndentedJsonWriter writer(text);
    writer.write(map, kPartIndent);
    return text;
}

} // namespace

PartTemplate::PartTemplate(ordered_json map) : m_map(std::move(map)), m_textBeforeTag(textOf(m_map)) {}

PartTemplate::PartTemplate(ordered_json map, ordered_json::json_pointer tagSlot)
    : m_map(std::move(map)), m_tagSlot(std::move(tagSlot)) {
    // Rendered with a marker in the slot, then cut around it; the marker needs no escaping, so it appears
    // in the text exactly as written here.
    static constexpr const char* kMarker = "@server tag slot@";
    ordered_json marked = m_map;
    marked.at(*m_tagSlot) = kMarker;
    const std::string text = textOf(marked);
    const std::string quotedMarker = std::string("\"") + kMarker + '"';
    const auto at = text.find(quotedMarker);
    // The marker must occur exactly once. A second match would come from the map holding the same
    // text elsewhere, and the cut would then be ambiguous.
    if (at == std::string::npos || text.find(quotedMarker, at + 1) != std::string::npos)
        throw std::logic_error("the tag slot's marker must appear once in a template's text");
    m_textBeforeTag = text.substr(0, at);
    // The marker's quotes are cut away as well, so write() puts the tag's own JSON, quotes
    // included, between the two halves.
    m_textAfterTag = text.substr(at + quotedMarker.size());
}

ordered_json PartTemplate::filled(const ordered_json& tag) const {
    ordered_json map = m_map;
    if (m_tagSlot)
        map.at(*m_tagSlot) = tag;
    return map;
}

DocumentPart::DocumentPart(ordered_json own) : m_own(std::move(own)) {}

DocumentPart::DocumentPart(const PartTemplate& shared, ordered_json tag)
    : m_shared(&shared), m_tag(std::move(tag)) {}

ordered_json& DocumentPart::edit() {
    // The first edit copies the template with the tag filled in and drops the shared pointer.
    // Later edits return that same owned map.
    if (m_shared) {
        m_own = m_shared->filled(m_tag);
        m_shared = nullptr;
    }
    return m_own;
}

ordered_json DocumentPart::value() const {
    return m_shared ? m_shared->filled(m_tag) : m_own;
}

const ordered_json& DocumentPart::untaggedView() const {
    if (!m_shared)
        return m_own;
    // A tagged template's map still holds the slot's template value rather than this part's tag,
    // so it cannot stand for the part.
    if (m_shared->hasTagSlot())
        throw std::logic_error("a part with the server's tag has no view without a copy");
    return m_shared->map();
}

void DocumentPart::write(IndentedJsonWriter& writer) const {
    if (!m_shared) {
        writer.write(m_own, kPartIndent);
        return;
    }
    writer.writeRaw(m_shared->textBeforeTag());
    // Without a slot, the whole text sits in textBeforeTag and the tag is not written.
    if (m_shared->hasTagSlot()) {
        writer.write(m_tag, kPartIndent);
        writer.writeRaw(m_shared->textAfterTag());
    }
}
