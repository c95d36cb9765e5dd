#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmar::cli {

// One value of a printed record.
class Value {
public:
    // One line for each kind of value.
    // clang-format off
    Value(int number) : value_(std::int64_t{number}) {}
    Value(long number) : value_(std::int64_t{number}) {}
    Value(long long number) : value_(std::int64_t{number}) {}
    Value(bool flag) : value_(flag) {}
    Value(std::string text) : value_(std::move(text)) {}
    Value(const char* text) : value_(std::string(text)) {}
    Value(std::nullptr_t) : value_(nullptr) {}
    Value(std::vector<std::int64_t> numbers) : value_(std::move(numbers)) {}
    Value(std::vector<std::string> texts) : value_(std::move(texts)) {}
    // clang-format on

    std::string json() const { return render(true); }
    std::string text() const { return render(false); }

private:
    std::string render(bool json) const;

    std::variant<std::int64_t, bool, std::string, std::nullptr_t, std::vector<std::int64_t>, std::vector<std::string>>
        value_;
};

// Named values in the order they are printed.
using Record = std::vector<std::pair<std::string, Value>>;

std::string ToJson(const Record& record);
std::string ToJson(const std::vector<Record>& records);

// Text as it can be printed: each byte that is not part of well-formed UTF-8
// (a path in another encoding, say) escaped as \xb4.
std::string PrintableText(const std::string& text);
// The same for a path; the empty path shows as "".
std::string PrintablePath(const std::string& path);

// "name: value" lines.
std::string ToText(const Record& record);
// One line a record under a header of the names, in aligned columns.
std::string ToTable(const std::vector<Record>& records);

} // namespace velmar::cli
