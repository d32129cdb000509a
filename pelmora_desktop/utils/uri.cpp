/*
 * Parses URI references by splitting off, in this order, the scheme, the fragment, the query and
 * the authority, leaving the rest as the path. Only the scheme and the authority are validated, by
 * helpers that check a registered name, an IPv4, IPv6 or IPvFuture literal with an optional zone,
 * and a digits-only port. User information and hosts are brought to normal form by
 * normalizeEscapes, and hosts are then lower-cased. queryParameters and decodedFragment decode the
 * stored raw texts only when called, through percentDecodeUtf8.
 */
#include "utils/uri.h"

#include "utils/decimal.h"
#include "utils/hex_digit.h"
#include "utils/percent_decoding.h"
#include "utils/split.h"

#include <algorithm>
#include <cctype>

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return hexDigitValue(c) >= 0;
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}
char toLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || !isAlpha(scheme.front()))
        return false;
    for (char c : scheme) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool isEscapeAt(std::string_view text, size_t i) {
    // The length test comes before the digit reads, so a "%" near the end of the text is never
    // read past.
    return text[i] == '%' && text.size() - i >= 3 && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
}

// RFC 3986 section 6.2.2: escapes of unreserved characters become the characters, other escapes get
// upper-case hex digits. Anything that is not a full escape is left as written.
std::string normalizeEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Runs without a "%" are copied whole; most of a link has none.
    for (size_t i = 0; i < text.size();) {
        const size_t percent = std::min(text.find('%', i), text.size());
        out.append(text.substr(i, percent - i));
        i = percent;
        if (i == text.size())
            break;
        if (!isEscapeAt(text, i)) {
            out.push_back('%');
            ++i;
            continue;
        }
        // "%7e" becomes "~", "%2f" becomes "%2F", and "%zz" is copied as written by the branch
        // above.
        const char decoded = static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
        if (isUnreserved(decoded)) {
            out.push_back(decoded);
        } else {
            out.push_back('%');
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1]))));
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 2]))));
        }
        i += 3;
    }
    return out;
}

// Lower-cases a normalized host but keeps the hex digits of its escapes upper-case.
std::string lowerCaseHost(std::string_view normalized) {
    std::string out(normalized);
    for (size_t i = 0; i < out.size(); ++i) {
        // Skipping the two hex digits keeps "Ex%C3" as "ex%C3" instead of lowering the digits to
        // "c3".
        if (isEscapeAt(out, i))
            i += 2;
        else
            out[i] = toLowerAscii(out[i]);
    }
    return out;
}

// A registered name: unreserved, sub-delims and full escapes; bytes past ASCII are tolerated so that
// internationalized names pass through.
bool isValidRegName(std::string_view host) {
    for (size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        if (c == '%') {
            if (!isEscapeAt(host, i))
                return false;
            // Together with the loop's increment this steps past all three characters of the
            // escape.
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelim(c) && static_cast<unsigned char>(c) < 0x80) {
            return false;
        }
    }
    return true;
}

bool isIpv4Address(std::string_view text) {
    int parts = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        // When there is no further dot, the count npos takes everything to the end.
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty() || part.size() > 3)
            return false;
        int value = 0;
        for (char c : part) {
            if (!isDigit(c))
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (part.size() > 1 && part.front() == '0'))
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts == 4;
}

// RFC 3986 IPv6address: up to eight groups of one to four hex digits, one "::" standing for at least one
// zero group, and an optional dotted IPv4 address in place of the last two groups.
bool isIpv6Address(std::string_view text) {
    const size_t gap = text.find("::");
    // Searching again from gap + 1 also catches ":::", where the second "::" overlaps the first.
    if (gap != std::string_view::npos && text.find("::", gap + 1) != std::string_view::npos)
        return false;

    auto countGroups = [](std::string_view part, bool mayEndInIpv4, int& groups) {
        if (part.empty())
            return true;
        const std::vector<std::string_view> pieces = splitText(part, ":");
        for (size_t i = 0; i < pieces.size(); ++i) {
            const std::string_view piece = pieces[i];
            // Only the last piece may be dotted, and a valid IPv4 address there stands for two
            // groups.
            if (mayEndInIpv4 && i + 1 == pieces.size() && piece.find('.') != std::string_view::npos) {
                if (!isIpv4Address(piece))
                    return false;
                groups += 2;
                continue;
            }
            if (piece.empty() || piece.size() > 4)
                return false;
            for (char c : piece) {
                if (!isHexDigit(c))
                    return false;
            }
            ++groups;
        }
        return true;
    };

    int groups = 0;
    if (gap == std::string_view::npos)
        return countGroups(text, true, groups) && groups == 8;
    const std::string_view head = text.substr(0, gap);
    const std::string_view tail = text.substr(gap + 2);
    // The "::" stands for at least one zero group, so at most seven may be written. "::1" counts 0
    // + 1 and "1::" counts 1 + 0. An empty piece inside a part, as in ":1::2", fails countGroups.
    return countGroups(head, false, groups) && countGroups(tail, true, groups) && groups <= 7;
}

