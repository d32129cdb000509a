/*
 * Declares the VMess outbound, which keeps its parsed record and returns it from parser().
 */
#pragma once

#include "parser/parser_vmess.h"
#include "sing/sing_outbound.h"

/// A "vmess" outbound.
class SingVmessOutbound : public SingOutbound {
public:
    explicit SingVmessOutbound(ParserVmess record);

    const Parser& parser() const override { return m_parser; }

private:
    ParserVmess m_parser;
};
