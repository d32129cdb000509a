#pragma once

#include "parser/parser_ss.h"
#include "sing/sing_outbound.h"

/// A "shadowsocks" outbound with its plugin options and multiplexing.
class SingSSOutbound : public SingOutbound {
public:
    explicit SingSSOutbound(ParserSS record);

    const Parser& parser() const override { return m_parser; }

private:
    ParserSS m_parser;
};