// RFC 3986 IPvFuture: "v", hex digits, ".", then unreserved, sub-delims or ":".
bool isIpvFuture(std::string_view text) {
    // "v1.x" is the shortest accepted form.
    if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V'))
        return false;
    const size_t dot = text.find('.');
    // A dot at index 1 leaves no hex digits before it; a dot at the end leaves nothing after it.
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == text.size())
        return false;
    for (size_t i = 1; i < dot; ++i) {
        if (!isHexDigit(text[i]))
            return false;
    }
    for (size_t i = dot + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!isUnreserved(c) && !isSubDelim(c) && c != ':')
            return false;
    }
    return true;
}

// RFC 6874 zone identifier after "%25": unreserved characters and full escapes.
bool isZoneId(std::string_view zone) {
    if (zone.empty())
        return false;
    for (size_t i = 0; i < zone.size(); ++i) {
        if (zone[i] == '%') {
            if (!isEscapeAt(zone, i))
                return false;
            i += 2;
        } else if (!isUnreserved(zone[i])) {
            return false;
        }
    }
    return true;
}

bool isValidIpLiteral(std::string_view literal) {
    if (isIpvFuture(literal))
        return true;
    // "fe80::1%25eth0" is split at the first "%25" into the address "fe80::1" and the zone "eth0".
    const size_t zone = literal.find("%25");
    if (zone == std::string_view::npos)
        return isIpv6Address(literal);
    return isIpv6Address(literal.substr(0, zone)) && isZoneId(literal.substr(zone + 3));
}

bool readPort(std::string_view text, int64_t& port) {
    // "host:" and "host" both give port 0, the same as a text that names none.
    if (text.empty()) {
        port = 0;
        return true;
    }
    for (char c : text) {
        if (!isDigit(c))
            return false;
    }
    // Digits alone pass the loop, so only a value past the 64-bit range, such as twenty nines,
    // fails here.
    const std::optional<int64_t> value = parseDecimalInt64(text);
    if (!value)
        return false;
    port = *value;
    return true;
}

bool readAuthority(std::string_view authority, ParsedUri& uri) {
    // Lenient: a raw "@" inside the user information belongs to it, so the last "@" ends it.
    const size_t at = authority.rfind('@');
    std::string_view hostPort = authority;
    if (at != std::string_view::npos) {
        uri.userInfo = normalizeEscapes(authority.substr(0, at));
        hostPort = authority.substr(at + 1);
    }

    std::string_view host;
    std::string_view port;
    // "[::1]:80" gives the host "::1" and the port "80". "[::1]x" is refused, and so is an
    // unclosed "[".
    if (!hostPort.empty() && hostPort.front() == '[') {
        const size_t close = hostPort.find(']');
        if (close == std::string_view::npos)
            return false;
        host = hostPort.substr(1, close - 1);
        const std::string_view after = hostPort.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return false;
            port = after.substr(1);
        }
        if (!isValidIpLiteral(host))
            return false;
    } else {
        // With no colon, colon is npos and substr takes the whole text as host, leaving the port
        // empty.
        const size_t colon = hostPort.rfind(':');
        host = hostPort.substr(0, colon);
        if (colon != std::string_view::npos)
            port = hostPort.substr(colon + 1);
        if (!isValidRegName(host))
            return false;
    }
    uri.host = lowerCaseHost(normalizeEscapes(host));
    return readPort(port, uri.port);
}

} // namespace

std::optional<ParsedUri> ParsedUri::parse(std::string_view text) {
    ParsedUri uri;
    std::string_view rest = text;

    // A scheme is read only when ":" comes before any "/", "?" or "#": "a/b:c" is a relative path,
    // while "1a:x" is refused for its scheme.
    const size_t schemeEnd = rest.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && rest[schemeEnd] == ':') {
        const std::string_view scheme = rest.substr(0, schemeEnd);
        if (!isValidScheme(scheme))
            return std::nullopt;
        for (char c : scheme)
            uri.scheme.push_back(toLowerAscii(c));
        rest.remove_prefix(schemeEnd + 1);
    }

    // Cutting the fragment first keeps a "?" inside it: "x#a?b" has the fragment "a?b" and no
    // query.
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        uri.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    const size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        uri.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // The query and fragment are already cut off, so the authority ends at the first "/" or at
        // the end. "//host" leaves an empty path.
        const size_t authorityEnd = rest.find('/');
        if (!readAuthority(rest.substr(0, authorityEnd), uri))
            return std::nullopt;
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    }
    uri.path = std::string(rest);
    return uri;
}

std::map<std::string, std::string> ParsedUri::queryParameters() const {
    std::map<std::string, std::string> parameters;
    if (!query)
        return parameters;
    for (const std::string_view pair : splitText(*query, "&")) {
        if (pair.empty())
            continue;
        // Only the first "=" splits the pair, so "a=b=c" gives "a" the value "b=c". Empty pairs
        // from "&&" were skipped above.
        const size_t equals = pair.find('=');
        std::string name = percentDecodeUtf8(pair.substr(0, equals), true);
        std::string value =
            equals == std::string_view::npos ? std::string() : percentDecodeUtf8(pair.substr(equals + 1), true);
        parameters[std::move(name)] = std::move(value);
    }
    return parameters;
}

std::string ParsedUri::decodedFragment() const {
    // Unlike query parameters, a "+" in the fragment stays a "+".
    return fragment ? percentDecodeUtf8(*fragment, false) : "";
}
