/*
 * Declares the Trojan outbound, which keeps its parsed record and returns it from parser().
 */
#pragma once

#include "parser/parser_trojan.h"
#include "sing/sing_outbound.h"

/// A "trojan" outbound.
class SingTrojanOutbound : public SingOutbound {
public:
    explicit SingTrojanOutbound(ParserTrojan record);

    const Parser& parser() const override { return m_parser; }

private:
    ParserTrojan m_parser;
};
