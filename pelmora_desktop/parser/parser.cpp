/*
 * The base record's text form is just its class name and a colon, with no fields.
 */
#include "parser/parser.h"

#include "parser/text_form.h"

std::string Parser::toString() const {
    return TextForm("Parser").text();
}
