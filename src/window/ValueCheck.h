#pragma once

#include "save/Fields.h"
#include "save/ReadBack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::window {

// One number edit as a Save is about to write it.
struct TypedValue {
    std::string label; // as the window names the field, UTF-8
    std::string text;  // as typed, UTF-8
    FieldEncoding encoding;
    std::optional<std::int32_t> stored; // for a field that keeps its stored bytes when unchanged
};

// The windows that show fields.
enum class FieldWindow { None, Main, City };

// How the window names a field, and the control that shows it (in window;
// 0 for none, or for a field shown by several check boxes).
struct FieldLabel {
    FieldId field;
    const char* label; // UTF-8
    FieldWindow window = FieldWindow::None;
    int control = 0;
};

// The row of a field; every field has one.
const FieldLabel& LabelOf(FieldId field);

// The control that shows a field in its window (0 for none).
int EditOf(FieldId field);

// The number edit of a general's or a city's field, as a Save is about to
// write the text typed into it; stored is what the record holds, which a
// field that keeps its stored bytes reads back as when unchanged.
TypedValue TypedGeneralValue(FieldId field, std::string_view text, std::int32_t stored);
TypedValue TypedCityValue(FieldId field, std::string_view text, std::int32_t stored);

// Whether text is a plain number that the lenient conversion takes whole:
// blanks around it, one sign, digits, and nothing the conversion would cut
// off, drop or clamp.
bool IsPlainNumber(std::string_view text);

// One line for each value whose text is not a plain number or whose value
// will read back as another number, such as "武力：输入 -1，保存后为 255";
// empty when everything reads back as typed.
std::vector<std::string> ReadBackWarnings(const std::vector<TypedValue>& values);

} // namespace velmar::window
