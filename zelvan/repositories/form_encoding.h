#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zelvan {

struct FormField {
    QString name;
    QString value;
};
using FormFields = QList<FormField>;

/// The form encoding of HTML forms (application/x-www-form-urlencoded): UTF-8 bytes; ASCII letters,
/// digits, "-", "." and "_" unchanged, a blank as "+", every other byte as "%XX"; "=" within a pair,
/// "&" between pairs, in the given order. Values go out exactly as given, untrimmed.
QByteArray encodeForm(const FormFields& fields);

} // namespace zelvan
