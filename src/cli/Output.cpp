/*
 * Renders Records, which are ordered lists of names and values, as JSON or as plain terminal text.
 * Value::render picks each alternative's form: in JSON, quoted strings, true/false and null; in
 * text, yes/no, "-" and blank-separated lists. ToText aligns "name:" labels into one column.
 * ToTable measures every column's width in one pass and pads cells in a second, counting CJK
 * characters as two columns. PrintableText escapes bytes that are not well-formed UTF-8 so that
 * paths and names can be printed.
 */
#include "cli/Output.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace velmar::cli {

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c; // UTF-8 passes as it is
        }
    }
    return out + "\"";
}

template <class Join>
std::string Numbers(const std::vector<std::int64_t>& numbers, const char* separator, Join open)
{
    // open gives the brackets: JSON prints [1, 2] and text prints 1 2.
    std::string out = open.first;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        out += (i ? separator : "") + std::to_string(numbers[i]);
    return out + open.second;
}

std::string Texts(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i)
        out += (i ? ", " : "") + Quoted(texts[i]);
    return out + "]";
}

// Words apart by blanks; an empty one as "-", so that each keeps its place.
std::string Words(const std::vector<std::string>& texts)
{
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i)
        out += (i ? " " : "") + (texts[i].empty() ? std::string("-") : texts[i]);
    return out;
}

// Columns a text takes in a terminal: CJK characters take two.
std::size_t DisplayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; 3- and 4-byte sequences count two columns,
        // while 1- and 2-byte ones count one.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

std::string Padded(const std::string& text, std::size_t width)
{
    // The min keeps the subtraction from wrapping when the text is already wider than width; such
    // text gets no padding.
    return text + std::string(width - std::min(width, DisplayWidth(text)), ' ');
}

std::string JsonObject(const Record& record, const std::string& indent)
{
    std::string out = "{";
    for (std::size_t i = 0; i < record.size(); ++i)
        out += (i ? ",\n" : "\n") + indent + "    " + Quoted(record[i].first) + ": " + record[i].second.json();
    return out + "\n" + indent + "}";
}

} // namespace

std::string Value::render(bool json) const
{
    return std::visit(
        [json](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, bool>)
                return json ? (v ? "true" : "false") : (v ? "yes" : "no");
            else if constexpr (std::is_same_v<T, std::string>)
                return json ? Quoted(v) : v;
            else if constexpr (std::is_same_v<T, std::nullptr_t>)
                return json ? "null" : "-";
            else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>)
                return json ? Numbers(v, ", ", std::pair("[", "]")) : Numbers(v, " ", std::pair("", ""));
            else
                return json ? Texts(v) : Words(v);
        },
        value_);
}

std::string ToJson(const Record& record)
{
    return JsonObject(record, "") + "\n";
}

std::string ToJson(const std::vector<Record>& records)
{
    std::string out = "[";
    for (std::size_t i = 0; i < records.size(); ++i)
        out += (i ? ",\n    " : "\n    ") + JsonObject(records[i], "    ");
    // An empty list prints as "[]" on one line.
    return out + (records.empty() ? "]\n" : "\n]\n");
}

std::string PrintableText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const int length = Utf8Length(std::string_view(text).substr(i), c);
        // A well-formed sequence is copied whole; otherwise each byte of the malformed run is
        // escaped, so a lone 0xB4 becomes \xb4.
        if (length > 0) {
            out.append(text, i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
            continue;
        }
        for (int k = 0; k < -length; ++k, ++i) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += escape;
        }
    }
    return out;
}

std::string PrintablePath(const std::string& path)
{
    // An empty path would leave nothing visible in a message, so it shows as "".
    return path.empty() ? "\"\"" : PrintableText(path);
}

std::string ToText(const Record& record)
{
    // Width is the longest name plus its colon: with names "a" and "slot" it is 5, so "a:" is
    // padded to five columns before the space and value.
    std::size_t width = 0;
    for (const auto& [name, value] : record)
        width = std::max(width, name.size() + 1);
    std::string out;
    for (const auto& [name, value] : record)
        out += Padded(name + ":", width) + " " + value.text() + "\n";
    return out;
}

std::string ToTable(const std::vector<Record>& records)
{
    if (records.empty())
        return {};
    // Two passes over the records, the widths first, without a copy of
    // the cells: the roster is thousands of them.
    const Record& first = records.front();
    std::vector<std::size_t> widths;
    // Header widths come from the first record's names, and only that many columns are measured;
    // cells beyond them in longer records are not printed.
    for (const auto& [name, value] : first)
        widths.push_back(name.size());
    for (const Record& record : records)
        for (std::size_t c = 0; c < record.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], DisplayWidth(record[c].second.text()));

    std::string out;
    const auto cell = [&](std::size_t c, const std::string& text) {
        out += text;
        // Every column but the last is padded to its width plus two spaces of gap; widths hold the
        // maximum, so the count never goes negative.
        if (c + 1 < widths.size())
            out.append(widths[c] + 2 - DisplayWidth(text), ' ');
    };
    for (std::size_t c = 0; c < first.size(); ++c)
        cell(c, first[c].first);
    out += '\n';
    for (const Record& record : records) {
        for (std::size_t c = 0; c < record.size() && c < widths.size(); ++c)
            cell(c, record[c].second.text());
        out += '\n';
    }
    return out;
}

} // namespace velmar::cli
