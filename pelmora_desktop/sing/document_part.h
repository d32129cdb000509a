#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class IndentedJsonWriter;

/// A fixed part of the core document, parsed and rendered once for the whole program. It may hold one
/// slot for the server's tag, filled in per document.
class PartTemplate {
public:
    /// `map` with nothing to fill in.
    explicit PartTemplate(nlohmann::ordered_json map);
    /// `map` whose value at `tagSlot` becomes the server's tag.
    PartTemplate(nlohmann::ordered_json map, nlohmann::ordered_json::json_pointer tagSlot);

    /// A copy of the map with the tag in its slot.
    nlohmann::ordered_json filled(const nlohmann::ordered_json& tag) const;

    const nlohmann::ordered_json& map() const { return m_map; }
    bool hasTagSlot() const { return m_tagSlot.has_value(); }
    /// The map's text two spaces deep, before and after the tag's slot (all of it before when none).
    const std::string& textBeforeTag() const { return m_textBeforeTag; }
    const std::string& textAfterTag() const { return m_textAfterTag; }

private:
    nlohmann::ordered_json m_map;
    std::optional<nlohmann::ordered_json::json_pointer> m_tagSlot;
    std::string m_textBeforeTag;
    std::string m_textAfterTag;
};

/// One top-level part of a document. A part made from a template shares it, and is copied only when a
/// caller asks to change it: most documents are rendered as built, and copying the fixed parts was most
/// of the cost of building one.
class DocumentPart {
public:
    explicit DocumentPart(nlohmann::ordered_json own);
    /// `shared` must outlive every copy of the part.
    DocumentPart(const PartTemplate& shared, nlohmann::ordered_json tag);

    /// The map, from now on the part's own.
    nlohmann::ordered_json& edit();
    /// A copy of the map as it stands.
    nlohmann::ordered_json value() const;
    /// The map as it stands, for parts whose template has no tag slot.
    const nlohmann::ordered_json& untaggedView() const;
    /// Appends the map's text two spaces deep.
    void write(IndentedJsonWriter& writer) const;

private:
    const PartTemplate* m_shared = nullptr;
    nlohmann::ordered_json m_tag;
    nlohmann::ordered_json m_own;
};
