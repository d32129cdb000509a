/*
 * Declares the SSR outbound, which owns its parsed record and exposes it through parser().
 */
#pragma once

#include "parser/parser_ssr.h"
#include "sing/sing_outbound.h"

/// A "shadowsocksr" outbound.
class SingSSROutbound : public SingOutbound {
public:
    explicit SingSSROutbound(ParserSSR record);

    const Parser& parser() const override { return m_parser; }

private:
    ParserSSR m_parser;
};
