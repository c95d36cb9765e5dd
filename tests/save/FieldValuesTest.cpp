/*
 * Checks how typed text becomes a field value and how that value combines with what is stored.
 * ParseGivenValue turns a leading sign into an Add, bare digits into an Absolute and "max" or "最大"
 * into Largest, and it reports why any other text fails. ValueToWrite then turns a given value,
 * the stored number and the field's largest into the number to write. Add and Largest stay within
 * zero and the largest, and Absolute passes through as typed.
 */
#include "save/FieldValues.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(FieldValues, TextsGiveAValueOrSayWhyNot)
{
    struct Case {
        const char* text;
        std::optional<GivenValue> value;
        // NotANumber is the error expected for every case that names none. That covers the empty
        // text, a lone sign, trailing letters, a leading space, a decimal point, "MAX" in capitals
        // and "max5".
        GivenValueError error = GivenValueError::NotANumber;
    };
    const Case cases[] = {
        {"120", GivenValue{ValueForm::Absolute, 120}},
        {"0", GivenValue{ValueForm::Absolute, 0}},
        {"+10", GivenValue{ValueForm::Add, 10}},
        {"-5", GivenValue{ValueForm::Add, -5}},
        {"-0", GivenValue{ValueForm::Add, 0}},
        {"max", GivenValue{ValueForm::Largest, 0}},
        {"最大", GivenValue{ValueForm::Largest, 0}},
        {"2147483647", GivenValue{ValueForm::Absolute, 2147483647}},
        {"-2147483648", GivenValue{ValueForm::Add, -2147483647 - 1}},
        {"+-5", std::nullopt, GivenValueError::TwoSigns},
        {"-+5", std::nullopt, GivenValueError::TwoSigns},
        {"--5", std::nullopt, GivenValueError::TwoSigns},
        {"2147483648", std::nullopt, GivenValueError::OutOfRange},
        {"+99999999999999999999", std::nullopt, GivenValueError::OutOfRange},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"12abc", std::nullopt},
        {" 12", std::nullopt},
        {"1.5", std::nullopt},
        {"MAX", std::nullopt},
        {"max5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedValue parsed = ParseGivenValue(c.text);
        // A mismatch here ends the whole test, so the dereferences below run only when both sides
        // hold a value.
        ASSERT_EQ(parsed.value.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(parsed.value->form, c.value->form);
            EXPECT_EQ(parsed.value->number, c.value->number);
        } else {
            // The error is compared only when parsing fails; on success its value is not looked
            // at.
            EXPECT_EQ(parsed.error, c.error);
        }
    }
}

TEST(FieldValues, ChangesStayWithinZeroAndTheFieldsLargest)
{
    // The largest follows the field's width. Force's two bytes give 65535, and a four-byte field
    // gives INT32_MAX rather than 4294967295.
    EXPECT_EQ(LargestValue(GeneralFieldRow(FieldId::force)), 65535);
    EXPECT_EQ(LargestValue(GeneralFieldRow(FieldId::experience)), 2147483647);
    EXPECT_EQ(LargestValue(fields::city[2]), 2147483647); // money, four bytes

    struct Case {
        GivenValue given;
        std::int32_t stored;
        std::int32_t written;
    };
    // The cases pass 65535 as the field's largest, as for a two-byte field.
    constexpr std::int32_t top = 65535;
    const Case cases[] = {
        {{ValueForm::Add, 10}, 64, 74},
        {{ValueForm::Add, -5}, 64, 59},
        {{ValueForm::Add, -5}, 3, 0},
        {{ValueForm::Add, 10}, 65530, top},
        {{ValueForm::Add, 2147483647}, 2147483647, top}, // no overflow on the way
        {{ValueForm::Add, -2147483647 - 1}, -5, 0},      // nor below
        {{ValueForm::Add, 1}, -7, 0},                    // a stored value outside the bounds comes back within
        {{ValueForm::Largest, 0}, 12, top},
        {{ValueForm::Absolute, 70000}, 12, 70000}, // as given: the caller warns
    };
    // Traced: 64+10 gives 74, 3-5 gives -2 and is clamped to 0, and 65530+10 gives 65540, capped
    // at 65535. INT32_MAX+INT32_MAX would overflow an int32 yet must still give 65535. Largest
    // ignores its number.
    for (const Case& c : cases)
        EXPECT_EQ(ValueToWrite(c.given, c.stored, top), c.written) << c.stored << " " << c.given.number;
}

} // namespace
} // namespace velmar
