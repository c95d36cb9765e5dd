#pragma once

#include "save/Fields.h"

#include <cstdint>
#include <optional>
#include <string_view>

// A number given for a field: as it is, as a change of what the field holds
// ("+N", "-N"), or as the field's largest value ("max", "最大"). The command
// line's --set and the roster's batch edit read values this way, so that
// both take the same texts and keep a change within the field's bounds.
namespace velmar {

enum class ValueForm {
    Absolute, // written as given
    Add,      // added to the value the field holds (a negative amount takes away)
    Largest,  // the largest value the field holds
};

struct GivenValue {
    ValueForm form = ValueForm::Absolute;
    std::int32_t number = 0; // Absolute: the value; Add: the amount; Largest: unused
};

// Why a text is not a value.
enum class GivenValueError {
    NotANumber, // empty, blanks, other characters
    TwoSigns,   // "+-5", "--5": one sign at most
    OutOfRange, // more than 32 bits hold
};

struct ParsedValue {
    std::optional<GivenValue> value;
    GivenValueError error = GivenValueError::NotANumber; // when there is no value
};

// "123", "+5", "-5", "max" or "最大" (UTF-8); decimal digits only.
ParsedValue ParseGivenValue(std::string_view text);

// The largest value a field of that many bytes holds as the editor reads it
// back: 255, 65535, or 2147483647 for four bytes (a larger one reads back
// negative).
std::int32_t LargestValue(int width);

template <class Edit>
std::int32_t LargestValue(const Field<Edit>& field)
{
    return LargestValue(field.width);
}

// The value to write into a field that holds stored: an absolute value as
// given (a value the field cannot hold is the caller's to warn about), a
// change kept within 0 and largest, or largest itself.
std::int32_t ValueToWrite(const GivenValue& given, std::int32_t stored, std::int32_t largest);

} // namespace velmar
