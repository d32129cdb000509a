#pragma once

#include "parser/parser_wireguard.h"
#include "sing/sing_outbound.h"

/// A "wireguard" outbound; without a server it carries the built-in default profile.
class SingWireguardOutbound : public SingOutbound {
public:
    explicit SingWireguardOutbound(ParserWireguard record);

    const Parser& parser() const override { return m_parser; }

private:
    ParserWireguard m_parser;
};
