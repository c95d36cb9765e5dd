/*
 * Turns a value's text into a GivenValue, then into the number a field's write gets.
 * ParseGivenValue reads the form, LargestValue gives the bound for a field's byte width, and
 * ValueToWrite joins the two with the value the field holds.
 */
#include "save/FieldValues.h"

#include <algorithm>
#include <charconv>

namespace velmar {

ParsedValue ParseGivenValue(std::string_view text)
{
    if (text == "max" || text == "最大")
        return {GivenValue{ValueForm::Largest, 0}};
    // One leading sign makes the value an Add. After that sign is stripped, the check below
    // refuses a second one, as in "+-5".
    const bool plus = text.starts_with('+'), minus = text.starts_with('-');
    const std::string_view digits = plus || minus ? text.substr(1) : text;
    if (digits.starts_with('+') || digits.starts_with('-'))
        return {std::nullopt, GivenValueError::TwoSigns};
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {std::nullopt, GivenValueError::NotANumber};
    std::int64_t magnitude = 0;
    // from_chars reads only the unsigned digits, and the sign is put back afterwards. So
    // "-2147483648" (magnitude 2147483648, negated to INT32_MIN) is kept, while "+2147483648" is
    // out of range.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const std::int64_t value = minus ? -magnitude : magnitude;
    if (error != std::errc{} || end != digits.data() + digits.size() || value < INT32_MIN || value > INT32_MAX)
        return {std::nullopt, GivenValueError::OutOfRange};
    const ValueForm form = plus || minus ? ValueForm::Add : ValueForm::Absolute;
    return {GivenValue{form, static_cast<std::int32_t>(value)}};
}

std::int32_t LargestValue(int width)
{
    switch (width) {
    case 1:
        return 0xFF;
    case 2:
        return 0xFFFF;
    default:
        return INT32_MAX;
    }
}

std::int32_t ValueToWrite(const GivenValue& given, std::int32_t stored, std::int32_t largest)
{
    switch (given.form) {
    case ValueForm::Absolute:
        return given.number;
    case ValueForm::Add:
        break;
    case ValueForm::Largest:
        return largest;
    }
    // A stored value outside the bounds (four bytes that read back
    // negative) comes back within them too.
    const std::int64_t sum = std::int64_t{stored} + given.number;
    // Stored 250 with "+10" and largest 255 gives a sum of 260, which is clamped to 255; "-300"
    // from 250 clamps to 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, largest));
}

} // namespace velmar
