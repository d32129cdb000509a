#pragma once

#include "parser/parser_vless.h"
#include "sing/sing_outbound.h"

/// A "vless" outbound; without a server it carries the built-in default user id.
class SingVlessOutbound : public SingOutbound {
public:
    explicit SingVlessOutbound(ParserVless record);

    const Parser& parser() const override { return m_parser; }

private:
    ParserVless m_parser;
};
