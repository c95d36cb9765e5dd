#pragma once

// Reading and writing a record's fields by their rows in the field table.
// Internal to the save model.

#include "save/Encoding.h"
#include "save/FileAccess.h"
#include "save/Fields.h"

#include <array>
#include <cstdint>
#include <span>

namespace velmar::recordio {

// The members of edit that the table's rows name, from a record's bytes.
template <class Edit, std::size_t N>
void ReadFields(std::span<const std::uint8_t> record, const Field<Edit> (&table)[N], Edit& edit)
{
    for (const Field<Edit>& field : table)
        if (field.inStruct())
            field.of(edit) = static_cast<std::int32_t>(ValueAt(record, field.offset, field.decode));
}

inline void WriteEncoded(FileAccess& file, FieldEncoding encoding, std::int32_t value)
{
    switch (encoding) {
    case FieldEncoding::ByteWise2:
        return file.write(EncodeByteWise<2>(value));
    case FieldEncoding::ByteWise4:
        return file.write(EncodeByteWise<4>(value));
    case FieldEncoding::Raw2:
        return file.write(EncodeRaw<2>(value));
    case FieldEncoding::Raw4:
        break;
    }
    file.write(EncodeRaw<4>(value));
}

// Writes the written fields of edit into the record at record, in one pass:
// a seek to the first field, then a skip over each gap. A field that keeps
// its stored bytes when unchanged keeps them.
template <class Edit, std::size_t N>
void WriteFields(FileAccess& file, SaveLayout::Offset record, const std::array<Field<Edit>, N>& written,
                 const Edit& edit)
{
    std::array<std::int32_t, N> stored{};
    for (std::size_t i = 0; i < N; ++i) {
        if (written[i].unchanged != Unchanged::KeepsStoredBytes)
            continue;
        std::array<std::uint8_t, 4> bytes{};
        file.seekTo(record + written[i].offset);
        file.read(std::span(bytes).first(static_cast<std::size_t>(written[i].width)));
        stored[i] = static_cast<std::int32_t>(ValueAt(bytes, 0, written[i].decode));
    }
    SaveLayout::Offset end = 0; // where the previous field ended
    for (std::size_t i = 0; i < N; ++i) {
        const Field<Edit>& field = written[i];
        if (i == 0)
            file.seekTo(record + field.offset);
        else if (field.offset != end)
            file.seekBy(field.offset - end);
        end = field.offset + field.width;
        const std::int32_t value = field.of(edit);
        if (field.unchanged == Unchanged::KeepsStoredBytes && value == stored[i])
            WriteEncoded(file, field.width == SaveLayout::u16Width ? FieldEncoding::Raw2 : FieldEncoding::Raw4, value);
        else
            WriteEncoded(file, *field.written, value);
    }
}

} // namespace velmar::recordio
