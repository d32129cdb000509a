#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class SingOutbound;

/// The core configuration document in the sing-box schema: inbounds, outbounds, route, DNS and the
/// core's controller and statistics services. Every part keeps insertion order, which is the order
/// written by json().
class V2raySingParser {
public:
    V2raySingParser();

    /// The complete document around one server outbound. Throws V2rayParserError (tagIsExist) when the
    /// outbound's tag is one of the fixed tags "direct", "bypass", "block" or "dns-out".
    static V2raySingParser quick(const SingOutbound& outbound);

    /// "log", "dns", "ntp", "inbounds", "outbounds", "route" and "experimental", in this order.
    nlohmann::ordered_json config() const;

    /// config() as text indented by two spaces, without a final line break.
    std::string json() const;

    /// Appends an outbound whose "tag" (a text or null) no outbound carries yet. Throws V2rayParserError
    /// (tagIsExist) on a clash, std::invalid_argument when the map is no object or its tag is of another
    /// type; the outbounds are unchanged in both cases.
    void addOutbound(nlohmann::ordered_json outbound);

    /// Position of the first outbound whose "tag" equals the given one (none matches an outbound
    /// without a tag or with a null tag).
    std::optional<std::size_t> getTagIndex(const std::optional<std::string>& tag) const;

    const nlohmann::ordered_json& outbounds() const { return m_document.at("outbounds"); }
    const nlohmann::ordered_json& inbounds() const { return m_document.at("inbounds"); }
    nlohmann::ordered_json& ntp() { return m_document.at("ntp"); }
    nlohmann::ordered_json& log() { return m_document.at("log"); }
    nlohmann::ordered_json& route() { return m_document.at("route"); }
    nlohmann::ordered_json& experimental() { return m_document.at("experimental"); }
    nlohmann::ordered_json& dns() { return m_document.at("dns"); }

private:
    // The seven parts under their names, in the order json() writes them: the document is rendered as it
    // stands, without being copied first.
    nlohmann::ordered_json m_document;
};
