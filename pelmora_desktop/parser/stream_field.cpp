/*
 * Prints every StreamField setting in declaration order through TextForm, showing each absent
 * setting as "null". The record classes reach this through TextForm::stream, which puts this text
 * on its own line after their own fields.
 */
#include "parser/stream_field.h"

#include "parser/text_form.h"

std::string StreamField::toString() const {
    return TextForm("StreamField")
        .field("network", network)
        .field("streamSecurity", streamSecurity)
        .field("path", path)
        .field("host", host)
        .field("tcpHeaderType", tcpHeaderType)
        .field("grpcServiceName", grpcServiceName)
        .field("grpcMultiMode", grpcMultiMode)
        .field("serverName", serverName)
        .field("tlsalpn", tlsalpn)
        .field("tlsAllowInsecure", tlsAllowInsecure)
        .field("fingerprint", fingerprint)
        .field("realityShortId", realityShortId)
        .field("realitySpiderX", realitySpiderX)
        .field("realityPublicKey", realityPublicKey)
        .field("packetEncoding", packetEncoding)
        .text();
}
