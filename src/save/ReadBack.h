#pragma once

#include "save/Encoding.h"

#include <cstdint>

// What a field gives back when it is read after a value has been written in
// its encoding. The encodings are kept as they are (stored files rely on
// them); this is for telling the user beforehand that a value will not come
// back as it was typed.
namespace velmar {

enum class FieldEncoding {
    ByteWise2, // written byte-wise, read as 0 to 65535
    ByteWise4, // written byte-wise, read as four bytes
    Raw2,      // written as two's complement, read as 0 to 65535
    Raw4,      // written as two's complement, read as four bytes
};

constexpr std::int32_t ReadBack(FieldEncoding encoding, std::int32_t value)
{
    switch (encoding) {
    case FieldEncoding::ByteWise2:
        return DecodeU16(EncodeByteWise<2>(value));
    case FieldEncoding::ByteWise4:
        return DecodeU32(EncodeByteWise<4>(value));
    case FieldEncoding::Raw2:
        return DecodeU16(EncodeRaw<2>(value));
    case FieldEncoding::Raw4:
        break;
    }
    return DecodeI32(EncodeRaw<4>(value));
}

// The same for a field whose stored bytes are kept when the value written
// equals the value stored (experience, money).
constexpr std::int32_t ReadBack(FieldEncoding encoding, std::int32_t value, std::int32_t stored)
{
    return value == stored ? value : ReadBack(encoding, value);
}

} // namespace velmar
