#pragma once
// The wire decoders' refusals: what they say, for a test to check the message.
#include "codec.h"

#include <QString>

// The message of the DecodeError `decode` throws, or "(accepted)" when it throws none.
template <typename Decode>
QString decodeFailure(Decode &&decode)
{
    try {
        decode();
    } catch (const wire::DecodeError &e) {
        return e.message();
    }
    return QStringLiteral("(accepted)");
}
