#pragma once

// All six share-link records, for code that handles every link kind.
#include "parser/parser.h"
#include "parser/parser_ss.h"
#include "parser/parser_ssr.h"
#include "parser/parser_trojan.h"
#include "parser/parser_vless.h"
#include "parser/parser_vmess.h"
#include "parser/parser_wireguard.h"
